// Method codes: the four characters that tell the host which method produced
// a price ("FM  ", "M3 ", "PC1 ", a price code, ...). A code is held as the
// characters it has, which may be fewer than four: a market code is "M", the
// level digit and one blank.
#ifndef TARVEL_PRICING_METHODCODE_H
#define TARVEL_PRICING_METHODCODE_H

#include <string>
#include <string_view>

namespace pricing {

// The code marked for an allowance: a code of two characters gets "AL"
// appended ("LM" -> "LMAL"); a code whose third and fourth characters are
// blanks gets them replaced ("LM  " -> "LMAL"); any other code is returned
// as it is ("CSTM", "M3 ", "PC1 ").
std::string MarkAllowance(std::string_view code);

// Writes code into a request's method code field: its first four
// characters, then zero bytes up to and including the terminator.
void WriteMethodCode(char (&field)[5], std::string_view code);

}  // namespace pricing

#endif
