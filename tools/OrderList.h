// Order lists: order lines to price with the price and method code each is
// documented to get. A text file, one order line per line, fields separated
// by '|' (blanks around a field do not count):
//
//   customer | item | unit | last price | last cost | last price code |
//   last margin (Y/N) | price | method code | how it is reached
//
// Lines that are empty or start with '#' are comments. A method code is
// written without its trailing blanks ("M1" for "M1 ", "FM" for "FM  ").
#ifndef TARVEL_TOOLS_ORDERLIST_H
#define TARVEL_TOOLS_ORDERLIST_H

#include <string>
#include <string_view>
#include <vector>

namespace tool {

struct OrderLine {
    std::string customer;
    std::string item;
    std::string unit;
    double lastPrice = 0;
    double lastCost = 0;
    std::string lastPriceCode;
    bool lastMargin = false;
    double price = -1;  // the documented final price
    std::string code;   // the documented method code, without trailing blanks
    std::string how;    // the documented way to the price, in words
};

// Reads every order line of text into lines. False, with error naming the
// line, for a line without its ten fields or with a number or flag that
// cannot be read; lines holds the lines before it.
bool ParseOrderList(std::string_view text, std::vector<OrderLine>& lines, std::string& error);

// The text line of line (without its line end); ParseOrderList reads it back.
std::string FormatOrderLine(const OrderLine& line);

// A price as order lists write it: two decimals, or four when it has them.
std::string PriceText(double price);

// code without its trailing blanks and zero bytes.
std::string TrimCode(std::string_view code);

}  // namespace tool

#endif
