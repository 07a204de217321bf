// What an item says about last-margin pricing and pricing by weight.
#ifndef TARVEL_PRICING_ITEMPRICINGFLAGS_H
#define TARVEL_PRICING_ITEMPRICINGFLAGS_H

#include "pricing/Trace.h"

namespace pricing {

struct ItemPricingFlags {
    // The item's product line and category allow last margin: a product line
    // that is found decides, a category that is found can only forbid; a
    // missing item, product line or category forbids nothing.
    bool lastMarginAllowed = true;
    // The item's m_priceByWeight (false when the item is not found).
    bool priceByWeight = false;
};

// Reads ITEM.DB, WHSCODE.DB and CATEGORY.DB for the item; never fails (a
// table that does not open counts as a missing record). Notes each read on
// trace when one is given.
ItemPricingFlags ReadItemPricingFlags(const char* itemNumber, Trace* trace = nullptr);

}  // namespace pricing

#endif
