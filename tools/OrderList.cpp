/*
 * Reads and writes order lists, the '|'-separated text format described in OrderList.h.
 * ParseOrderList cuts the text into lines, skips blank and '#' lines, splits each remaining line
 * into trimmed fields, checks the field count, numbers and flag, and appends an OrderLine; it
 * stops at the first bad line. FormatOrderLine writes the ten fields back in the form
 * ParseOrderList reads, with PriceText and TrimCode shaping prices and codes.
 */
#include "tools/OrderList.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tool {

namespace {

// Strips blanks, tabs and carriage returns, so CRLF line ends parse like LF. Example: "  M1 \r"
// gives "M1"; an all-blank text gives an empty view.
std::string_view Trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// n bars give n+1 fields. When no bar is left, bar - start wraps to a huge count and substr takes
// the rest. Example: "a | b|" gives "a", "b" and "".
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        size_t bar = line.find('|', start);
        fields.push_back(Trim(line.substr(start, bar - start)));
        if (bar == std::string_view::npos) return fields;
        start = bar + 1;
    }
}

// strtod needs a NUL-terminated string, which a string_view is not, hence the copy. Rejects empty
// text, trailing characters ("1.5x") and infinities or NaN.
bool Number(std::string_view text, double& value) {
    std::string copy(text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(value);
}

}  // namespace

bool ParseOrderList(std::string_view text, std::vector<OrderLine>& lines, std::string& error) {
    size_t number = 0;
    // number counts every line, comments included, so an error names the line as it stands in the
    // file. A last line without '\n' is still read.
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        std::vector<std::string_view> f = Fields(line);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (f.size() != 10) return fail("ten fields separated by '|' expected");
        OrderLine order;
        order.customer = f[0];
        order.item = f[1];
        order.unit = f[2];
        if (!Number(f[3], order.lastPrice)) return fail("last price is no number");
        if (!Number(f[4], order.lastCost)) return fail("last cost is no number");
        order.lastPriceCode = f[5];
        // Exact and case-sensitive: "y" fails.
        if (f[6] != "Y" && f[6] != "N") return fail("last margin must be Y or N");
        order.lastMargin = f[6] == "Y";
        if (!Number(f[7], order.price)) return fail("price is no number");
        order.code = f[8];
        order.how = f[9];
        // Appended one by one, so the lines before a failing line stay in lines.
        lines.push_back(order);
    }
    return true;
}

std::string PriceText(double price) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", price);
    if (std::fabs(std::strtod(text, nullptr) - price) > 1e-9)
        std::snprintf(text, sizeof text, "%.4f", price);
    return text;
}

std::string FormatOrderLine(const OrderLine& line) {
    return line.customer + " | " + line.item + " | " + line.unit + " | " +
           PriceText(line.lastPrice) + " | " + PriceText(line.lastCost) + " | " +
           line.lastPriceCode + " | " + (line.lastMargin ? "Y" : "N") + " | " +
           PriceText(line.price) + " | " + TrimCode(line.code) + " | " + line.how;
}

// Cuts at the first zero byte, then drops trailing blanks. Example: "FM  " gives "FM"; an
// all-blank code gives "", because find_last_not_of returns npos and npos + 1 is 0.
std::string TrimCode(std::string_view code) {
    std::string text(code.substr(0, code.find('\0')));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace tool
