// JSON text for the tool's --json output.
#ifndef TARVEL_TOOLS_JSON_H
#define TARVEL_TOOLS_JSON_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tool {

// text as a JSON string literal, quotes included. Control characters, quotes
// and backslashes are escaped; bytes that are not valid UTF-8 (texts in data
// files are single-byte) are taken as Latin-1 and written as \u00XX.
std::string JsonString(std::string_view text);

// One JSON object on one line: {"name":"value",...}, every value a string, in
// the order given.
std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace tool

#endif
