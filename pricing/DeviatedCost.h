// The deviated cost and the allowance of a customer for an item and unit
// (DEVCOST.DB, ALLOW.DB). The request texts are read at their full widths
// (customer 6, item 12, unit 3); a text that ends early counts as
// blank-padded, and case does not matter.
#ifndef TARVEL_PRICING_DEVIATEDCOST_H
#define TARVEL_PRICING_DEVIATEDCOST_H

#include "pricing/PricingEntryPoints.h"
#include "pricing/Trace.h"

namespace pricing {

// Found: found = 1, the three deviated costs and the record's amounts flag
// copied, and the three amounts copied when that flag is set, else 0.
// Not found, or DEVCOST.DB cannot be opened: found and the amounts flag 0,
// costs and amounts as the caller left them. Returns 0; -1 for a null request.
int GetDeviatedCostData(DeviatedCostData* request, Trace* trace);

// Found: found = 1 and the amount copied. Not found, or ALLOW.DB cannot be
// opened: found 0, the amount as the caller left it. Returns 0; -1 for a
// null request.
int GetAllowanceData(AllowanceData* request, Trace* trace);

}  // namespace pricing

#endif
