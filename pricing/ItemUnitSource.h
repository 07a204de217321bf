// The item unit a request prices: the caller's own record when the request
// carries one, else the record read from ITEMUNIT.DB.
#ifndef TARVEL_PRICING_ITEMUNITSOURCE_H
#define TARVEL_PRICING_ITEMUNITSOURCE_H

#include <string>

#include "pricing/Trace.h"
#include "tarvel/tarvel.h"

namespace pricing {

// given when not null; otherwise reads the unit of itemNumber and unit into
// own and returns &own. Null when it had to be read and ITEMUNIT.DB cannot
// be opened or holds no such unit.
CItemUnit* ResolveItemUnit(CItemUnit* given, const std::string& itemNumber, const std::string& unit,
                           CItemUnit& own, Trace* trace);

}  // namespace pricing

#endif
