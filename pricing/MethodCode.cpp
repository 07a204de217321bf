/*
 * Builds the four-character method codes of pricing requests: market codes from a level digit,
 * allowance-marked codes, and the fixed request field of four characters plus a terminator.
 */
#include "pricing/MethodCode.h"

#include <cstring>

namespace pricing {

std::string MethodCodeText(const char (&field)[5]) { return std::string(field, strnlen(field, 4)); }

std::string MarketCode(int level) { return kMarketMark + std::to_string(level) + " "; }

std::string MarkAllowance(std::string_view code) {
    std::string marked(code);
    if (marked.size() == 2) return marked.append(kAllowanceMark);
    if (marked.size() >= 4 && marked[2] == ' ' && marked[3] == ' ')
        marked.replace(2, 2, kAllowanceMark);
    return marked;
}

void WriteMethodCode(char (&field)[5], std::string_view code, CodePadding padding) {
    char pad = ' ';
    if (padding == CodePadding::kBlanks)
        code = code.substr(0, code.find('\0'));
    else
        pad = '\0';
    // A longer code is cut to four characters; "M3 " padded with blanks becomes "M3  ".
    for (size_t i = 0; i < 4; ++i) field[i] = i < code.size() ? code[i] : pad;
    field[4] = '\0';
}

}  // namespace pricing
