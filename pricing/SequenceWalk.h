// The walk of the default price sequence: the working sequence of the
// customer pricing context numbers the steps, each step names one pricing
// method, and the first method that yields a price ends the walk.
#ifndef TARVEL_PRICING_SEQUENCEWALK_H
#define TARVEL_PRICING_SEQUENCEWALK_H

#include <cstdint>
#include <string>
#include <vector>

#include "pricing/Environment.h"
#include "pricing/MatrixColumn.h"
#include "pricing/Trace.h"
#include "tarvel/tarvel.h"

namespace pricing {

// The methods of the sequence, in the order that decides which one runs when
// two hold the same position (the earlier one).
enum class SequenceMethod : uint8_t {
    kPriceContract,
    kPurchaseContract,
    kCostPlus,
    kMarketCost,
    kSpecialPrice,
    kLastMargin,
    kMatrix,
    kCustom,
};

// The method's name as the price selection dialog shows it ("Price Contract").
const char* MethodName(SequenceMethod method);

struct SequenceStep {
    int32_t position;
    SequenceMethod method;
};

// The steps of the context's working sequence in the order they run: every
// position from 1 to the step count that some method holds, given to the
// first method (in SequenceMethod order) that holds it. Positions of 0 or
// less, or above the step count, never run.
std::vector<SequenceStep> WorkingSteps(const CustomerPricingContext& context);

// What one default price call settled before the walk and the methods read.
struct LineValues {
    LineValues(const Environment& e, DefaultPriceData& r, CItemUnit& u)
        : env(e), request(r), itemUnit(u) {}

    const Environment& env;
    DefaultPriceData& request;
    CItemUnit& itemUnit;
    bool lastMarginAllowed = true;  // by the item's product line and category
    bool priceByWeight = false;     // the item's flag (false when not read)
    int32_t marketLevel = 0;        // L: the price level of the market price, -1 none
    double marketPrice = 0;         // P
    MatrixColumn matrix;            // V and its letters; 0 and blanks without a matrix
    std::string matrixCode;         // the price code that chose the column, "" none
    double lastMarginPct = 0;       // of the last sale
    DeviatedCostData devCost{};     // the line's deviated cost block
};

// The end of a walk.
struct WalkResult {
    bool yielded = false;    // some method gave a price
    double price = -1;       // the sequence price, -1 when none
    std::string methodCode;  // as the method gave it (may be shorter than four)
    std::string how;         // the method that gave it, in words; "" none
};

// Runs the working sequence for the line. Clears the request's contract,
// special and deal flags and its deal amount first; a price contract or
// purchase contract that yields sets the contract flag (and a contract with
// its own costs replaces the line costs that it carries above 0); a special
// sets the special flag and price; a deal sets the deal flag and amount
// whether or not a later method yields. Cost Plus may replace a markup of 100
// or more by 99 in the customer pricing context.
WalkResult WalkSequence(LineValues& line, Trace* trace);

}  // namespace pricing

#endif
