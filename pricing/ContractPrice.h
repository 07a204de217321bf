// Contract pricing: the price that a price contract (CPriceContract) gives
// for an item unit, and the method code that says how it was reached.
#ifndef TARVEL_PRICING_CONTRACTPRICE_H
#define TARVEL_PRICING_CONTRACTPRICE_H

#include "pricing/Environment.h"
#include "pricing/PricingEntryPoints.h"
#include "pricing/Trace.h"

namespace pricing {

// Clears the outputs (found, own costs, price and the three costs 0, method
// code empty), then prices request->contract for the item unit (the
// request's, else the contract's item code and unit read from ITEMUNIT.DB)
// from the cost the contract's letters choose (a deviated cost in force
// replaces it). A price sets found = 1, the price and the method code
// ("PC1 ", "PC^ ", "PC+ ", "PC% ", "PC" and two letters of the price code
// for a matrix price rounded to cents, "PC  " for the contract value); a
// contract with its own costs (cost type C) also sets own costs = 1 and
// copies them. A matrix price whose price code or matrix record is missing
// gives no price (found 0). Nothing is rounded by rule.
// Returns 0; -1 when the item unit had to be read and was not found, or the
// request or its contract is null.
int ContractPrice(const Environment& env, ContractPriceData* request, DeviatedCostData* devCost,
                  Trace* trace);

}  // namespace pricing

#endif
