/*
 * Supplies the item unit a request prices. It prefers the caller's record and otherwise reads
 * ITEMUNIT.DB into own, which the caller owns and which must outlive the returned pointer.
 */
#include "pricing/ItemUnitSource.h"

#include "tables/CItemUnitDB.h"

namespace pricing {

CItemUnit* ResolveItemUnit(CItemUnit* given, const std::string& itemNumber, const std::string& unit,
                           CItemUnit& own, Trace* trace) {
    if (given) return given;
    CItemUnitDB table;
    int rc = table.Open();
    if (rc == 0) rc = table.GetItemUnit(own, itemNumber.c_str(), unit.c_str());
    if (trace)
        trace->Note("item unit '%s' '%s' read from ITEMUNIT.DB: status %d", itemNumber.c_str(),
                    unit.c_str(), rc);
    return rc == 0 ? &own : nullptr;
}

}  // namespace pricing
