// Product line markup pricing: cost plus by a WHSMRKUP.DB row that names one
// level of the customer (chain, chain and customer group, or customer) and
// one level of the item (product line, item group or category), and marks a
// cost up or names a matrix price code.
#ifndef TARVEL_PRICING_WHSMARKUPPRICE_H
#define TARVEL_PRICING_WHSMARKUPPRICE_H

#include "pricing/Environment.h"
#include "pricing/PricingEntryPoints.h"
#include "pricing/Trace.h"

namespace pricing {

// Clears found and the method code. Prices only when the working sequence
// has a Cost Plus step and the customer pricing context says product line
// markups exist for the customer. The row is searched item level by item
// level, narrowest first (category, item group, product line), and within
// each from the customer to the chain (customer, chain and group, chain);
// the first row found wins, except that for an item priced by weight every
// weight row found replaces the one before (the broadest wins) and an
// ordinary row counts only while none was found. The row prices by its
// matrix price code when it has one that MatrixPrice prices ("FB" and two
// letters of the code; with matrix-plus on, marked up by the row's value),
// else from the cost its letters choose: C the value added ("FC  "), M a
// margin ("FM  "; 100 % or more divides by 0.0001), any other a markup
// ("F%  "). found = 1 with the price, unrounded.
// Returns 0, whether or not a price was found; -1 when the item unit had to
// be read and was not found, or the request is null.
int WhsMarkupPrice(const Environment& env, WhsMarkupPriceData* request, DeviatedCostData* devCost,
                   Trace* trace);

}  // namespace pricing

#endif
