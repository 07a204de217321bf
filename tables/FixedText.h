// Fixed-width texts as record fields, keys and update-line columns hold them:
// a text shorter than its field is padded with blanks (update lines, hosts)
// or with zero bytes (records written from a shorter value).
#ifndef TARVEL_TABLES_FIXEDTEXT_H
#define TARVEL_TABLES_FIXEDTEXT_H

#include <cstddef>
#include <string_view>

namespace tables {

// text cut to width, without its trailing blanks and zero bytes.
inline std::string_view Significant(std::string_view text, size_t width) {
    text = text.substr(0, width);
    size_t n = text.size();
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
    return text.substr(0, n);
}

// True when a and b hold the same text as fields of width bytes, whichever
// padding each has.
inline bool Same(std::string_view a, std::string_view b, size_t width) {
    return Significant(a, width) == Significant(b, width);
}

// True when text holds nothing but blanks and zero bytes.
inline bool IsBlank(std::string_view text) { return Significant(text, text.size()).empty(); }

// True when the fixed part of an update line holds a line feed: the line was
// cut short and has run into the next one.
inline bool HasLineBreak(std::string_view fixedPart) {
    return fixedPart.find('\n') != std::string_view::npos;
}

}  // namespace tables

#endif
