/*
 * Builds one PriceCandidates record for a line, and each helper fills in one method's
 * availability, price and code. FindPriceCandidates first marks Manual, One Time Deal, Matrix and
 * No Charge available and sets their fixed codes. It then reads the deviated cost, the last-margin
 * permission, the price codes, the item unit and its matrix record, and after that calls the
 * helpers. Order matters: MarketCost needs the price codes and item unit already loaded, and
 * PriceContract and CostPlus pass on the devCost read beforehand. A table that cannot be opened,
 * or a record that is missing, leaves its method unavailable.
 */
#include "dialogs/PriceCandidates.h"

#include <optional>

#include "pricing/ContractPrice.h"
#include "pricing/CostChoice.h"
#include "pricing/CustomPrograms.h"
#include "pricing/CustomerContext.h"
#include "pricing/CustomerMarkup.h"
#include "pricing/DefaultPrice.h"
#include "pricing/DeviatedCost.h"
#include "pricing/ItemPricingFlags.h"
#include "pricing/MarketPrice.h"
#include "pricing/MatrixColumn.h"
#include "pricing/MatrixPrice.h"
#include "pricing/MethodCode.h"
#include "pricing/PriceRule.h"
#include "pricing/QuotePrice.h"
#include "pricing/RequestText.h"
#include "pricing/Round.h"
#include "pricing/SpecialPrice.h"
#include "pricing/WhsMarkupPrice.h"
#include "tables/CItemUnitDB.h"
#include "tables/CPriceContractDB.h"
#include "tables/CPurchContractDB.h"

using namespace dialogs;
using pricing::PutField;

namespace {

// The customer the candidates are for, as the pricing context holds it.
struct Customer {
    std::string number;  // 6
    std::string chain;   // 4
    std::string group;   // 8
};

// Takes the three identifying codes from env.customer at fixed widths 6, 4 and 8, the form every
// lookup below passes them in.
Customer ContextCustomer(const pricing::Environment& env) {
    const pricing::CustomerPricingContext& c = env.customer;
    return {pricing::FixedText(c.m_customerNumber.str(), 6, true),
            pricing::FixedText(c.m_chainCode.str(), 4, true),
            pricing::FixedText(c.m_groupCode.str(), 8, true)};
}

// Every price code in code order.
std::vector<CPriceCode> ReadPriceCodes() {
    std::vector<CPriceCode> codes;
    CPriceCodeDB table;
    // A table that cannot be opened yields an empty list, so MarketCost finds no customer code and
    // the dialog's code box stays empty.
    if (table.Open() != 0) return codes;
    CPriceCode code;
    for (int rc = table.GetFirstPriceCode(code); rc == 0; rc = table.GetNextPriceCode(code))
        codes.push_back(code);
    return codes;
}

// The Market Cost candidate: the item unit's price at the market level of the
// customer's price code (none for a code whose level names no price of the
// unit).
void MarketCost(PriceCandidates& c) {
    const CPriceCode* customerCode = nullptr;
    // If the same code appears more than once, the last match wins.
    for (const CPriceCode& code : c.priceCodes)
        if (pricing::FixedText(code.m_priceCode.str(), 4) == c.customerPriceCode)
            customerCode = &code;
    int level = pricing::MarketLevel(customerCode);
    // When the level names no price, the method stays unavailable and keeps an empty code.
    if (!pricing::IsPriceLevel(level)) return;
    c.price[kMarketCost] = pricing::MarketPrice(c.itemUnit, level);
    // A market price of 0 or less leaves the method unavailable, yet its price and code are still
    // filled in.
    c.available[kMarketCost] = c.price[kMarketCost] > 0;
    c.code[kMarketCost] = pricing::MarketCode(level);
}

void PriceContract(const pricing::Environment& env, PriceCandidates& c, const PriceLine& line,
                   const Customer& customer, CItemUnit* itemUnit) {
    CPriceContractDB table;
    CPriceContract contract;
    if (table.Open() != 0 ||
        table.FindContract(customer.chain.c_str(), customer.group.c_str(), customer.number.c_str(),
                           line.itemNumber.c_str(), line.unit.c_str(), contract) != 0)
        return;
    ContractPriceData data{};
    data.itemUnit = itemUnit;
    data.contract = &contract;
    // A non-zero return and a found flag other than 1 both leave Price Contract unavailable.
    if (pricing::ContractPrice(env, &data, &c.devCost, nullptr) != 0 || data.found != 1) return;
    c.available[kPriceContract] = true;
    c.price[kPriceContract] = data.price;
    c.code[kPriceContract] = pricing::MethodCodeText(data.methodCode);
    // Without ownCosts, contractCosts keeps its default.
    if (data.ownCosts) c.contractCosts = {data.cost, data.costO, data.costI};
}

void PurchaseContract(PriceCandidates& c, const PriceLine& line, const Customer& customer) {
    CPurchContractDB table;
    CPurchContract contract;
    if (table.Open() != 0 ||
        table.FindContract(customer.chain.c_str(), customer.number.c_str(), line.itemNumber.c_str(),
                           line.unit.c_str(), contract) != 0)
        return;
    // The contract's price is recorded even when its remaining quantity is used up, but the method
    // is then unavailable. Its code was set in FindPriceCandidates.
    c.available[kPurchaseContract] = contract.m_remainingQuantity > 0;
    c.price[kPurchaseContract] = contract.m_contractPrice;
}

// The default price of the line without a final selection, for a special
// that gives only a deal. None when the line cannot be priced.
std::optional<DefaultPriceData> DefaultPriceOfLine(const pricing::Environment& env,
                                                   const PriceLine& line,
                                                   const Customer& customer) {
    DefaultPriceData data{};
    PutField(data.customerNumber, customer.number);
    PutField(data.itemNumber, line.itemNumber);
    PutField(data.unit, line.unit);
    PutField(data.lastPriceCode, "");
    data.lastPrice = static_cast<float>(line.lastPrice);
    data.lastCost = static_cast<float>(line.lastCost);
    data.lineCost = static_cast<float>(line.costS);
    data.lineCostO = static_cast<float>(line.costO);
    data.lineCostI = static_cast<float>(line.costI);
    // Starts at -1 so that a value of 0 or more afterwards shows that some method priced the line.
    data.sequencePrice = -1;
    // Any final price but -1 keeps the final selection from running.
    data.finalPrice = line.price == -1 ? 0.0f : static_cast<float>(line.price);
    if (pricing::DefaultPrice(env, &data, nullptr) != 0) return std::nullopt;
    return data;
}

void Special(const pricing::Environment& env, PriceCandidates& c, const PriceLine& line,
             const Customer& customer) {
    SpecialPriceData data{};
    PutField(data.itemNumber, line.itemNumber);
    PutField(data.unit, line.unit);
    PutField(data.chainCode, customer.chain);
    PutField(data.groupCode, "");
    PutField(data.customerNumber, customer.number);
    data.includeRestricted = 1;
    pricing::CalcSpecialPrice(&data, nullptr);
    // The code is set whether or not a special or deal turns up.
    c.code[kSpecial] = data.restricted ? pricing::kRestrictedSpecialCode : pricing::kSpecialCode;
    if (data.specialFound == 1) {
        c.available[kSpecial] = true;
        c.price[kSpecial] = data.specialPrice;
        return;
    }
    // With neither a special nor a deal, Special stays unavailable at price 0.
    if (data.dealFound != 1) return;
    std::optional<DefaultPriceData> priced = DefaultPriceOfLine(env, line, customer);
    if (!priced) return;
    if (data.restricted) {
        // A line that no method prices has no price to take the deal from.
        c.available[kSpecial] = priced->sequencePrice >= 0;
        // For a restricted deal, a sequence price of 10.00 with a deal of 1.50 gives 8.50.
        c.price[kSpecial] = priced->sequencePrice - data.dealAmount;
    } else {
        c.available[kSpecial] = priced->specialFlag == 1 && priced->sequencePrice >= 0;
        c.price[kSpecial] = priced->specialPrice;
    }
    // An unavailable Special is reset to 0, so a negative sequence price minus a deal is never
    // kept.
    if (!c.available[kSpecial]) c.price[kSpecial] = 0;
}

void Quote(const pricing::Environment& env, PriceCandidates& c, const PriceLine& line,
           const Customer& customer, CItemUnit* itemUnit) {
    QuotePriceData data{};
    PutField(data.itemNumber, line.itemNumber);
    PutField(data.unit, line.unit);
    PutField(data.customerNumber, customer.number);
    PutField(data.chainCode, customer.chain);
    PutField(data.groupCode, customer.group);
    data.itemUnit = itemUnit;
    // Only a return of -1 means no quote; any other return takes the quote's price and code.
    if (pricing::QuotePrice(env, &data, nullptr) == -1) return;
    c.available[kQuote] = true;
    c.price[kQuote] = data.price;
    c.code[kQuote] = pricing::MethodCodeText(data.methodCode);
}

void CostPlus(const pricing::Environment& env, PriceCandidates& c, const PriceLine& line,
              const Customer& customer, CItemUnit* itemUnit) {
    WhsMarkupPriceData data{};
    PutField(data.itemNumber, line.itemNumber);
    PutField(data.unit, line.unit);
    PutField(data.chainCode, customer.chain);
    PutField(data.groupCode, customer.group);
    PutField(data.customerNumber, customer.number);
    data.itemUnit = itemUnit;
    // The return value is not used; only found decides whether the warehouse markup priced the
    // line.
    pricing::WhsMarkupPrice(env, &data, &c.devCost, nullptr);
    if (data.found == 1) {
        c.available[kCostPlus] = true;
        c.price[kCostPlus] = data.price;
        c.code[kCostPlus] = pricing::MethodCodeText(data.methodCode);
    } else if (env.customer.m_bMarkupOn) {
        // The customer's (or its chain's) own markup over the line's costs as
        // they are; a margin of 100 or more stands at 99 for this price only.
        double cost = pricing::CustomerMarkupCost(env.customer.m_markupCostLetter,
                                                  {line.costS, line.costO, line.costI});
        c.available[kCostPlus] = true;
        c.price[kCostPlus] = pricing::CustomerMarkupPrice(
            env.customer, cost, c.itemUnit, {.keepMarginCap = false, .centsBeforeRounding = true},
            nullptr);
        c.code[kCostPlus] = pricing::kCustomerMarkupCode;
    }
}

void Produce(const pricing::Environment& env, PriceCandidates& c, const Customer& customer) {
    // Produce is considered only when the customer's custom program matches kProduceProgram;
    // otherwise it stays unavailable with no button.
    c.produceProgram = env.customer.m_strCustomProgram == pricing::kProduceProgram;
    if (!c.produceProgram) return;
    std::optional<double> price =
        pricing::ProducePrice(c.itemUnit, customer.number.c_str(), nullptr);
    // Without a produce price the method is unavailable and its price is 0.
    c.available[kProduce] = price.has_value();
    c.price[kProduce] = price.value_or(0);
}

}  // namespace

double PriceCandidates::MatrixPrice(const CPriceCode& priceCode,
                                    const pricing::LineCosts& costs) const {
    // No value and blank letters: the S cost as it is.
    pricing::MatrixColumn column;
    // If the column cannot be read, the record's own cost letter is used. Without a matrix record
    // the column keeps its defaults, so the S cost passes through unchanged.
    if (hasMatrix && !pricing::ReadMatrixColumn(matrix, priceCode.m_matrixColumn, column))
        column.costLetter = matrix.m_costLetter;
    double cost = pricing::MatrixCost(column.costLetter, costs, itemUnit.m_costA);
    double result = pricing::MatrixColumnPrice<double>(column.methodLetter, column.value, cost,
                                                       pricing::HighMatrixMargin::kZero);
    // The item unit's rounding rule applies; an empty item unit has none.
    pricing::Round(&itemUnit, &result, nullptr);
    return result;
}

PriceCandidates FindPriceCandidates(const pricing::Environment& env, const PriceLine& line) {
    PriceCandidates c;
    Customer customer = ContextCustomer(env);
    c.customerPriceCode = pricing::FixedText(env.customer.m_priceCode.str(), 4, true);
    // These four are available whatever the tables hold.
    for (Method always : {kManual, kOneTimeDeal, kMatrix, kNoCharge}) c.available[always] = true;
    c.code[kManual] = pricing::kManualCode;
    c.code[kOneTimeDeal] = pricing::kOneTimeDealCode;
    c.code[kPurchaseContract] = pricing::kPurchaseContractCode;
    c.code[kLastMargin] = pricing::kLastMarginCode;
    c.code[kProduce] = pricing::kCustomCode;
    c.code[kNoCharge] = pricing::kNoChargeCode;

    PutField(c.devCost.customerNumber, customer.number);
    PutField(c.devCost.itemNumber, line.itemNumber);
    PutField(c.devCost.unit, line.unit);
    pricing::GetDeviatedCostData(&c.devCost, nullptr);
    // found is cleared unless HasDeviatedCost confirms a deviated cost, so later readers need to
    // check found only.
    if (!pricing::HasDeviatedCost(&c.devCost)) c.devCost.found = 0;

    // Last Margin needs both the line's request and the item's lastMarginAllowed flag.
    c.available[kLastMargin] =
        line.lastMarginRequest &&
        pricing::ReadItemPricingFlags(line.itemNumber.c_str()).lastMarginAllowed;

    c.priceCodes = ReadPriceCodes();
    CItemUnit* itemUnit = nullptr;
    {
        // The item unit table lives only in this block. If its record is not read, itemUnit stays
        // null and the helpers receive null.
        CItemUnitDB units;
        if (units.Open() == 0 &&
            units.GetItemUnit(c.itemUnit, line.itemNumber.c_str(), line.unit.c_str()) == 0)
            itemUnit = &c.itemUnit;
    }
    if (itemUnit) {
        CPricingDB matrices;
        // The matrix record is read only for an item unit that was found; otherwise hasMatrix
        // stays false.
        c.hasMatrix =
            matrices.Open() == 0 && matrices.GetPricing(c.itemUnit.m_matrixCode, c.matrix) == 0;
    }
    // Runs after the price codes and item unit are loaded, since it looks up the customer's code
    // and the unit's market prices.
    MarketCost(c);

    PriceContract(env, c, line, customer, itemUnit);
    PurchaseContract(c, line, customer);
    Special(env, c, line, customer);
    Quote(env, c, line, customer, itemUnit);
    CostPlus(env, c, line, customer, itemUnit);
    Produce(env, c, customer);
    return c;
}
