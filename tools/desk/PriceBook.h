// A price book: the lines of a BookPlan priced through the DefaultPrice
// export exactly as a host prices an order line (sequence and final price
// -1, no item unit handed in, an optional last sale), each measured against
// its costs and checked as ValidatePrice checks a price that is kept.
//
// This is the reusable core behind `tarvel pricebook` and `tarvel impact`;
// it knows nothing of output formats or terminals.
//
// ValidatePrice asks its questions through the user-interface layer: the
// process must run with TARVEL_UI=none (QuietQuestions) so that a question
// answers No at once and shows as "questioned" instead of waiting for a
// person.
#ifndef TARVEL_TOOLS_DESK_PRICEBOOK_H
#define TARVEL_TOOLS_DESK_PRICEBOOK_H

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tools/LinePricing.h"
#include "tools/desk/BookSelection.h"

namespace desk {

// The customer's last sale of an item unit, which DefaultPrice's last-margin
// step and the deal costs work from.
struct LastSale {
    float price = 0;
    float cost = 0;
    std::string priceCode;
    bool lastMargin = false;  // the last-margin request of the line
};

// Last sales by (customer, item, unit), keys as KeyText gives them.
using LastSales = std::map<std::tuple<std::string, std::string, std::string>, LastSale>;

struct BookOptions {
    int workers = 1;                       // threads that price; 1: the calling thread alone
    bool explain = false;                  // keep each line's pricing trace
    const LastSales* lastSales = nullptr;  // may be null: no line has a last sale
};

// One priced line of the book.
struct BookLine {
    size_t index = 0;  // the line's number in the plan
    std::string customer;
    const UnitFacts* unit = nullptr;  // points into the plan
    LastSale lastSale;                // the last sale the line was priced with (zeros: none)
    tool::PricedLine priced;          // DefaultPrice's status, the block after the call, the trace
    // The costs the price is measured against: the unit's, or a price
    // contract's own costs where the call replaced them (above 0).
    double costS = 0, costO = 0, costI = 0;
    double marginCost = 0;    // the cost margins are taken over (MarginBaseCost: I, O or S)
    double margin = 0;        // (price - marginCost) / price * 100; 0 for a price of 0
    bool questioned = false;  // ValidatePrice would question the price (a minimum not met)

    double Price() const { return priced.block.finalPrice; }
    std::string MethodCode() const;  // without trailing blanks
};

// Prices every line of plan with options.workers threads and hands each
// finished line to onLine on the calling thread, in plan order (index 0, 1,
// ...). progress, when given, is called on the calling thread after each
// line with (lines done, lines in all). A line whose item unit DefaultPrice
// cannot find has a status of -1 and no margin or check.
void PriceBook(const BookPlan& plan, const BookOptions& options,
               const std::function<void(const BookLine&)>& onLine,
               const std::function<void(size_t, size_t)>& progress = {});

// Prices one line of plan on the calling thread (what PriceBook does for
// each line).
BookLine PriceBookLine(const BookPlan& plan, size_t index, const BookOptions& options);

// Sets TARVEL_UI=none for this process and reloads the user-interface
// settings, so that ValidatePrice's questions answer No without a person.
void QuietQuestions();

// The method that gave the line its price, in words ("Matrix", "Price
// Contract", "Quote", ...), told from the block DefaultPrice filled: its
// flags, its method code, and the price codes the matrix step may have used
// (the customer's, or the last sale's). A code that none of these explains
// is a product line markup's own code.
std::string MethodName(const BookLine& line, const BookPlan& plan);

}  // namespace desk

#endif
