#include "tools/Json.h"

#include <cstdio>

namespace tool {

namespace {

// The length of the valid UTF-8 sequence starting at text[i] (2 to 4), or 0.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    // Classifies the lead byte by UTF-8 ranges: F0–F4 start four bytes, E0 and above three, C2 and
    // above two; C0, C1 and continuation bytes 80–BF get 0. Example: 0xC3 gives 2.
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // F5–FF fall into the three-byte branch above, so this test rejects them; a sequence cut short
    // by the end of text also gives 0.
    if (length == 0 || lead > 0xF4 || i + length > text.size()) return 0;
    // Every byte after the lead must be a continuation byte, 10xxxxxx.
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    unsigned char second = byte(i + 1);
    if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
    if (lead == 0xED && second > 0x9F) return 0;  // surrogate
    if (lead == 0xF0 && second < 0x90) return 0;  // overlong
    if (lead == 0xF4 && second > 0x8F) return 0;  // beyond U+10FFFF
    return length;
}

void AppendEscape(std::string& out, unsigned code) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", code);
    out += escape;
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                AppendEscape(out, c);
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        // clang-format off
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F)
                    AppendEscape(out, c);
                else
                    out += static_cast<char>(c);
        }
        // clang-format on
        ++i;
    }
    out += '"';
    return out;
}

std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out = "{";
    // A comma goes before every pair but the first; an empty list gives "{}".
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        out += JsonString(fields[i].first);
        out += ':';
        out += JsonString(fields[i].second);
    }
    out += '}';
    return out;
}

}  // namespace tool
