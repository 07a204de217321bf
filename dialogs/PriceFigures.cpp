/*
 * Turns the dialog's keyed field texts into numbers, and its prices, margins and costs back into
 * field texts. KeyedNumber first blanks every character that FieldNumber should not see, and
 * FieldNumber then reads the leading number. SalesMargin and PriceForMargin convert between a
 * price and a margin over a cost, both rounding half up at two decimals.
 */
#include "dialogs/PriceFigures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "pricing/PriceRule.h"

namespace dialogs {

namespace {

// snprintf cuts off any text longer than the 64-byte buffer instead of writing past it.
std::string Formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::string KeyedText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != ' ' && c != '.') c = ' ';
    return out;
}

double FieldNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    auto digit = [&](size_t at) {
        return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
    };
    // Held within the largest amount as it grows, so that no length of digits overflows.
    double value = 0;
    for (; digit(i); ++i) value = std::min(value * 10 + (text[i] - '0'), kMaxAmount * 10);
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        // Each fraction digit counts a tenth as much as the one before, so "12.50" gives 12 + 0.5
        // + 0.00.
        for (++i; digit(i); ++i, scale /= 10) value += (text[i] - '0') * scale;
    }
    value = std::min(value, kMaxAmount);
    return negative ? -value : value;
}

double KeyedNumber(std::string_view text) { return FieldNumber(KeyedText(text)); }

double Bounded(double value) {
    if (std::isnan(value)) return 0;
    return std::clamp(value, -kMaxAmount, kMaxAmount);
}

double Cents(double value) { return pricing::Cents(value); }

double SalesMargin(double price, double cost) {
    if (price == 0) return 0;
    // Price 12 and cost 10 give (1 - 0.8333) x 10000 = 1666.67, plus 0.5 truncates to 1667, so the
    // margin is 16.67.
    return std::trunc((1 - cost / price) * 10000 + 0.5) / 100;
}

double PriceForMargin(double cost, double margin) {
    // Cost 10 and margin 16.67 give 10 / 0.8333 = 12.0005, and x100 + 0.5 truncates to 1200, so
    // the price is 12.00. A margin of 100 with a positive cost gives infinity, which Bounded turns
    // into kMaxAmount.
    return Bounded(std::trunc(cost / (1 - margin / 100) * 100 + 0.5) / 100);
}

std::string PriceText(double price) { return Formatted("%9.2f", price); }

std::string MarginText(double margin) { return Formatted("%4.2f", margin); }

std::string CostText(double cost) { return Formatted("%3.2f", cost); }

}  // namespace dialogs
