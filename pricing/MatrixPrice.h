// Matrix pricing: the price of an item unit from the pricing matrix. A price
// code chooses the column (its value and method letter), the item unit's
// matrix code the row (its cost letter).
#ifndef TARVEL_PRICING_MATRIXPRICE_H
#define TARVEL_PRICING_MATRIXPRICE_H

#include "pricing/CostChoice.h"
#include "pricing/Environment.h"
#include "pricing/PricingEntryPoints.h"
#include "pricing/Trace.h"

namespace pricing {

// The cost a matrix row's cost letter names among costs: O the O cost, I the
// I cost, A costA, any other letter the S cost. The price selection dialog
// takes the line's costs and the item unit's A cost.
double MatrixCost(char costLetter, const LineCosts& costs, double costA);

// The cost a matrix row's cost letter names for MatrixPrice and the default
// price sequence. With a deviated cost in force: O, I, any other letter the
// deviated O, I, S cost, but A the item unit's A cost. Without: the alternate
// cost when altCost is set, else the item unit's O, A, I (with freight when
// it is added to cost) or, for any other letter, S cost.
double MatrixCost(const SystemParameters& params, const CItemUnit& itemUnit, char costLetter,
                  const DeviatedCostData* devCost, bool altCost);

// When the working sequence has no Matrix step (position 0 or less), returns
// 0 and leaves the request alone. Otherwise clears found and prices the item
// unit (the request's, else the one read from ITEMUNIT.DB) by the request's
// price code: the column's method letter applied to the row's cost (C the
// value added; M a margin, 0 when the value is exactly 100; any other a
// markup), rounded by the item unit's rounding rule; found = 1 and the
// price stored. A missing price code, matrix record or table, or a code
// whose column lies outside 1 to 20, leaves found 0.
// Returns 0; -1 when the item unit had to be read and was not found, or the
// request is null.
int MatrixPrice(const Environment& env, MatrixPriceData* request, DeviatedCostData* devCost,
                Trace* trace);

}  // namespace pricing

#endif
