/*
 * Converts a number to _fcvt-style digits, point position and sign by formatting its magnitude
 * with to_chars and splitting the text at the decimal point.
 */
#include "dialogs/FixedDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

FixedDigits ToFixedDigits(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 17);
    // The largest double has 309 digits before its point.
    char text[400];
    auto [end, ec] = std::to_chars(text, text + sizeof text, std::fabs(value),
                                   std::chars_format::fixed, decimals);
    // If to_chars fails the text is empty, which gives empty digits, point 0 and no sign.
    std::string fixed(text, ec == std::errc() ? end : text);
    size_t dot = fixed.find('.');
    std::string whole = fixed.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : fixed.substr(dot + 1);

    FixedDigits out;
    if (whole != "0" && !whole.empty()) {
        out.digits = whole + fraction;
        out.point = static_cast<int>(whole.size());
    } else {
        size_t first = fraction.find_first_not_of('0');
        if (first == std::string::npos) {
            out.digits = fraction;  // rounds to 0
            return out;
        }
        out.digits = fraction.substr(first);
        // For 0.05 at 12 decimals the fraction is "050000000000" and the first nonzero digit is at
        // 1, so digits are "50000000000" and point is -1.
        out.point = -static_cast<int>(first);
    }
    // Only results with a nonzero digit get here, so a value that rounds to 0 is never marked
    // negative.
    out.negative = value < 0;
    return out;
}
