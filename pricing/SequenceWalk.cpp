/*
 * Walks a customer's working pricing sequence for one line and stops at the first method that
 * yields a price. WorkingSteps turns the context's position fields into an ordered step list.
 * WalkSequence clears the request's flags, then hands each step to RunMethod, which dispatches to
 * one step function per method. Every step reads the shared LineValues and returns an empty
 * Outcome to pass, or a price, method code and trace words. Steps may write flags, the deal amount
 * and line costs back into the request even when a later step yields, so the walk's order matters.
 */
#include "pricing/SequenceWalk.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "pricing/ContractPrice.h"
#include "pricing/CostChoice.h"
#include "pricing/CustomPrograms.h"
#include "pricing/CustomerMarkup.h"
#include "pricing/Environment.h"
#include "pricing/IndentTrace.h"
#include "pricing/LastMarginPrice.h"
#include "pricing/MatrixPrice.h"
#include "pricing/MethodCode.h"
#include "pricing/PriceRule.h"
#include "pricing/RequestText.h"
#include "pricing/Round.h"
#include "pricing/SpecialPrice.h"
#include "pricing/WhsMarkupPrice.h"
#include "tables/CPriceContractDB.h"
#include "tables/CPurchContractDB.h"

namespace pricing {

namespace {

// A price a method yields, its code and, when the walk is traced, how it
// was reached, in words.
struct Yield {
    double price;
    std::string code;
    // Left empty when the walk is untraced; only WalkSequence joins it into its own words.
    std::string how;
};
using Outcome = std::optional<Yield>;

// text without its trailing blanks.
std::string Trimmed(const CString& text) {
    std::string s = text.str();
    // An all-blank text gives npos, and npos + 1 wraps to 0, so the whole string is erased and ""
    // comes back.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// text, when the walk is traced: untraced calls build no words.
std::string Words(Trace* trace, std::string_view text) {
    // A step passes this instead of a literal, so untraced calls never build words.
    return trace ? std::string(text) : std::string();
}

// The texts every lookup of the walk keys on.
struct LineKeys {
    std::string item;      // 12
    std::string unit;      // 3
    std::string customer;  // 6, upper case
};

LineKeys KeysOf(const DefaultPriceData& request) {
    // All three keys are upper-cased and blank-padded to their field width less one, so lookups
    // compare fixed-width keys.
    return {FieldText(request.itemNumber, true), FieldText(request.unit, true),
            FieldText(request.customerNumber, true)};
}

// Finds a price contract by chain, group, customer, item and unit; an unopened table or a missing
// contract passes the step.
Outcome PriceContractStep(LineValues& line, Trace* trace) {
    const CustomerPricingContext& c = line.env.customer;
    LineKeys keys = KeysOf(line.request);
    CPriceContractDB table;
    CPriceContract contract;
    int rc = table.Open();
    if (rc == 0)
        rc = table.FindContract(c.m_chainCode, c.m_groupCode, keys.customer.c_str(),
                                keys.item.c_str(), keys.unit.c_str(), contract);
    Note(trace, "price contract for chain '%s' group '%s' customer '%s': status %d",
         c.m_chainCode.c_str(), c.m_groupCode.c_str(), keys.customer.c_str(), rc);
    if (rc != 0) return std::nullopt;

    // Value-initialised, so found, ownCosts and the costs start at 0 and only ContractPrice sets
    // them.
    ContractPriceData data{};
    data.itemUnit = &line.itemUnit;
    data.contract = &contract;
    // A contract that exists still passes when ContractPrice fails or does not report found 1.
    if (ContractPrice(line.env, &data, &line.devCost, trace) != 0 || data.found != 1)
        return std::nullopt;
    DefaultPriceData& request = line.request;
    request.contractFlag = 1;
    if (data.ownCosts) {
        // Only costs above 0 replace line costs; a contract cost of 0 leaves the request's line
        // cost as it was.
        if (data.costI > 0) request.lineCostI = data.costI;
        if (data.costO > 0) request.lineCostO = data.costO;
        if (data.cost > 0) request.lineCost = data.cost;
    }
    return Yield{data.price, MethodCodeText(data.methodCode),
                 trace ? "contract " + Trimmed(contract.m_contractNumber) : ""};
}

// Unlike the price contract, this lookup is keyed without the customer group.
Outcome PurchaseContractStep(LineValues& line, Trace* trace) {
    LineKeys keys = KeysOf(line.request);
    CPurchContractDB table;
    CPurchContract contract;
    int rc = table.Open();
    if (rc == 0)
        rc = table.FindContract(line.env.customer.m_chainCode, keys.customer.c_str(),
                                keys.item.c_str(), keys.unit.c_str(), contract);
    Note(trace, "purchase contract for chain '%s' customer '%s': status %d",
         line.env.customer.m_chainCode.c_str(), keys.customer.c_str(), rc);
    if (rc != 0) return std::nullopt;
    Note(trace, "contract '%s': remaining quantity %.2f, price %.4f",
         contract.m_contractNumber.c_str(), contract.m_remainingQuantity, contract.m_contractPrice);
    // Written as a negation so that a remaining quantity of 0, below 0 or NaN all pass the step.
    if (!(contract.m_remainingQuantity > 0)) return std::nullopt;
    line.request.contractFlag = 1;
    return Yield{contract.m_contractPrice, std::string(kPurchaseContractCode),
                 trace ? "contract " + Trimmed(contract.m_contractNumber) : ""};
}

Outcome CostPlusStep(LineValues& line, Trace* trace) {
    CustomerPricingContext& c = line.env.customer;
    DefaultPriceData& request = line.request;
    WhsMarkupPriceData data{};
    // Item and unit go in as typed while the customer is upper-cased; chain and group go in as the
    // context holds them.
    PutField(data.itemNumber, FieldText(request.itemNumber));
    PutField(data.unit, FieldText(request.unit));
    PutField(data.chainCode, c.m_chainCode.str());
    PutField(data.groupCode, c.m_groupCode.str());
    PutField(data.customerNumber, FieldText(request.customerNumber, true));
    data.itemUnit = &line.itemUnit;
    // The return value is not read; only found 1 counts as a product line markup price.
    WhsMarkupPrice(line.env, &data, &line.devCost, trace);
    if (data.found == 1)
        return Yield{data.price, MethodCodeText(data.methodCode),
                     Words(trace, "product line markup")};
    // Without a product line markup, the customer's or chain's markup is the fallback, and only
    // when the context turns it on.
    if (!c.m_bMarkupOn) {
        Note(trace, "no markup for the customer or its chain");
        return std::nullopt;
    }

    double cost =
        CustomerMarkupCost(line.env.params, c.m_markupCostLetter, line.itemUnit, line.devCost);
    // A margin of 100 or more stands at 99 for this customer from now on.
    double price = CustomerMarkupPrice(c, cost, line.itemUnit, {.keepMarginCap = true}, trace);
    return Yield{price, std::string(kCustomerMarkupCode),
                 Words(trace, "markup of the customer or its chain")};
}

Outcome MarketCostStep(LineValues& line, Trace* trace) {
    Note(trace, "market level %d: price %.4f", line.marketLevel, line.marketPrice);
    // A market price of 0 or below passes; the level becomes the method code through MarketCode.
    if (!(line.marketPrice > 0)) return std::nullopt;
    return Yield{line.marketPrice, MarketCode(line.marketLevel),
                 trace ? "price level " + std::to_string(line.marketLevel) : ""};
}

Outcome SpecialPriceStep(LineValues& line, Trace* trace) {
    DefaultPriceData& request = line.request;
    SpecialPriceData data{};
    PutField(data.itemNumber, FieldText(request.itemNumber));
    PutField(data.unit, FieldText(request.unit));
    PutField(data.chainCode, line.env.customer.m_chainCode.str());
    // The group goes in blank, so the special's customer list is searched with a blank group key.
    PutField(data.groupCode, "");
    PutField(data.customerNumber, FieldText(request.customerNumber, true));
    // Restricted specials never apply during the walk.
    data.includeRestricted = 0;
    CalcSpecialPrice(&data, trace);
    // The deal is recorded before the special is checked, so the deal flag and amount stay set
    // when this step passes.
    if (data.dealFound == 1) {
        request.dealFlag = 1;
        request.dealAmount = data.dealAmount;
        Note(trace, "deal amount %.4f", data.dealAmount);
    }
    if (data.specialFound != 1) return std::nullopt;
    request.specialFlag = 1;
    request.specialPrice = data.specialPrice;
    return Yield{data.specialPrice, std::string(kSpecialCode), Words(trace, "special price")};
}

Outcome LastMarginStep(LineValues& line, Trace* trace) {
    const DefaultPriceData& request = line.request;
    // A last cost of exactly 0 passes the step, as does a request that did not ask for last margin
    // or an item that does not allow it.
    if (!request.lastMarginRequest || !line.lastMarginAllowed || request.lastCost == 0) {
        Note(trace, "not asked for, not allowed for the item, or no last cost");
        return std::nullopt;
    }
    const CItemUnit& unit = line.itemUnit;
    // The deviated S cost is used only when the parameter asks for deals to be subtracted and the
    // line's deviated cost block is in force.
    bool deviated = line.env.params.m_bSubtractDealLastMargin && HasDeviatedCost(&line.devCost);
    double cost = deviated ? line.devCost.costS : unit.m_salesCost;
    LastSale sale{request.lastPrice, request.lastCost, line.lastMarginPct};
    double price = LastMarginPrice(sale, unit.m_salesCost, cost, /*wholeCents=*/true);
    if (CostRoseSince(sale, unit.m_salesCost)) {
        Note(trace, "cost rose: %s cost %.4f at the last margin %.4f %% gives %.4f",
             deviated ? "deviated S" : "S", cost, sale.marginPct, price);
    } else {
        Note(trace, "cost did not rise: the last price %.4f", price);
    }
    // The last-margin price then takes the item unit's rounding rule on top of its whole cents.
    Round(&line.itemUnit, &price, trace);
    return Yield{price, std::string(kLastMarginCode), Words(trace, "margin of the last sale")};
}

Outcome MatrixStep(LineValues& line, Trace* trace) {
    const MatrixColumn& m = line.matrix;
    double cost = MatrixCost(line.env.params, line.itemUnit, m.costLetter, &line.devCost,
                             line.request.altCost != 0);
    double v = m.value;
    double price = MatrixColumnPrice(m.methodLetter, v, cost, HighMatrixMargin::kZero);
    Note(trace, "matrix of price code '%s': cost letter '%c' cost %.4f, method '%c' value %.4f",
         line.matrixCode.c_str(), m.costLetter, cost, m.methodLetter, v);
    Round(&line.itemUnit, &price, trace);
    // The method code is the first four characters of the price code; with no price code it is "".
    return Yield{price, line.matrixCode.substr(0, 4),
                 !trace                    ? ""
                 : line.matrixCode.empty() ? "no price code"
                                           : "price code " + Trimmed(line.matrixCode)};
}

Outcome CustomStep(LineValues& line, Trace* trace) {
    const CString& program = line.env.customer.m_strCustomProgram;
    const DefaultPriceData& request = line.request;
    if (program == kBidPriceProgram) {
        double cost =
            BidPriceCost(line.env.params, line.itemUnit, &line.devCost, request.altCost != 0);
        double weight = line.itemUnit.m_weight;
        // Weight divides only for items priced by weight with a weight above 0; otherwise the
        // divisor is 1, e.g. weight 0 gives divisor 1.
        double divisor = line.priceByWeight && weight > 0 ? weight : 1;
        double price = BidPrice(cost, divisor);
        Note(trace, "bid price: cost %.4f, divisor %.4f", cost, divisor);
        return Yield{price, std::string(kCustomCode), Words(trace, kBidPriceProgram)};
    }
    if (program == kProduceProgram) {
        std::optional<double> price =
            ProducePrice(line.itemUnit, FieldText(request.customerNumber, true).c_str(), trace);
        // The produce program may find no price, and then the step passes.
        if (!price) return std::nullopt;
        return Yield{*price, std::string(kCustomCode), Words(trace, kProduceProgram)};
    }
    // A program that is blank or matches neither name passes the step.
    Note(trace, "custom program '%s' prices nothing", program.c_str());
    return std::nullopt;
}

Outcome RunMethod(SequenceMethod method, LineValues& line, Trace* trace) {
    switch (method) {
        case SequenceMethod::kPriceContract:
            return PriceContractStep(line, trace);
        case SequenceMethod::kPurchaseContract:
            return PurchaseContractStep(line, trace);
        case SequenceMethod::kCostPlus:
            return CostPlusStep(line, trace);
        case SequenceMethod::kMarketCost:
            return MarketCostStep(line, trace);
        case SequenceMethod::kSpecialPrice:
            return SpecialPriceStep(line, trace);
        case SequenceMethod::kLastMargin:
            return LastMarginStep(line, trace);
        case SequenceMethod::kMatrix:
            return MatrixStep(line, trace);
        case SequenceMethod::kCustom:
            return CustomStep(line, trace);
    }
    // Reached only for a value outside the enumerators; it passes like a method with no price.
    return std::nullopt;
}

}  // namespace

const char* MethodName(SequenceMethod method) {
    switch (method) {
        case SequenceMethod::kPriceContract:
            return "Price Contract";
        case SequenceMethod::kPurchaseContract:
            return "Purchase Contract";
        case SequenceMethod::kCostPlus:
            return "Cost Plus";
        case SequenceMethod::kMarketCost:
            return "Market Cost";
        case SequenceMethod::kSpecialPrice:
            return "Special Price";
        case SequenceMethod::kLastMargin:
            return "Last Margin";
        case SequenceMethod::kMatrix:
            return "Matrix";
        case SequenceMethod::kCustom:
            return "Custom";
    }
    // Unknown values get "", which the step notes print as an empty name.
    return "";
}

std::vector<SequenceStep> WorkingSteps(const CustomerPricingContext& c) {
    // clang-format off
    const SequenceStep held[] = {
        {c.m_seqPriceContract, SequenceMethod::kPriceContract},
        {c.m_seqPurchaseContract, SequenceMethod::kPurchaseContract},
        {c.m_seqCostPlus, SequenceMethod::kCostPlus},
        {c.m_seqMarket, SequenceMethod::kMarketCost},
        {c.m_seqSpecial, SequenceMethod::kSpecialPrice},
        {c.m_seqLastMargin, SequenceMethod::kLastMargin},
        {c.m_seqMatrix, SequenceMethod::kMatrix},
        {c.m_seqCustom, SequenceMethod::kCustom},
    };
    // clang-format on
    // Only the positions some method holds are visited, so that a step count
    // of any size costs nothing.
    std::vector<SequenceStep> steps;
    steps.reserve(std::size(held));
    // The array's order is SequenceMethod order, which decides who keeps a shared position.
    for (const SequenceStep& step : held) {
        // With a step count of 3, a method at position 5 and one at -1 are both dropped.
        if (step.position < 1 || step.position > c.m_seqCount) continue;
        // If the price contract and the special both hold 2, the price contract is seen first and
        // the special is dropped.
        bool taken = std::any_of(steps.begin(), steps.end(), [&](const SequenceStep& s) {
            return s.position == step.position;
        });
        if (!taken) steps.push_back(step);
    }
    // Positions are unique by now; gaps are skipped, so steps at 1 and 3 run one after the other.
    std::stable_sort(steps.begin(), steps.end(), [](const SequenceStep& a, const SequenceStep& b) {
        return a.position < b.position;
    });
    return steps;
}

WalkResult WalkSequence(LineValues& line, Trace* trace) {
    DefaultPriceData& request = line.request;
    // Cleared first so that flags and a deal amount left in the request by an earlier call do not
    // survive this walk.
    request.contractFlag = 0;
    request.specialFlag = 0;
    request.dealFlag = 0;
    request.dealAmount = 0;
    for (const SequenceStep& step : WorkingSteps(line.env.customer)) {
        Note(trace, "step %d: %s", step.position, MethodName(step.method));
        // Method notes are written through the indented trace, so they nest under the step's own
        // line.
        IndentTrace inner(trace);
        Outcome outcome = RunMethod(step.method, line, inner.Get());
        if (!outcome) {
            Note(trace, "  passes");
            continue;
        }
        Note(trace, "  yields %.4f, code '%s'", outcome->price, outcome->code.c_str());
        // Joins the method's name and its words, e.g. "Cost Plus (product line markup)".
        std::string how =
            trace ? std::string(MethodName(step.method)) + " (" + outcome->how + ")" : "";
        return WalkResult{true, outcome->price, std::move(outcome->code), std::move(how)};
    }
    Note(trace, "no step yields a price");
    // A default WalkResult: yielded false and price -1.
    return WalkResult{};
}

}  // namespace pricing
