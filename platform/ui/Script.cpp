/*
 * Reads a script file of one action per line and parses each line into a ScriptLine: an answer to
 * a message box, or a dialog action. Script loads the file lazily on the first Peek. Peek and Take
 * then walk a cursor through the lines in order, and Reset starts over with another path.
 */
#include "platform/ui/Script.h"

#include <strings.h>

#include <charconv>
#include <cstring>
#include <fstream>

#include "platform/ui/Transcript.h"

namespace ui {

namespace {

// Splits off the next word (up to a blank) from rest.
std::string_view NextWord(std::string_view& rest) {
    // Leading blanks and tabs are skipped; for "  click 5" it returns "click" and leaves " 5" in
    // rest.
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return word;
}

bool Is(std::string_view word, const char* keyword) {
    // The match ignores case but needs the whole word, so "OK" matches "ok" and "okay" does not.
    return word.size() == std::strlen(keyword) &&
           strncasecmp(word.data(), keyword, word.size()) == 0;
}

bool ToInt(std::string_view word, int& out) {
    if (word.empty()) return false;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // The whole word must be a decimal integer: "5x" fails, "-3" parses, and "+3" fails because
    // from_chars takes no plus sign.
    return ec == std::errc() && end == word.data() + word.size();
}

bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

// A line that fits no form keeps the kind ScriptLine starts with, but still carries its number and
// text.
ScriptLine ParseScriptLine(std::string_view text, int number) {
    ScriptLine line;
    line.number = number;
    line.text = std::string(text);
    std::string_view rest = text;
    std::string_view verb = NextWord(rest);
    Action& a = line.action;
    auto action = [&](Action::Kind kind) {
        line.kind = ScriptLine::kAction;
        a.kind = kind;
    };

    if (Is(verb, "answer")) {
        std::string_view word = NextWord(rest);
        // Any extra word after yes or no leaves the line unparsed.
        if ((Is(word, "yes") || Is(word, "no")) && Blank(rest)) {
            line.kind = ScriptLine::kAnswer;
            line.yes = Is(word, "yes");
        }
    } else if (Is(verb, "ok") || Is(verb, "cancel") || Is(verb, "dump")) {
        if (Blank(rest))
            action(Is(verb, "ok")       ? Action::kOk
                   : Is(verb, "cancel") ? Action::kCancel
                                        : Action::kDump);
    } else if (Is(verb, "click") || Is(verb, "dblclick") || Is(verb, "leave")) {
        if (ToInt(NextWord(rest), a.id) && Blank(rest))
            action(Is(verb, "click")      ? Action::kClick
                   : Is(verb, "dblclick") ? Action::kDoubleClick
                                          : Action::kLeave);
    } else if (Is(verb, "select")) {
        if (ToInt(NextWord(rest), a.id) && ToInt(NextWord(rest), a.item) && Blank(rest))
            action(Action::kSelect);
    } else if (Is(verb, "text")) {
        if (ToInt(NextWord(rest), a.id)) {
            // VALUE is everything after the one blank that follows the id.
            if (!rest.empty()) rest.remove_prefix(1);
            a.text = CString(rest);
            action(Action::kText);
        }
    }
    return line;
}

// Only the path is kept; the file is read on the next Peek.
void Script::Reset(std::string path) {
    m_path = std::move(path);
    m_loaded = false;
    m_lines.clear();
    m_next = 0;
}

void Script::Load() {
    // The file counts as loaded before it is read, so an empty path or an unreadable file is tried
    // only once.
    m_loaded = true;
    if (m_path.empty()) return;
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        WriteTranscript("ui the script " + Quote(m_path) + " cannot be read; it has no lines");
        return;
    }
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        // This strips the carriage return of files with CRLF line ends.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        size_t first = text.find_first_not_of(" \t");
        // Blank lines and lines starting with # are skipped but still counted, so number stays the
        // line number in the file.
        if (first == std::string::npos || text[first] == '#') continue;
        m_lines.push_back(ParseScriptLine(text, number));
    }
}

const ScriptLine* Script::Peek() {
    if (!m_loaded) Load();
    return m_next < m_lines.size() ? &m_lines[m_next] : nullptr;
}

void Script::Take() {
    // At the end Take does nothing, and Peek keeps returning null.
    if (m_next < m_lines.size()) ++m_next;
}

}  // namespace ui
