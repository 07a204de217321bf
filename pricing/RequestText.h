// Texts of request blocks. A block's text field of N bytes holds N - 1
// characters and room for a terminating zero; hosts blank-pad them, and a
// field that ends early reads as if blank-padded.
#ifndef TARVEL_PRICING_REQUESTTEXT_H
#define TARVEL_PRICING_REQUESTTEXT_H

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "store/UpperCase.h"

namespace pricing {

// The first width characters of text (up to its first zero byte), padded
// with blanks to width; upper-cased when upper.
inline std::string FixedText(std::string_view text, size_t width, bool upper = false) {
    std::string out(width, ' ');
    const size_t n = std::min(width, text.size());
    if (upper) {
        const store::UpperCase up;
        for (size_t i = 0; i < n && text[i] != '\0'; ++i) out[i] = up(text[i]);
    } else {
        for (size_t i = 0; i < n && text[i] != '\0'; ++i) out[i] = text[i];
    }
    return out;
}

// The text of a request field of N bytes: N - 1 characters, blank-padded.
template <size_t N>
std::string FieldText(const char (&field)[N], bool upper = false) {
    return FixedText(std::string_view(field, N - 1), N - 1, upper);
}

// Puts text into a request field of N bytes: N - 1 characters, blank-padded,
// and the terminator.
template <size_t N>
void PutField(char (&field)[N], std::string_view text) {
    std::string fixed = FixedText(text, N - 1);
    fixed.copy(field, N - 1);
    field[N - 1] = '\0';
}

// True when text holds nothing but blanks (or nothing at all).
inline bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace pricing

#endif
