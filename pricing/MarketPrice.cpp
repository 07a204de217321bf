/*
 * Maps a customer's price code to one of the item unit's ten level prices; a level outside 0 to 9
 * prices at 0.
 */
#include "pricing/MarketPrice.h"

namespace pricing {

int MarketLevel(const CPriceCode* customerCode) {
    return customerCode ? customerCode->m_marketLevel - 1 : 0;
}

bool IsPriceLevel(int level) { return level >= 0 && level < kPriceLevels; }

double MarketPrice(const CItemUnit& itemUnit, int level) {
    return IsPriceLevel(level) ? itemUnit.m_levelPrice[level] : 0.0;
}

}  // namespace pricing
