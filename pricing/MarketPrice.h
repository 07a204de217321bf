// The market price of an order line: the item unit's price at the market
// level that the customer's price code names (PRICECD.DB). The default price
// sequence's Market Cost step and the price selection dialog's Market Cost
// candidate both take it from here.
#ifndef TARVEL_PRICING_MARKETPRICE_H
#define TARVEL_PRICING_MARKETPRICE_H

#include "tables/CPriceCodeDB.h"
#include "tarvel/tarvel.h"

namespace pricing {

// The item unit's ten price levels are numbered 0 to 9.
inline constexpr int kPriceLevels = 10;

// The price level of the customer's price code: its market level less one
// (market levels 1 to 10 name levels 0 to 9; 0 gives -1, which names none);
// level 0 when the code was not found (null).
int MarketLevel(const CPriceCode* customerCode);

// True when level names one of the item unit's prices.
bool IsPriceLevel(int level);

// The item unit's price at level; 0 when level names none.
double MarketPrice(const CItemUnit& itemUnit, int level);

}  // namespace pricing

#endif
