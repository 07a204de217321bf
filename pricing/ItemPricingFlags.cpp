/*
 * Reads the item, then its product line and category, to decide whether last margin is allowed and
 * whether the item prices by weight. Each read can only change the defaults that ItemPricingFlags
 * starts with.
 */
#include "pricing/ItemPricingFlags.h"

#include "tables/CCategoryDB.h"
#include "tables/CItemDB.h"
#include "tables/CWhscodeDB.h"

namespace pricing {

namespace {
const char* Allowance(int status, bool allowed) {
    // Says nothing about last margin for a failed read, so the note never reports a record that
    // was not read.
    return status != 0 ? "" : allowed ? ", last margin allowed" : ", no last margin";
}
}  // namespace

ItemPricingFlags ReadItemPricingFlags(const char* itemNumber, Trace* trace) {
    ItemPricingFlags flags;
    CItemDB items;
    CItem item;
    int rc = items.Open();
    if (rc == 0) rc = items.GetPricingTerms(itemNumber, item);
    if (trace) trace->Note("item '%s': status %d", itemNumber, rc);
    // No item: the defaults stand and neither the product line nor the category is read.
    if (rc != 0) return flags;
    flags.priceByWeight = item.m_priceByWeight;

    CWhscodeDB productLines;
    CWhscode productLine;
    rc = productLines.Open();
    if (rc == 0) rc = productLines.GetWhscode(item.m_productLine, productLine);
    if (trace)
        trace->Note("product line '%s': status %d%s", item.m_productLine.c_str(), rc,
                    Allowance(rc, productLine.m_lastMargin));
    if (rc == 0) flags.lastMarginAllowed = productLine.m_lastMargin;

    CCategoryDB categories;
    CCategory category;
    rc = categories.Open();
    if (rc == 0) rc = categories.GetCategory(item.m_categoryCode, category);
    if (trace)
        trace->Note("category '%s': status %d%s", item.m_categoryCode.c_str(), rc,
                    Allowance(rc, category.m_lastMargin));
    // The category can only turn last margin off; it never undoes a product line's refusal.
    if (rc == 0 && !category.m_lastMargin) flags.lastMarginAllowed = false;
    return flags;
}

}  // namespace pricing
