/*
 * Prices at the last sale's margin when the cost has risen since that sale, else at the last
 * price.
 */
#include "pricing/LastMarginPrice.h"

#include "pricing/PriceRule.h"

namespace pricing {

bool CostRoseSince(const LastSale& sale, double currentCost) {
    return sale.cost < currentCost && sale.price > 0;
}

double LastMarginPrice(const LastSale& sale, double currentCost, double marginCost,
                       bool wholeCents) {
    if (!CostRoseSince(sale, currentCost)) return sale.price;
    // A margin of 100 or more gives 0; margin 25 on cost 75 gives 100.
    if (sale.marginPct >= 100) return 0;
    double price = marginCost / (1 - sale.marginPct / 100);
    return wholeCents ? Cents(price) : price;
}

}  // namespace pricing
