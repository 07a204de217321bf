/*
 * Asks message-box questions on a terminal. The streams given to the constructor are used when
 * both are set. Otherwise each call opens a Terminal for that one question and closes it
 * afterwards. Ask shows the caption and text, prompts with the capitalised button names, and reads
 * lines until one starts with a button's first letter or input ends.
 */
#include "platform/ui/TerminalBackend.h"

#include <unistd.h>

#include <cctype>
#include <string>

#include "platform/ui/MessageStyle.h"
#include "platform/ui/Transcript.h"

namespace ui {

namespace {

// Opens the person's terminal for one question; closes it when done.
class Terminal {
  public:
    Terminal() {
        // One stream opened for both reading and writing serves as input and output.
        m_tty = std::fopen("/dev/tty", "r+");
        if (m_tty) {
            in = out = m_tty;
        } else if (isatty(STDIN_FILENO)) {
            in = stdin;
            // Prompts go to standard error, leaving standard output to the host.
            out = stderr;
        }
    }
    ~Terminal() {
        // Only /dev/tty was opened here; standard input and standard error are never closed.
        if (m_tty) std::fclose(m_tty);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    std::FILE* in = nullptr;
    std::FILE* out = nullptr;

  private:
    std::FILE* m_tty = nullptr;
};

bool ReadLine(std::FILE* in, std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n') line += static_cast<char>(c);
    // A last line without a newline still counts. False comes only when end of input is met before
    // any character.
    return c != EOF || !line.empty();
}

}  // namespace

int TerminalBackend::MessageBox(HWND, const char* text, const char* caption, unsigned style) {
    if (m_in && m_out) return Ask(m_in, m_out, text, caption, style);
    Terminal terminal;
    // No terminal at all: the box answers its negative button without asking.
    if (!terminal.in) return NegativeAnswer(style);
    return Ask(terminal.in, terminal.out, text, caption, style);
}

int TerminalBackend::Ask(std::FILE* in, std::FILE* out, const char* text, const char* caption,
                         unsigned style) {
    std::vector<int> buttons = ButtonsOf(style);
    std::string prompt;
    for (int id : buttons) {
        std::string name = AnswerName(id);
        prompt += prompt.empty() ? "" : "/";
        // Each button name is capitalised and joined with slashes, so IDYES and IDNO give
        // "Yes/No".
        prompt += static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        prompt += name.substr(1);
    }
    std::fprintf(out, "\n%s: %s\n", caption ? caption : "", text ? text : "");
    std::string line;
    for (;;) {
        if (buttons.size() == 1)
            std::fprintf(out, "[press Enter] ");
        else
            std::fprintf(out, "%s? ", prompt.c_str());
        std::fflush(out);
        if (!ReadLine(in, line)) return NegativeAnswer(style);
        // A single button is answered by any line, even an empty one.
        if (buttons.size() == 1) return buttons.front();
        size_t first = line.find_first_not_of(" \t\r");
        // A blank line, or only spaces, tabs or a carriage return, asks again.
        if (first == std::string::npos) continue;
        char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(line[first])));
        for (int id : buttons)
            if (AnswerName(id)[0] == letter) return id;
    }
}

void TerminalBackend::Beep(unsigned) {
    // Only the output stream is needed to ring the bell.
    if (m_out) {
        std::fputc('\a', m_out);
        std::fflush(m_out);
        return;
    }
    Terminal terminal;
    if (!terminal.out) return;
    std::fputc('\a', terminal.out);
    std::fflush(terminal.out);
}

}  // namespace ui
