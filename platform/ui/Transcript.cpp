#include "platform/ui/Transcript.h"

#include <cstdio>
#include <mutex>

#include "platform/ui/WinDefs.h"

namespace ui {

namespace {

std::string& TranscriptPath() {
    static std::string path;
    return path;
}

}  // namespace

// Threads may write while another sets the path.
static std::mutex& TranscriptMutex() {
    static std::mutex mutex;
    return mutex;
}

void SetTranscriptPath(std::string path) {
    std::lock_guard<std::mutex> lock(TranscriptMutex());
    TranscriptPath() = std::move(path);
}

void WriteTranscript(std::string_view line) {
    std::lock_guard<std::mutex> lock(TranscriptMutex());
    const std::string& path = TranscriptPath();
    if (path.empty()) return;
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return;
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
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
            return "none";
    }
}

}  // namespace ui
