// Method codes: the four characters that tell the host which method produced
// a price ("FM  ", "M3 ", "PC1 ", a price code, ...). A code is held as the
// characters it has, which may be fewer than four: a market code is "M", the
// level digit and one blank. The first two characters name the method
// ("PC1 " and "PCRT" are both price contract codes, "LMAL" is "LM  " marked
// for an allowance).
#ifndef TARVEL_PRICING_METHODCODE_H
#define TARVEL_PRICING_METHODCODE_H

#include <cstdint>
#include <string>
#include <string_view>

namespace pricing {

// Manual Price, and a quote that may not be edited.
inline constexpr std::string_view kManualCode = "MN  ";
// A quote that may be edited.
inline constexpr std::string_view kQuoteCode = "QU  ";
inline constexpr std::string_view kOneTimeDealCode = "1X  ";
inline constexpr std::string_view kNoChargeCode = "NC  ";
inline constexpr std::string_view kPurchaseContractCode = "BT  ";
// Cost Plus by the customer's (or its chain's) own markup.
inline constexpr std::string_view kCustomerMarkupCode = "FM  ";
// Product line markups: a margin on the cost (the customer markup's code),
// an amount added, a percentage, and a matrix price through a markup ("FB"
// and the first two characters of the markup's price code).
inline constexpr std::string_view kMarginMarkupCode = "FM  ";
inline constexpr std::string_view kAmountMarkupCode = "FC  ";
inline constexpr std::string_view kPercentMarkupCode = "F%  ";
inline constexpr std::string_view kMatrixMarkupPrefix = "FB";
// A special price, and a price less a deal.
inline constexpr std::string_view kSpecialCode = "FP  ";
// A special price restricted to the customers of its list (the dialog's code).
inline constexpr std::string_view kRestrictedSpecialCode = "SP  ";
inline constexpr std::string_view kLastMarginCode = "LM  ";
// A custom program: the bid price or produce pricing.
inline constexpr std::string_view kCustomCode = "CSTM";
// Price contracts: a fixed price, a margin, an amount, a percentage, the
// contract's value; a matrix price is "PC" and the first two characters of
// the contract's price code.
inline constexpr std::string_view kContractPrefix = "PC";
inline constexpr std::string_view kFixedContractCode = "PC1 ";
inline constexpr std::string_view kMarginContractCode = "PC^ ";
inline constexpr std::string_view kAmountContractCode = "PC+ ";
inline constexpr std::string_view kPercentContractCode = "PC% ";
inline constexpr std::string_view kValueContractCode = "PC  ";
// No method gave a price.
inline constexpr std::string_view kNoMethodCode = "    ";
// The mark of an allowance in the third and fourth characters.
inline constexpr std::string_view kAllowanceMark = "AL";
// The first character of a market code.
inline constexpr char kMarketMark = 'M';

// The two characters that name code's method ("PC" for "PC1 ").
constexpr std::string_view MethodPrefix(std::string_view code) { return code.substr(0, 2); }

// code without its trailing blanks ("FM  " -> "FM", "M3 " -> "M3").
constexpr std::string_view TrimmedCode(std::string_view code) {
    size_t end = code.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : code.substr(0, end + 1);
}

// The text of a request's method code field: its characters up to the first
// zero byte, at most four.
std::string MethodCodeText(const char (&field)[5]);

// The code of the market price at level (0 to 9): "M", the digit and a blank.
std::string MarketCode(int level);

// The code marked for an allowance: a code of two characters gets "AL"
// appended ("LM" -> "LMAL"); a code whose third and fourth characters are
// blanks gets them replaced ("LM  " -> "LMAL"); any other code is returned
// as it is ("CSTM", "M3 ", "PC1 ").
std::string MarkAllowance(std::string_view code);

// How a method code field is filled after the code's characters.
enum class CodePadding : uint8_t {
    kBlanks,     // the code up to its first zero byte, then blanks
    kZeroBytes,  // the code's first four characters as they are, then zero bytes
};

// Writes code into a request's method code field: four characters, padded
// as padding says, and the terminator.
void WriteMethodCode(char (&field)[5], std::string_view code, CodePadding padding);

}  // namespace pricing

#endif
