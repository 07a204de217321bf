// A progress bar on standard error, drawn only when standard error is a
// terminal: "label [#####.....]  42%", redrawn when the percentage changes,
// ended by a line break when the bar goes away.
#ifndef TARVEL_TOOLS_PROGRESSBAR_H
#define TARVEL_TOOLS_PROGRESSBAR_H

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace tool {

class ProgressBar {
  public:
    // Progress runs from start to last (both included).
    ProgressBar(const std::string& label, uint64_t start, uint64_t last)
        : m_label(label), m_start(start), m_last(last), m_shown(isatty(STDERR_FILENO) != 0) {}
    ~ProgressBar() {
        if (m_drawn) std::fputc('\n', stderr);
    }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Show(uint64_t position) {
        if (!m_shown) return;
        uint64_t span = m_last + 1 - m_start;
        uint64_t done = position > m_last ? span : position < m_start ? 0 : position - m_start;
        int percent = static_cast<int>(done * 100 / span);
        if (m_drawn && percent == m_percent) return;
        m_percent = percent;
        m_drawn = true;
        constexpr int kWidth = 40;
        int filled = percent * kWidth / 100;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", m_label.c_str(), std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, '.').c_str(), percent);
        std::fflush(stderr);
    }

  private:
    std::string m_label;
    uint64_t m_start;
    uint64_t m_last;
    bool m_shown;
    bool m_drawn = false;
    int m_percent = -1;
};

}  // namespace tool

#endif
