/*
 * Prices an item unit by the pricing matrix. MatrixPrice resolves the item unit, finds the column
 * for the request's price code, takes a cost from MatrixCost, applies the column's method letter
 * and rounds. One MatrixCost maps a cost letter onto given costs; the other first picks those
 * costs from a deviated cost, the alternate cost or the item unit.
 */
#include "pricing/MatrixPrice.h"

#include "pricing/CostChoice.h"
#include "pricing/CustomerContext.h"
#include "pricing/ItemUnitSource.h"
#include "pricing/MatrixColumn.h"
#include "pricing/PriceRule.h"
#include "pricing/RequestText.h"
#include "pricing/Round.h"

namespace pricing {

double MatrixCost(char costLetter, const LineCosts& costs, double costA) {
    switch (costLetter) {
        case 'O':
            return costs.o;
        case 'I':
            return costs.i;
        case 'A':
            return costA;
        default:
            return costs.s;
    }
}

double MatrixCost(const SystemParameters& params, const CItemUnit& itemUnit, char costLetter,
                  const DeviatedCostData* devCost, bool altCost) {
    if (HasDeviatedCost(devCost))
        return MatrixCost(costLetter, {devCost->costS, devCost->costO, devCost->costI},
                          itemUnit.m_costA);
    if (altCost) return itemUnit.m_altCost;
    return MatrixCost(costLetter, ItemUnitCosts(params, itemUnit), itemUnit.m_costA);
}

int MatrixPrice(const Environment& env, MatrixPriceData* request, DeviatedCostData* devCost) {
    return MatrixPrice(env, request, devCost, nullptr);
}

int MatrixPrice(const Environment& env, MatrixPriceData* request, DeviatedCostData* devCost,
                Trace* trace) {
    if (!request) return -1;
    if (env.customer.m_seqMatrix <= 0) {
        if (trace) trace->Note("no Matrix step in the working sequence");
        return 0;
    }
    // Cleared only past the sequence check, so without a Matrix step the host's found flag stays
    // as it was.
    request->found = 0;
    CItemUnit own;
    CItemUnit* itemUnit = ResolveItemUnit(request->itemUnit, FieldText(request->itemNumber),
                                          FieldText(request->unit), own, trace);
    if (!itemUnit) return -1;

    std::string priceCode = FieldText(request->priceCode);
    MatrixColumn column;
    // A missing column is no error: the return stays 0 with found left at 0.
    if (!FindMatrixColumn(priceCode.c_str(), itemUnit->m_matrixCode, column, trace)) return 0;

    double cost =
        MatrixCost(env.params, *itemUnit, column.costLetter, devCost, request->altCost != 0);
    double price = MatrixColumnPrice<double>(column.methodLetter, column.value, cost);
    if (trace)
        trace->Note("matrix: cost %.4f, method '%c', value %.4f, price %.4f", cost,
                    column.methodLetter, column.value, price);
    Round(itemUnit, &price, trace);
    request->price = static_cast<float>(price);
    request->found = 1;
    return 0;
}

}  // namespace pricing
