/*
 * Keeps the transcript path behind a mutex and appends each line by opening, writing and closing
 * the file. g_kept mirrors whether a path is set, so TranscriptKept can be asked without locking.
 * Quote and AnswerName build the pieces of transcript lines.
 */
#include "platform/ui/Transcript.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/ui/WinDefs.h"

namespace ui {

namespace {

std::string& TranscriptPath() {
    static std::string path;
    return path;
}

// Relaxed order is enough: a stale value at most skips one line or forms one in vain, and
// WriteTranscript checks the path again under the mutex.
std::atomic<bool> g_kept{false};  // !TranscriptPath().empty(), read without the mutex

}  // namespace

// Threads may write while another sets the path.
static std::mutex& TranscriptMutex() {
    static std::mutex mutex;
    return mutex;
}

void SetTranscriptPath(std::string path) {
    std::lock_guard<std::mutex> lock(TranscriptMutex());
    TranscriptPath() = std::move(path);
    g_kept.store(!TranscriptPath().empty(), std::memory_order_relaxed);
}

bool TranscriptKept() { return g_kept.load(std::memory_order_relaxed); }

void WriteTranscript(std::string_view line) {
    std::lock_guard<std::mutex> lock(TranscriptMutex());
    const std::string& path = TranscriptPath();
    if (path.empty()) return;
    // Opened per line. An unopenable file drops the line silently.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return;
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

std::string Quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    while (!text.empty()) {
        // find_first_of gives npos when no special character is left, and min turns that into the
        // whole rest. For example, a"b becomes "a\"b".
        const size_t plain = std::min(text.find_first_of("\"\\\n\r\t"), text.size());
        out.append(text.data(), plain);
        if (plain == text.size()) break;
        out += '\\';
        switch (text[plain]) {
            case '\n':
                out += 'n';
                break;
            case '\r':
                out += 'r';
                break;
            case '\t':
                out += 't';
                break;
            // Reached for '"' and '\\', which are kept after their backslash.
            default:
                out += text[plain];
        }
        text.remove_prefix(plain + 1);
    }
    out += '"';
    return out;
}

const char* AnswerName(int answer) {
    switch (answer) {
        case IDOK:
            return "ok";
        case IDCANCEL:
            return "cancel";
        case IDABORT:
            return "abort";
        case IDRETRY:
            return "retry";
        case IDIGNORE:
            return "ignore";
        case IDYES:
            return "yes";
        case IDNO:
            return "no";
        default:
            // Ids outside the seven results, such as 0, give "none".
            return "none";
    }
}

}  // namespace ui
