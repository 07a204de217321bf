// Last Margin: the price that keeps the margin of the customer's last sale of
// an item unit when the cost has risen since. The default price sequence's
// Last Margin step and the price selection dialog's Last Margin candidate
// both price by it, each with its own costs.
#ifndef TARVEL_PRICING_LASTMARGINPRICE_H
#define TARVEL_PRICING_LASTMARGINPRICE_H

namespace pricing {

// The customer's last sale of the item unit.
struct LastSale {
    double price = 0;      // its selling price
    double cost = 0;       // the cost at the sale
    double marginPct = 0;  // its margin, in percent
};

// True when the cost rose since sale (its cost lies below currentCost) and
// the sale had a price above 0.
bool CostRoseSince(const LastSale& sale, double currentCost);

// When the cost rose since sale: marginCost at the sale's margin, marginCost
// / (1 - margin / 100), or 0 for a margin of 100 or more; cut to whole cents
// when wholeCents is set. Otherwise the sale's price.
double LastMarginPrice(const LastSale& sale, double currentCost, double marginCost,
                       bool wholeCents);

}  // namespace pricing

#endif
