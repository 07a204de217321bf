// The cost a pricing method works from, chosen by a cost letter. The letters
// name the item unit's costs: O its O cost, A its A cost, I its I cost (plus
// its freight amount when inventory freight is added to cost), S its sales
// cost. Each method knows its own set of letters and its own default for the
// others, and takes a deviated cost in place of the item unit's when one was
// found for the customer; those choices stay in the method, built from these
// pieces.
#ifndef TARVEL_PRICING_COSTCHOICE_H
#define TARVEL_PRICING_COSTCHOICE_H

#include <string_view>

#include "pricing/SystemParameters.h"
#include "tarvel/tarvel.h"

namespace pricing {

// The S, O and I costs of an order line or an item unit.
struct LineCosts {
    double s = 0, o = 0, i = 0;
};

// The item unit's S, O and I costs; the I cost includes the freight amount
// when the system parameter INV_CONTROL.INV_ADD_FRT is on.
LineCosts ItemUnitCosts(const SystemParameters& params, const CItemUnit& itemUnit);

// True when a deviated cost is in force: the block is given and its found
// flag is exactly 1.
bool HasDeviatedCost(const DeviatedCostData* devCost);

// The item unit's cost of letter when letter is one of known, else the cost
// of the letter otherwise. The I cost includes the freight amount when the
// system parameter INV_CONTROL.INV_ADD_FRT is on.
double ItemUnitCost(const SystemParameters& params, const CItemUnit& itemUnit, char letter,
                    std::string_view known, char otherwise);

// The deviated cost of letter: O the deviated O cost, I the deviated I cost
// (no freight), any other letter the deviated S cost.
double DeviatedCost(const DeviatedCostData& devCost, char letter);

}  // namespace pricing

#endif
