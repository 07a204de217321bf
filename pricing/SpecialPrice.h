// Special pricing: the item specials that apply now to an item and unit for
// a customer (SPECIAL.DB, with the specials' headers in SPCLHDR.DB and their
// customer lists in SPCLCST.DB). A special either replaces the price (a
// special price; the one read last wins) or adds its amount to the deal
// amount.
#ifndef TARVEL_PRICING_SPECIALPRICE_H
#define TARVEL_PRICING_SPECIALPRICE_H

#include <cstdint>

#include "pricing/PricingEntryPoints.h"
#include "pricing/Trace.h"

namespace pricing {

// Sets the deal amount to 0 and both found flags to 0, then walks the
// specials of the request's item and unit in key order and applies each one
// that is in force at now:
//   - its end time lies after now (a special without an end time never ends);
//   - it is not restricted, or the request includes restricted specials;
//   - it has no special number, or its header is in SPCLHDR.DB, has started
//     before now (no start time: from 3 January 1970) and has not ended
//     before now (no end time: never ends), and the customer list admits the
//     customer (the customer's, else the chain's, else the group's entry;
//     with the all-customers flag every party without an excluding entry).
// An applied special sets the restricted report to its restricted flag and
// either the special price (special found 1) or adds to the deal amount
// (deal found 1). The special price and the restricted report are untouched
// when no special applies. Returns 0; -1 for a null request.
int CalcSpecialPriceAt(SpecialPriceData* request, int64_t now, Trace* trace);

// CalcSpecialPriceAt at the current time.
int CalcSpecialPrice(SpecialPriceData* request, Trace* trace);

}  // namespace pricing

#endif
