/*
 * Finds the user's configuration and documents folders from the environment and, for documents,
 * from ConfigHome()/user-dirs.dirs first. DocumentsFolder asks DocumentsFromUserDirs, which scans
 * that file line by line and hands each XDG_DOCUMENTS_DIR value to ExpandUserDir; only when no
 * value passes does it fall back to the environment and then to $HOME/Documents.
 */
#include "platform/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

namespace platform {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A value of user-dirs.dirs: an optionally double-quoted shell word in which
// a backslash escapes the next character, "$HOME" at its start stands for the
// home folder, and anything but "$HOME..." or an absolute path is invalid.
std::optional<std::string> ExpandUserDir(std::string_view raw, const std::string& home) {
    std::string value;
    bool quoted = !raw.empty() && raw.front() == '"';
    for (size_t i = quoted ? 1 : 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (quoted && c == '"') break;
        if (!quoted && (c == ' ' || c == '\t' || c == '#')) break;
        // A backslash as the last character has nothing to escape and is kept as it is.
        if (c == '\\' && i + 1 < raw.size()) c = raw[++i];
        value += c;
    }
    constexpr std::string_view kHome = "$HOME";
    // "$HOME" counts only as a whole word or before '/': with home /home/u, "$HOME/Docs" gives
    // /home/u/Docs, while "$HOMEX" is neither that nor absolute and is refused.
    if (value.compare(0, kHome.size(), kHome) == 0 &&
        (value.size() == kHome.size() || value[kHome.size()] == '/')) {
        if (home.empty()) return std::nullopt;
        return home + value.substr(kHome.size());
    }
    if (!value.empty() && value.front() == '/') return value;
    return std::nullopt;
}

std::optional<std::string> DocumentsFromUserDirs(const std::string& home) {
    std::string config = ConfigHome();
    if (config.empty()) return std::nullopt;
    // A missing or unreadable file reads no lines, so nothing is found.
    std::ifstream in(config + "/user-dirs.dirs");
    constexpr std::string_view kName = "XDG_DOCUMENTS_DIR=";
    std::optional<std::string> found;
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::string_view rest = std::string_view(line).substr(start);
        if (rest.compare(0, kName.size(), kName) != 0) continue;
        // An invalid value leaves an earlier valid one in force.
        if (auto value = ExpandUserDir(rest.substr(kName.size()), home)) found = value;
    }
    return found;
}

}  // namespace

std::string ConfigHome() {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty()) return config;
    std::string home = Environment("HOME");
    return home.empty() ? std::string() : home + "/.config";
}

std::string DocumentsFolder() {
    std::string home = Environment("HOME");
    if (auto fromFile = DocumentsFromUserDirs(home)) return *fromFile;
    std::string fromEnvironment = Environment("XDG_DOCUMENTS_DIR");
    if (!fromEnvironment.empty() && fromEnvironment.front() == '/') return fromEnvironment;
    return home.empty() ? std::string() : home + "/Documents";
}

}  // namespace platform
