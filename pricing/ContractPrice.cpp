/*
 * Prices one contract request. The outputs are cleared, the item unit is resolved, and a cost is
 * chosen from the contract's letters or from a deviated cost. The contract's fixed price, method
 * letter or price code then turns that cost into a price and a method code. A failed matrix lookup
 * reaches the caller as found 0 with status 0, not as an error.
 */
#include "pricing/ContractPrice.h"

#include <cstring>
#include <optional>
#include <string>

#include "pricing/CostChoice.h"
#include "pricing/ItemUnitSource.h"
#include "pricing/MatrixColumn.h"
#include "pricing/MethodCode.h"
#include "pricing/PriceRule.h"
#include "pricing/RequestText.h"

namespace pricing {

namespace {

struct ContractResult {
    std::string code;
    double price;
};

// The cost a contract prices from. A deviated cost in force wins; otherwise
// the cost type decides whose costs the letter names: C the contract's own,
// F the item unit's alternate costs, any other type the item unit's costs.
double ContractCost(const SystemParameters& params, const CPriceContract& contract,
                    const CItemUnit& itemUnit, const DeviatedCostData* devCost) {
    char letter = contract.m_costLetter;
    // A deviated cost overrides the cost type entirely: with type C and letter O, a found deviated
    // cost returns its O cost, not the contract's.
    if (HasDeviatedCost(devCost)) return DeviatedCost(*devCost, letter);
    switch (contract.m_costType) {
        case 'C':
            if (letter == 'O') return contract.m_costO;
            if (letter == 'I') return contract.m_costI;
            return contract.m_cost;
        case 'F':
            if (letter == 'O') return itemUnit.m_costO;
            if (letter == 'S') return itemUnit.m_altCost2;
            return itemUnit.m_altCost;
        default:
            // Letters outside OIAS, and a zero letter, fall back to S, so any other type with
            // letter Z gives the sales cost.
            return ItemUnitCost(params, itemUnit, letter, "OIAS", 'S');
    }
}

// The matrix price of the contract's price code, rounded to cents; none when
// the code or the item unit's matrix record is missing.
std::optional<ContractResult> ContractMatrixPrice(const CPriceContract& contract,
                                                  const CItemUnit& itemUnit, double cost,
                                                  Trace* trace) {
    MatrixColumn column;
    if (!FindMatrixColumn(contract.m_priceCode, itemUnit.m_matrixCode, column, trace))
        return std::nullopt;
    // The column's method letter and value are applied to the chosen cost before it is rounded.
    double price = Cents(MatrixColumnPrice<double>(column.methodLetter, column.value, cost));
    return ContractResult{std::string(kContractPrefix) + FixedText(contract.m_priceCode.str(), 2),
                          price};
}

std::optional<ContractResult> PriceContract(const CPriceContract& contract,
                                            const CItemUnit& itemUnit, double cost, Trace* trace) {
    double value = contract.m_value;
    // The fixed price is checked first, so it wins over any method letter and ignores both cost
    // and value.
    if (contract.m_bFixedPrice)
        return ContractResult{std::string(kFixedContractCode), contract.m_fixedPrice};
    switch (contract.m_methodLetter) {
        case 'M':
            return ContractResult{std::string(kMarginContractCode),
                                  FlooredMarginPrice(cost, value)};
        case 'C':
            return ContractResult{std::string(kAmountContractCode), AmountPrice(cost, value)};
        case 'P':
            return ContractResult{std::string(kPercentContractCode), MarkupPrice(cost, value)};
        default:
            // Any other method letter prices from the matrix when a price code is set; a failed
            // lookup there gives no result rather than falling back to the contract value.
            if (!IsBlank(contract.m_priceCode.str()))
                return ContractMatrixPrice(contract, itemUnit, cost, trace);
            return ContractResult{std::string(kValueContractCode), value};
    }
}

}  // namespace

int ContractPrice(const Environment& env, ContractPriceData* request, DeviatedCostData* devCost) {
    return ContractPrice(env, request, devCost, nullptr);
}

int ContractPrice(const Environment& env, ContractPriceData* request, DeviatedCostData* devCost,
                  Trace* trace) {
    // A null request returns before anything is written; a null contract returns after the outputs
    // are cleared.
    if (!request) return -1;
    request->found = 0;
    request->ownCosts = 0;
    request->price = 0;
    request->cost = 0;
    request->costO = 0;
    request->costI = 0;
    std::memset(request->methodCode, 0, sizeof request->methodCode);
    const CPriceContract* contract = request->contract;
    if (!contract) return -1;

    CItemUnit own;
    CItemUnit* itemUnit = ResolveItemUnit(request->itemUnit, contract->m_itemCode.str(),
                                          contract->m_unit.str(), own, trace);
    if (!itemUnit) return -1;

    double cost = ContractCost(env.params, *contract, *itemUnit, devCost);
    if (trace)
        trace->Note("contract '%s': cost letter '%c', cost type '%c', cost %.4f%s",
                    contract->m_contractNumber.c_str(), contract->m_costLetter,
                    contract->m_costType, cost, HasDeviatedCost(devCost) ? " (deviated)" : "");
    std::optional<ContractResult> result = PriceContract(*contract, *itemUnit, cost, trace);
    // No price is not an error: the status is 0, and found keeps the 0 set by the clearing above.
    if (!result) {
        if (trace) trace->Note("contract gives no price");
        return 0;
    }
    request->found = 1;
    request->price = static_cast<float>(result->price);
    WriteMethodCode(request->methodCode, result->code, CodePadding::kBlanks);
    // The own costs come from the contract even when a deviated cost was used for the price.
    if (contract->m_costType == 'C') {
        request->ownCosts = 1;
        request->cost = contract->m_cost;
        request->costO = contract->m_costO;
        request->costI = contract->m_costI;
    }
    if (trace) trace->Note("contract price %.4f, code '%s'", result->price, result->code.c_str());
    return 0;
}

}  // namespace pricing
