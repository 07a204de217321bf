/*
 * Prices an order line from a quote in MNPRICE.DB. QuotePrice resolves the item unit, takes the
 * request's deviated cost or fetches one, and takes the request's quote or finds one with
 * FindQuote. It then applies the quote's method letter to the cost. FindQuote tries the chain's
 * quote, then the chain and group's, then the customer's. Every return that gives no price returns
 * kNoQuote, and price is -1 unless the request is null.
 */
#include "pricing/QuotePrice.h"

#include <string>

#include "pricing/DeviatedCost.h"
#include "pricing/Environment.h"
#include "pricing/ItemUnitSource.h"
#include "pricing/MatrixColumn.h"
#include "pricing/MethodCode.h"
#include "pricing/PriceRule.h"
#include "pricing/RequestText.h"
#include "tables/CManualPriceDB.h"

namespace pricing {

namespace {

constexpr int kNoQuote = -1;

// The quote MNPRICE.DB holds for the request: the chain's, the chain and
// group's, then the customer's; without a chain only the customer's.
int FindQuote(const QuotePriceData& request, CManualPrice& quote, Trace* trace) {
    CManualPriceDB table;
    int rc = table.Open();
    if (rc != 0) {
        if (trace) trace->Note("MNPRICE.DB: status %d", rc);
        return rc;
    }
    std::string item = FieldText(request.itemNumber);
    std::string unit = FieldText(request.unit);
    std::string chain = FieldText(request.chainCode);
    std::string group = FieldText(request.groupCode);
    std::string customer = FieldText(request.customerNumber);
    // Blank keys the width of the chain (4), group (8) and customer (6) fields fill the key parts
    // that a lookup leaves out.
    const std::string noChain(4, ' '), noGroup(8, ' '), noCustomer(6, ' ');

    auto find = [&](const std::string& c, const std::string& g, const std::string& n) {
        int status = table.GetManualPrice(c.c_str(), g.c_str(), n.c_str(), item.c_str(),
                                          unit.c_str(), quote);
        if (trace)
            trace->Note("quote '%s' '%s' '%s' '%s' '%s': status %d", c.c_str(), g.c_str(),
                        n.c_str(), item.c_str(), unit.c_str(), status);
        return status;
    };
    // Without a chain only one lookup runs: the customer's quote.
    if (IsBlank(chain)) return find(noChain, noGroup, customer);
    rc = find(chain, noGroup, noCustomer);
    // The group lookup runs only when the chain's own quote is missing and a group is set; the
    // caller sees the last lookup's status.
    if (rc != 0 && !IsBlank(group)) rc = find(chain, group, noCustomer);
    if (rc != 0) rc = find(noChain, noGroup, customer);
    return rc;
}

}  // namespace

int QuotePrice(const Environment& env, QuotePriceData* request) {
    return QuotePrice(env, request, nullptr);
}

int QuotePrice(const Environment& env, QuotePriceData* request, Trace* trace) {
    if (!request) return kNoQuote;
    // Set first so that every early return leaves -1 as the price.
    request->price = -1;
    // A cost level of 0 or less turns quotes off altogether.
    if (env.params.m_costLevel <= 0) {
        if (trace) trace->Note("cost level %d: no quotes", env.params.m_costLevel);
        return kNoQuote;
    }
    std::string item = FieldText(request->itemNumber);
    std::string unit = FieldText(request->unit);
    CItemUnit ownUnit;
    CItemUnit* itemUnit = ResolveItemUnit(request->itemUnit, item, unit, ownUnit, trace);
    if (!itemUnit) return kNoQuote;

    DeviatedCostData ownDevCost{};
    const DeviatedCostData* devCost = request->devCost;
    // When the host sends no deviated cost, one is looked up for this customer, item and unit.
    if (!devCost) {
        PutField(ownDevCost.customerNumber, FieldText(request->customerNumber));
        PutField(ownDevCost.itemNumber, item);
        PutField(ownDevCost.unit, unit);
        GetDeviatedCostData(&ownDevCost, trace);
        devCost = &ownDevCost;
    }

    CManualPrice ownQuote;
    const CManualPrice* quote = request->manualPrice;
    if (!quote) {
        if (FindQuote(*request, ownQuote, trace) != 0) return kNoQuote;
        quote = &ownQuote;
    }
    if (quote->m_bNoQuote) {
        if (trace) trace->Note("quote retired (no-quote flag)");
        return kNoQuote;
    }

    // Written before the price is known; a matrix price code may replace it below. An "LM" return
    // still leaves this code written.
    WriteMethodCode(request->methodCode, env.params.m_bEditQuote ? kQuoteCode : kManualCode,
                    CodePadding::kBlanks);
    // The deviated S cost counts only when found is exactly 1; otherwise the item unit's sales
    // cost is used.
    float cost = devCost->found == 1 ? devCost->costS : itemUnit->m_salesCost;
    float v = quote->m_value;
    float price;
    switch (quote->m_methodLetter) {
        case 'M':
            // Cost 10 with margin 20 gives 10 / 0.8 = 12.5; a margin of 100 or more gives 10 /
            // 0.0001, about 100000.
            price = FlooredMarginPrice(cost, v);
            break;
        case 'C':
            price = AmountPrice(cost, v);
            break;
        case 'P':
            price = MarkupPrice(cost, v);
            break;
        case 'F':
            price = v;
            break;
        default: {
            const CString& priceCode = quote->m_priceCode;
            // Any other letter prices by the quote's price code, and a blank code leaves the price
            // at the cost.
            price = cost;
            if (IsBlank(priceCode.str())) break;
            // A price code starting with "LM" ends with no quote price, and price stays -1.
            if (priceCode.Left(2).str() == MethodPrefix(kLastMarginCode)) {
                if (trace)
                    trace->Note("price code '%s': last margin, no quote price", priceCode.c_str());
                return kNoQuote;
            }
            MatrixColumn column;
            // A missing matrix column leaves the price at the cost.
            if (!FindMatrixColumn(priceCode, itemUnit->m_matrixCode, column, trace)) break;
            // Single precision with kAsComputed, so a margin above 100 gives a negative price;
            // Cents rounds half up, 12.346 to 12.35.
            price = Cents(MatrixColumnPrice<float>(column.methodLetter, column.value, cost));
            // A quote that may not be edited reports the price code itself as the method code.
            if (!env.params.m_bEditQuote)
                WriteMethodCode(request->methodCode, priceCode.str(), CodePadding::kBlanks);
        }
    }
    request->price = price;
    if (trace)
        trace->Note("quote: method '%c', value %.4f, cost %.4f%s, price %.4f",
                    quote->m_methodLetter, v, cost, devCost->found == 1 ? " (deviated)" : "",
                    price);
    return 0;
}

}  // namespace pricing
