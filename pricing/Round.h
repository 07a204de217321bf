// Rounding: a computed price is rounded to whole cents, and, when the item
// unit names a rounding rule in ROUND.DB, first to a multiple of the rule's
// increment of cents: up (ceiling rules) or to the nearest.
#ifndef TARVEL_PRICING_ROUND_H
#define TARVEL_PRICING_ROUND_H

#include "pricing/PricingEntryPoints.h"
#include "pricing/Trace.h"

namespace pricing {

// Rounds *price in place by the rule of itemUnit's rounding code. A blank
// code, a code without a rule, a rule whose increment is 0 or less, or a
// ROUND.DB that cannot be opened: cents only. A price is first cut to five
// decimals, so that the noise of single-precision values (a stored 1.15
// reads as 1.1499999761...) does not move it to the next multiple. All
// arithmetic is double precision and cuts toward zero without overflow, so
// prices of any size round by the same steps. Returns 0; -1, price
// untouched, when itemUnit or price is null.
int Round(const CItemUnit* itemUnit, double* price, Trace* trace);

}  // namespace pricing

#endif
