// Cost Plus by the customer's own markup (or its chain's), as the customer
// pricing context holds it: a price from a cost by the markup's method
// letter (C an amount added, P a percentage of the cost, any other a margin
// on the price), plus the markup's add-on, rounded by the item unit's rule.
// The default price sequence prices by it when no product line markup
// applies, and the price selection dialog offers it; where the two differ
// (which costs, whether a margin of 100 or more stays at 99, cents before
// the rounding rule) the difference is an argument.
#ifndef TARVEL_PRICING_CUSTOMERMARKUP_H
#define TARVEL_PRICING_CUSTOMERMARKUP_H

#include "pricing/CostChoice.h"
#include "pricing/CustomerContext.h"
#include "pricing/Trace.h"
#include "tarvel/tarvel.h"

namespace pricing {

// The cost the markup's cost letter chooses among costs: I the I cost, S the
// S cost, any other letter the O cost. The price selection dialog takes the
// line's costs as they are.
double CustomerMarkupCost(char costLetter, const LineCosts& costs);

// The cost the default price sequence marks up: with a deviated cost in
// force, O the deviated O cost, I the deviated I cost (plus freight when
// INV_CONTROL.INV_ADD_FRT is on), any other letter the deviated S cost;
// without, CustomerMarkupCost of the item unit's costs (ItemUnitCosts).
double CustomerMarkupCost(const SystemParameters& params, char costLetter,
                          const CItemUnit& itemUnit, const DeviatedCostData& devCost);

// Where a caller's use of the markup differs.
struct MarkupUse {
    // A margin of 100 or more prices as 99; when set, the 99 also replaces
    // the context's markup, so that it holds for the customer's later lines
    // (the default price sequence); else it holds for this price only.
    bool keepMarginCap = false;
    // The price is cut to whole cents before the rounding rule.
    bool centsBeforeRounding = false;
};

// The markup price over cost by the markup that context holds (the caller
// checks that one is on): 0 with the zero-price flag; else cost by the
// method letter, plus the add-on. Then, as use says, whole cents, and the
// rounding rule of itemUnit (Round). Notes the figures on trace.
double CustomerMarkupPrice(CustomerPricingContext& context, double cost, const CItemUnit& itemUnit,
                           MarkupUse use, Trace* trace);

}  // namespace pricing

#endif
