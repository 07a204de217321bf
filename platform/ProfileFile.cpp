/*
 * Reads and writes single string entries of an INI-style profile file. Each call reads the whole
 * file again as lines. Classify sorts each line into a section header, an entry or other text, and
 * section and entry names match without regard to case. ReadString returns the first matching
 * entry in any section of the matching name. WriteString edits the lines in memory, then writes
 * the whole file to a temporary file and renames it over the old one.
 */
#include "platform/ProfileFile.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/UserFolders.h"

namespace platform {

namespace {

// Strips only spaces and tabs, so "  a b\t" becomes "a b"; an all-blank text gives an empty view.
std::string_view Trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Folds each byte with std::tolower, so single-byte letters match across case: "Prices" matches
// "PRICES".
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// A file that cannot be opened reads as no lines. A trailing CR is dropped so that CRLF files
// classify like LF files, and a last line without a newline is still returned.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// One line seen as the profile reads it.
struct Line {
    enum Kind { kOther, kSection, kEntry } kind = kOther;
    std::string_view name;   // section or entry name
    std::string_view value;  // entry value, trimmed
};

// Blank lines, ';' or '#' comments, a '[' without ']' and a line without '=' are all other text,
// and text after ']' is ignored. The name ends at the first '=', so " Rate = 5 = x" gives name
// "Rate" and value "5 = x".
Line Classify(std::string_view text) {
    std::string_view t = Trim(text);
    if (t.empty() || t.front() == ';' || t.front() == '#') return {};
    if (t.front() == '[') {
        size_t close = t.find(']');
        if (close == t.npos) return {};
        return {Line::kSection, Trim(t.substr(1, close - 1)), {}};
    }
    size_t equals = t.find('=');
    if (equals == t.npos) return {};
    return {Line::kEntry, Trim(t.substr(0, equals)), Trim(t.substr(equals + 1))};
}

std::string Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// Quotes a value that starts or ends with a blank or tab, which Classify would trim, or one
// already wrapped in quotes, which Unquote would strip, so that ReadString gives back exactly the
// written value.
std::string QuoteIfNeeded(std::string_view value) {
    bool needs =
        !value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                           value.back() == '\t' ||
                           (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
    return needs ? "\"" + std::string(value) + "\"" : std::string(value);
}

}  // namespace

// Returns empty when there is no configuration folder or no application name; an empty company
// puts the file directly in the configuration folder. Example: company "Sales" and application
// "Pricing" give <config>/Sales/Pricing.ini.
std::string FilePath(const CString& company, const CString& application) {
    std::string config = platform::ConfigHome();
    if (config.empty() || application.IsEmpty()) return {};
    std::string folder = company.IsEmpty() ? config : config + "/" + company.str();
    return folder + "/" + application.str() + ".ini";
}

CString ReadString(const std::string& path, const char* section, const char* entry,
                   const char* defaultValue) {
    CString fallback(defaultValue);
    if (path.empty() || !section || !entry) return fallback;
    bool inSection = false;
    for (const std::string& text : ReadLines(path)) {
        Line line = Classify(text);
        // Every header is checked, so the entries of a later header with the same name are
        // searched as well.
        if (line.kind == Line::kSection)
            inSection = SameName(line.name, section);
        else if (inSection && line.kind == Line::kEntry && SameName(line.name, entry))
            return CString(Unquote(line.value));
    }
    return fallback;
}

bool WriteString(const std::string& path, const char* section, const char* entry,
                 const char* value) {
    // An empty value is allowed and is written as "entry=".
    if (path.empty() || !section || !*section || !entry || !*entry || !value) return false;
    // A line break would split the written line and change how the file reads back.
    if (HasLineBreak(section) || HasLineBreak(entry) || HasLineBreak(value)) return false;

    std::vector<std::string> lines = ReadLines(path);
    std::string newLine = std::string(entry) + "=" + QuoteIfNeeded(value);

    // Find the entry, or the place after the last entry of the section.
    bool inSection = false;
    bool sectionSeen = false;
    size_t insertAt = lines.size();
    bool replaced = false;
    for (size_t i = 0; i < lines.size() && !replaced; ++i) {
        Line line = Classify(lines[i]);
        if (line.kind == Line::kSection) {
            // Only the first section of that name is edited; a later header with the same name
            // ends inSection.
            inSection = !sectionSeen && SameName(line.name, section);
            if (inSection) {
                sectionSeen = true;
                // insertAt follows the header and then each entry of the section, so a new entry
                // goes right after the section's last entry, ahead of any blank or comment lines
                // that follow it.
                insertAt = i + 1;
            }
        } else if (inSection && line.kind == Line::kEntry) {
            if (SameName(line.name, entry)) {
                lines[i] = newLine;
                replaced = true;
            } else {
                insertAt = i + 1;
            }
        }
    }
    if (!replaced) {
        if (sectionSeen) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
        } else {
            // A blank line separates the new section from any non-blank text before it.
            if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(newLine);
        }
    }

    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // The temporary file lies in the same folder as the target, so the rename replaces the file in
    // one step and a reader sees either the old file or the new one.
    std::string temporary = path + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // Written with a single write call; a short write counts as a failure.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // fsync puts the new contents on disk before they replace the old file. Each step runs even
    // after an earlier failure, so the descriptor is always closed.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    // On any failure the temporary file is removed and the old file stays as it was.
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace platform
