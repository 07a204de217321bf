// The custom pricing programs an installation or a customer's pricing
// sequence may name for the Custom step: the bid-price program, which adds a
// fixed amount by cost bracket, and produce pricing, which takes the item
// unit's price at the level the customer's price column names.
#ifndef TARVEL_PRICING_CUSTOMPROGRAMS_H
#define TARVEL_PRICING_CUSTOMPROGRAMS_H

#include <optional>

#include "pricing/SystemParameters.h"
#include "pricing/Trace.h"
#include "tarvel/tarvel.h"

class CCustomer;

namespace pricing {

// Program names as the pricing sequence holds them (upper case, compared
// exactly).
inline constexpr const char* kBidPriceProgram = "DP_BIDPRI.P";
inline constexpr const char* kProduceProgram = "KA_PRICE.P";

// The bid price of cost: the first bracket whose limit is 0 or at least
// cost x divisor gives the amount add, and the price is cost + add /
// divisor. Brackets (limit, add): (10, 0.60), (15, 0.70), (20, 0.85),
// (30, 0.99), (40, 1.20), (50, 1.45), (60, 1.75), (0, 1.90): the last one
// takes every cost above 60, so there is always a price. divisor is the
// item unit's weight for items priced by weight, else 1; a divisor that is
// not above 0 counts as 1. Not rounded.
double BidPrice(double cost, double divisor);

// The cost the bid-price program works from: the deviated I cost when a
// deviated cost is in force; else the alternate cost when altCost is set;
// else the I cost (with the freight amount when freight is added to cost).
double BidPriceCost(const SystemParameters& params, const CItemUnit& itemUnit,
                    const DeviatedCostData* devCost, bool altCost);

// The customer's price column letter: '1' to '4' name the item unit's price
// levels 1 to 4 for produce pricing; any other letter means level 1.
char PriceColumnLetter(const CCustomer& customer);

// The produce price of the item unit for the customer (six characters,
// blank-padded): its price at the level of the customer's price column.
// None when CUST.DB cannot be opened or holds no such customer, or when that
// price is not above 0. Not rounded.
std::optional<double> ProducePrice(const CItemUnit& itemUnit, const char* customerNumber,
                                   Trace* trace);

}  // namespace pricing

#endif
