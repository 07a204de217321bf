/*
 * Picks item unit costs and deviated costs by letter for the pricing methods.
 */
#include "pricing/CostChoice.h"

#include "pricing/Environment.h"

namespace pricing {

// A found value other than exactly 1 counts as no deviated cost.
bool HasDeviatedCost(const DeviatedCostData* devCost) { return devCost && devCost->found == 1; }

double ItemUnitCost(const SystemParameters& params, const CItemUnit& itemUnit, char letter,
                    std::string_view known, char otherwise) {
    // With known "I" and otherwise 'I', every letter becomes I, which ItemUnitCosts relies on.
    if (letter == '\0' || known.find(letter) == std::string_view::npos) letter = otherwise;
    switch (letter) {
        case 'O':
            return itemUnit.m_costO;
        case 'A':
            return itemUnit.m_costA;
        case 'I':
            return static_cast<double>(itemUnit.m_costI) +
                   (params.m_bAddFreight ? itemUnit.m_freight : 0.0);
        default:
            return itemUnit.m_salesCost;
    }
}

LineCosts ItemUnitCosts(const SystemParameters& params, const CItemUnit& itemUnit) {
    return {itemUnit.m_salesCost, itemUnit.m_costO, ItemUnitCost(params, itemUnit, 'I', "I", 'I')};
}

double DeviatedCost(const DeviatedCostData& devCost, char letter) {
    if (letter == 'O') return devCost.costO;
    if (letter == 'I') return devCost.costI;
    return devCost.costS;
}

}  // namespace pricing
