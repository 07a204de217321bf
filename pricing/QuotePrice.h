// Quote pricing: the price a customer's price quote (a manual price in
// MNPRICE.DB) gives for an item and unit. A quote is for the customer's
// chain, its chain and customer group, or the customer itself.
#ifndef TARVEL_PRICING_QUOTEPRICE_H
#define TARVEL_PRICING_QUOTEPRICE_H

#include "pricing/Environment.h"
#include "pricing/PricingEntryPoints.h"
#include "pricing/Trace.h"

namespace pricing {

// Sets the price to -1, then prices the quote: the request's manual price
// record, else the one MNPRICE.DB holds (with a chain code, the chain's
// quote, then the chain and group's when there is a group, then the
// customer's; without a chain code only the customer's). The cost is the
// deviated S cost when the request's deviated cost block (or, without one,
// a fresh lookup) is in force, else the item unit's S cost. The method code
// becomes "QU  " when quotes may be edited, else "MN  ", or for a matrix
// price code with quotes not editable the price code itself. All arithmetic
// is single precision; only a matrix price is rounded (to cents).
// Returns 0 with the price; -1 (price -1) when the cost level is 0, the
// item unit or the quote cannot be had, the quote is retired (no-quote
// flag), its price code begins with "LM", or the request is null.
int QuotePrice(const Environment& env, QuotePriceData* request, Trace* trace);

}  // namespace pricing

#endif
