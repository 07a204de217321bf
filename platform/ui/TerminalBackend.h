// The terminal back end (TARVEL_UI=terminal): a message box becomes a
// question on the terminal, answered with the first letter of a button
// (y/n, o/c, ...; any case); a line that names no button asks again, and the
// end of input answers the style's negative button. A box with OK alone
// waits for any line. A beep rings the terminal bell. Dialogs are not shown
// (they end as Cancel).
//
// The terminal is /dev/tty, else standard input and standard error when
// standard input is a terminal; without one every box gets its negative
// answer.
#ifndef TARVEL_PLATFORM_UI_TERMINALBACKEND_H
#define TARVEL_PLATFORM_UI_TERMINALBACKEND_H

#include <cstdio>

#include "platform/ui/Backend.h"

namespace ui {

class TerminalBackend : public Backend {
  public:
    TerminalBackend() = default;
    // Asks on the given streams instead of the terminal (they stay the caller's).
    TerminalBackend(std::FILE* in, std::FILE* out) : m_in(in), m_out(out) {}

    int MessageBox(HWND parent, const char* text, const char* caption, unsigned style) override;
    void Beep(unsigned type) override;
    bool RunDialog(DialogModel& dialog) override { return false; }

  private:
    int Ask(std::FILE* in, std::FILE* out, const char* text, const char* caption, unsigned style);

    std::FILE* m_in = nullptr;
    std::FILE* m_out = nullptr;
};

}  // namespace ui

#endif
