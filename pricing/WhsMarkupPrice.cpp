#include "pricing/WhsMarkupPrice.h"

#include <array>
#include <string>
#include <string_view>

#include "pricing/CostChoice.h"
#include "pricing/CustomerContext.h"
#include "pricing/Environment.h"
#include "pricing/ItemUnitSource.h"
#include "pricing/MatrixPrice.h"
#include "pricing/MethodCode.h"
#include "pricing/PriceRule.h"
#include "pricing/RequestText.h"
#include "tables/CItemDB.h"
#include "tables/CWhsMarkupDB.h"

namespace pricing {

namespace {

// Levels of the search key, broadest first.
enum CustomerLevel { kChainLevel, kChainGroupLevel, kCustomerLevel };
enum ItemLevel { kProductLineLevel, kItemGroupLevel, kCategoryLevel };

struct Party {
    std::string chain;     // 4
    std::string group;     // 8
    std::string customer;  // 6
};

// The 30-character value of lookup key 4 or 5, zero-terminated.
using SearchKeyText = std::array<char, CWhsMarkupDB::kLookupKeyLength + 1>;

// Puts the first width characters of text (upper-cased when upper) into
// key from offset on, blank-padded.
void Place(SearchKeyText& key, size_t offset, size_t width, std::string_view text, bool upper) {
    FixedText(text, width, upper).copy(key.data() + offset, width);
}

// The value of lookup key 4 or 5 for one customer level and one item level:
// chain 0-3, group 4-11, customer 12-17, product line 18-19, item group
// 20-22, category 23-27, the unit-class flag 'Y' at 28 and the weight flag
// at 29.
SearchKeyText SearchKey(ItemLevel itemLevel, CustomerLevel customerLevel, const Party& party,
                        const CItem& item, char weight) {
    SearchKeyText key;
    key.fill(' ');
    key.back() = '\0';
    switch (customerLevel) {
        case kChainGroupLevel:
            Place(key, 4, 8, party.group, false);
            [[fallthrough]];
        case kChainLevel:
            Place(key, 0, 4, party.chain, false);
            break;
        case kCustomerLevel:
            Place(key, 12, 6, party.customer, false);
            break;
    }
    switch (itemLevel) {
        case kProductLineLevel:
            Place(key, 18, 2, item.m_productLine.str(), true);
            break;
        case kItemGroupLevel:
            Place(key, 20, 3, item.m_groupCode.str(), true);
            break;
        case kCategoryLevel:
            Place(key, 23, 5, item.m_categoryCode.str(), true);
            break;
    }
    key[28] = 'Y';
    key[29] = weight;
    return key;
}

// The row that prices the item for the party (see WhsMarkupPrice). The
// search always runs through every level pair.
bool FindMarkupRow(CWhsMarkupDB& table, int keyNumber, const Party& party, const CItem& item,
                   CWhsMarkup& chosen, Trace* trace) {
    bool found = false;
    auto lookUp = [&](const SearchKeyText& key) {
        // chosen keeps the row found before when there is none with key.
        int rc = table.GetMarkup(keyNumber, key.data(), chosen);
        if (trace) trace->Note("markup key %d '%s': status %d", keyNumber, key.data(), rc);
        if (rc == 0) found = true;
    };
    for (ItemLevel i : {kCategoryLevel, kItemGroupLevel, kProductLineLevel}) {
        for (CustomerLevel j : {kCustomerLevel, kChainGroupLevel, kChainLevel}) {
            if (j == kChainLevel && IsBlank(party.chain)) continue;
            if (j == kChainGroupLevel && IsBlank(party.group)) continue;
            if (item.m_priceByWeight) lookUp(SearchKey(i, j, party, item, 'Y'));
            if (!found) lookUp(SearchKey(i, j, party, item, 'N'));
        }
    }
    return found;
}

// The cost a row prices from: a deviated cost in force wins; a row with the
// second-cost flag takes the item unit's alternate costs; otherwise the
// item unit's O, I (with freight when it is added) or, for any other
// letter, S cost. Held in single precision.
float MarkupCost(const SystemParameters& params, const CWhsMarkup& row, const CItemUnit& itemUnit,
                 const DeviatedCostData* devCost) {
    if (HasDeviatedCost(devCost))
        return static_cast<float>(DeviatedCost(*devCost, row.m_costLetter));
    if (row.m_secondCost) return row.m_costLetter == 'S' ? itemUnit.m_altCost2 : itemUnit.m_altCost;
    return static_cast<float>(ItemUnitCost(params, itemUnit, row.m_costLetter, "OIS", 'S'));
}

// The matrix price of the row's price code through MatrixPrice; false when
// it gives none.
bool RowMatrixPrice(const Environment& env, const CWhsMarkup& row,
                    const WhsMarkupPriceData& request, CItemUnit* itemUnit, const CItem& item,
                    DeviatedCostData* devCost, double& price, Trace* trace) {
    MatrixPriceData matrix{};
    PutField(matrix.itemNumber, FieldText(request.itemNumber));
    PutField(matrix.unit, FieldText(request.unit));
    PutField(matrix.priceCode, row.m_priceCode.str());
    matrix.altCost = item.m_matrixFlag ? 1 : 0;
    matrix.itemUnit = itemUnit;
    if (MatrixPrice(env, &matrix, devCost, trace) != 0 || matrix.found != 1) return false;
    price = matrix.price;
    return true;
}

}  // namespace

int WhsMarkupPrice(const Environment& env, WhsMarkupPriceData* request, DeviatedCostData* devCost) {
    return WhsMarkupPrice(env, request, devCost, nullptr);
}

int WhsMarkupPrice(const Environment& env, WhsMarkupPriceData* request, DeviatedCostData* devCost,
                   Trace* trace) {
    if (!request) return -1;
    request->found = 0;
    request->methodCode[0] = '\0';
    if (env.customer.m_seqCostPlus <= 0) {
        if (trace) trace->Note("no Cost Plus step in the working sequence");
        return 0;
    }
    if (!env.customer.m_bProductLineMarkup) {
        if (trace) trace->Note("no product line markup for the customer");
        return 0;
    }
    std::string itemNumber = FieldText(request->itemNumber);
    CItemUnit own;
    CItemUnit* itemUnit =
        ResolveItemUnit(request->itemUnit, itemNumber, FieldText(request->unit), own, trace);
    if (!itemUnit) return -1;

    CItemDB items;
    CItem item;
    int rc = items.Open();
    if (rc == 0) rc = items.GetPricingTerms(itemNumber.c_str(), item);
    if (trace) trace->Note("item '%s': status %d", itemNumber.c_str(), rc);
    if (rc != 0) return 0;
    CWhsMarkupDB markups;
    rc = markups.Open();
    if (rc != 0) {
        if (trace) trace->Note("WHSMRKUP.DB: status %d", rc);
        return 0;
    }

    Party party{FieldText(request->chainCode, true), FieldText(request->groupCode, true),
                FieldText(request->customerNumber, true)};
    int keyNumber = itemUnit->m_unitFlagC ? 5 : 4;
    CWhsMarkup row;
    if (!FindMarkupRow(markups, keyNumber, party, item, row, trace)) return 0;

    double v = row.m_markupValue;
    double price;
    std::string code;
    if (!IsBlank(row.m_priceCode.str()) &&
        RowMatrixPrice(env, row, *request, itemUnit, item, devCost, price, trace)) {
        code = std::string(kMatrixMarkupPrefix) + FixedText(row.m_priceCode.str(), 2);
        if (env.params.m_bEnableMatrixPlus && v != 0) price = MarkupPrice(price, v);
    } else {
        double cost = MarkupCost(env.params, row, *itemUnit, devCost);
        switch (row.m_methodLetter) {
            case 'C':
                code = kAmountMarkupCode;
                price = AmountPrice(cost, v);
                break;
            case 'M':
                code = kMarginMarkupCode;
                price = FlooredMarginPrice(cost, v);
                break;
            default:
                code = kPercentMarkupCode;
                price = MarkupPrice(cost, v);
        }
        if (trace)
            trace->Note("markup: cost %.4f, method '%c', value %.4f", cost, row.m_methodLetter, v);
    }
    request->found = 1;
    request->price = static_cast<float>(price);
    WriteMethodCode(request->methodCode, code, CodePadding::kBlanks);
    if (trace) trace->Note("markup price %.4f, code '%s'", price, code.c_str());
    return 0;
}

}  // namespace pricing
