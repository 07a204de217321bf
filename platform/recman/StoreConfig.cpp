/*
 * Parses the text of a store configuration line by line into a StoreConfig, accepting postgresql
 * and schema at most once each. The connection string is then checked with
 * pg::Session::CheckConninfo, and one that carries a password is refused with kAccessDenied. out
 * is written only on kSuccess.
 */
#include "platform/recman/StoreConfig.h"

#include <cctype>

#include "platform/recman/PgSession.h"

namespace recman {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool ValidSchema(std::string_view name) {
    if (name.empty() || name.size() > 63) return false;
    if (!(std::islower(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::islower(u) || std::isdigit(u) || c == '_')) return false;
    }
    return true;
}

}  // namespace

Status ParseStoreConfig(std::string_view text, StoreConfig* out) {
    StoreConfig config;
    bool haveConninfo = false;
    bool haveSchema = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // A last line without a newline empties text and ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return kInvalidFileName;
        const std::string_view key = Trim(line.substr(0, equals));
        // Only the first = splits the line, so postgresql=host=db port=5432 keeps the value
        // host=db port=5432.
        const std::string_view value = Trim(line.substr(equals + 1));
        // A repeated key fails its have test and reaches the final else, which rejects it.
        if (key == "postgresql" && !haveConninfo) {
            config.conninfo = value;
            haveConninfo = true;
        } else if (key == "schema" && !haveSchema) {
            // For example, branch_north passes, while Branch and 9x fail on case or on the leading
            // digit.
            if (!ValidSchema(value)) return kInvalidFileName;
            config.schema = value;
            haveSchema = true;
        } else {
            return kInvalidFileName;
        }
    }
    if (!haveConninfo || config.conninfo.empty()) return kInvalidFileName;
    bool hasPassword = false;
    if (!pg::Session::CheckConninfo(config.conninfo, &hasPassword)) return kInvalidFileName;
    if (hasPassword) return kAccessDenied;
    *out = std::move(config);
    return kSuccess;
}

}  // namespace recman
