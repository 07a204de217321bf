// One order line priced through the DefaultPrice export, as a host prices
// it, optionally with the pricing trace of that very call.
#ifndef TARVEL_TOOLS_LINEPRICING_H
#define TARVEL_TOOLS_LINEPRICING_H

#include <string>
#include <utility>
#include <vector>

#include "tarvel/tarvel.h"

namespace tool {

struct LineRequest {
    std::string customer;  // at most 6 characters
    std::string item;      // 12
    std::string unit;      // 3
    float lastPrice = 0;
    float lastCost = 0;
    std::string lastPriceCode;  // 4
    bool lastMargin = false;
    bool altCost = false;
};

struct PricedLine {
    int status = 0;                  // DefaultPrice's result: 0, or -1 (no such item unit)
    DefaultPriceData block{};        // the request block after the call
    std::vector<std::string> notes;  // the trace, when asked for
    std::string how;                 // how the price was reached, from the trace
    // With status -1 because a table could not be read: "reading TABLE
    // failed with status N" (also the trace's last note); else empty.
    std::string storeFailure;
};

// The texts of request that do not fit their fields, named ("--item"); ""
// when every one fits.
std::string TooLong(const LineRequest& request);

// Fills a DefaultPriceData block for request (texts blank-padded, sequence
// and final price -1, no item unit given) and calls DefaultPrice. With
// explain the call's trace is collected in notes.
PricedLine PriceLine(const LineRequest& request, bool explain);

// The output fields of a priced block, by their member names, as text.
std::vector<std::pair<std::string, std::string>> OutputFields(const DefaultPriceData& block);

// The trace of a call as text, one note a line.
std::string TraceText(const std::vector<std::string>& notes);

// What `tarvel price --json` writes for a priced line: its output fields,
// then with explain its trace as the field "explain".
std::vector<std::pair<std::string, std::string>> PricedFields(const PricedLine& line, bool explain);

// An amount as text: at least two decimals, at most four.
std::string Amount(double value);

}  // namespace tool

#endif
