/*
 * Prices one order line by default. DefaultPrice resolves the item unit, loads the customer
 * pricing context held in env (resetting it when the customer cannot be read), reads the price
 * code and matrix, and fills the percentages and line flag. It then gathers the deviated cost,
 * allowance and quote, walks the sequence, adjusts for deal and allowance, and makes the final
 * choice. The helpers share one LineValues that carries env, the request and the item unit, and
 * they write into the request as they go. A sequence price given by the caller stops the call
 * before the walk, and a final price given by the caller skips the final choice.
 */
#include "pricing/DefaultPrice.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "pricing/CallTrace.h"
#include "pricing/CustomerContext.h"
#include "pricing/DeviatedCost.h"
#include "pricing/Environment.h"
#include "pricing/IndentTrace.h"
#include "pricing/ItemPricingFlags.h"
#include "pricing/ItemUnitSource.h"
#include "pricing/LoadCustomerContext.h"
#include "pricing/MarketPrice.h"
#include "pricing/MethodCode.h"
#include "pricing/QuotePrice.h"
#include "pricing/RequestText.h"
#include "pricing/SequenceWalk.h"
#include "tables/CPriceCodeDB.h"

namespace pricing {

namespace {

// An amount with two decimals.
std::string Amount(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The market level and matrix column of the customer's price code, and the
// matrix value of that column (or of the last sale's price code's column,
// when the installation prices by the last price code) for the item unit.
void ReadPriceCode(LineValues& line, Trace* trace) {
    const CString& priceCode = line.env.customer.m_priceCode;
    CPriceCode code;
    CPriceCode last;
    // Points at the customer's own record and is switched to the last sale's record only when that
    // record is read, so the column search always gets a found record.
    const CPriceCode* matrixCode = &code;  // the record of line.matrixCode
    {
        CPriceCodeDB codes;
        int rc = codes.Open();
        if (rc == 0) rc = codes.GetPriceCode(priceCode, code);
        Note(trace, "price code '%s': status %d", priceCode.c_str(), rc);
        // A code that cannot be read still sets the market level (from null) but returns before
        // the matrix column search.
        line.marketLevel = MarketLevel(rc == 0 ? &code : nullptr);
        if (rc != 0) return;
        line.matrixCode = priceCode.str();
        // The last price code replaces the customer's only when the installation enables it, the
        // request carries a non-blank one and it is found.
        std::string lastCode = FieldText(line.request.lastPriceCode, true);
        if (line.env.params.m_bEnableLastPriceCode && !IsBlank(lastCode)) {
            rc = codes.GetPriceCode(lastCode.c_str(), last);
            Note(trace, "last price code '%s': status %d", lastCode.c_str(), rc);
            if (rc == 0) {
                line.matrixCode = lastCode;
                matrixCode = &last;
            }
        }
    }
    // Made after the block closes, so the price code table object is gone before the column search
    // runs.
    IndentTrace inner(trace);
    FindMatrixColumnOf(line.matrixCode.c_str(), *matrixCode, line.itemUnit.m_matrixCode,
                       line.matrix, inner.Get());
}

// The three percentages of the line, from its last sale and the item unit.
void Percentages(DefaultPriceData& request, const CItemUnit& unit, LineValues& line) {
    double lastPrice = request.lastPrice;
    double lastCost = request.lastCost;
    double costS = unit.m_salesCost;
    double reference = unit.m_referencePrice;
    // Margin on the last price: price 50 at cost 40 gives (50 - 40) * 100 / 50 = 20, and no last
    // price gives 0. Cost change: a last cost of 40 against a sales cost of 44 gives 10.
    line.lastMarginPct = lastPrice > 0 ? (lastPrice - lastCost) * 100 / lastPrice : 0;
    request.lastMarginPct = static_cast<float>(line.lastMarginPct);
    request.costChangePct =
        static_cast<float>(lastCost > 0 ? (costS - lastCost) * 100 / lastCost : 0);
    // A reference price of 0 or less (or NaN) gives 0, a reference with a zero sales cost gives
    // 100, and reference 120 over cost 100 gives 20.
    request.refMarkupPct = static_cast<float>(!(reference > 0) ? 0
                                              : costS == 0     ? 100
                                                               : (reference - costS) * 100 / costS);
}

// The line flag by the customer's flag-source letter.
void LineFlag(DefaultPriceData& request, const CustomerPricingContext& customer) {
    if (request.keepLineFlag) return;
    // Cast to unsigned char because toupper needs a value in that range. The letter matches in
    // either case, and any other letter, blank included, takes the other flag.
    switch (std::toupper(static_cast<unsigned char>(customer.m_flagSource))) {
        case 'R':
            request.lineFlag = request.rLineFlag;
            break;
        case 'Y':
            request.lineFlag = request.yLineFlag;
            break;
        case 'N':
            request.lineFlag = 0;
            break;
        default:
            request.lineFlag = request.otherLineFlag;
    }
}

// Deviated cost, allowance and quote of the line.
void LineFigures(LineValues& line, const std::string& customer, const std::string& item,
                 const std::string& unit, Trace* trace) {
    DefaultPriceData& request = line.request;
    IndentTrace inner(trace);

    DeviatedCostData& dev = line.devCost;
    PutField(dev.customerNumber, customer);
    PutField(dev.itemNumber, item);
    PutField(dev.unit, unit);
    GetDeviatedCostData(&dev, inner.Get());
    // Amounts pass to the request only for a found record that carries them; otherwise all three
    // are zeroed, since a lookup that finds nothing leaves them as they were.
    bool amounts = dev.found == 1 && dev.amountsFlag;
    request.devAmountsFlag = amounts ? 1 : 0;
    for (int i = 0; i < 3; ++i) request.devAmount[i] = amounts ? dev.amount[i] : 0.0f;

    // Value-initialised so the copied amount is 0 when no allowance is found, because the lookup
    // then leaves the amount untouched.
    AllowanceData allowance{};
    PutField(allowance.customerNumber, customer);
    PutField(allowance.itemNumber, item);
    PutField(allowance.unit, unit);
    GetAllowanceData(&allowance, inner.Get());
    request.allowanceFlag = allowance.found ? 1 : 0;
    request.allowanceAmount = allowance.amount;

    // The quote is asked for after the deviated cost is read, so quote.devCost points at this
    // line's figures.
    QuotePriceData quote{};
    PutField(quote.itemNumber, item);
    PutField(quote.unit, unit);
    PutField(quote.customerNumber, customer);
    PutField(quote.chainCode, line.env.customer.m_chainCode.str());
    PutField(quote.groupCode, line.env.customer.m_groupCode.str());
    quote.itemUnit = &line.itemUnit;
    quote.devCost = &dev;
    // -1 means no quote. The request then carries price -1 and a blank code, which
    // ChooseFinalPrice never lets win because it needs a price above 0.
    if (QuotePrice(line.env, &quote, inner.Get()) != -1) {
        request.quotePrice = quote.price;
        std::memcpy(request.quoteMethodCode, quote.methodCode, sizeof request.quoteMethodCode);
        request.quoteMethodCode[4] = '\0';
    } else {
        request.quotePrice = -1;
        WriteMethodCode(request.quoteMethodCode, kNoMethodCode, CodePadding::kBlanks);
    }
    Note(trace, "  deviated cost %s; allowance %s %.4f; quote %.4f '%s'",
         dev.found == 1 ? "found" : "none", request.allowanceFlag ? "found" : "none",
         request.allowanceAmount, request.quotePrice, request.quoteMethodCode);
}

// The customer pricing context the line is priced with.
void NoteContext(const CustomerPricingContext& c, Trace* trace) {
    if (!trace) return;
    trace->Note("  chain '%s' group '%s' price code '%s' flag source '%c'", c.m_chainCode.c_str(),
                c.m_groupCode.c_str(), c.m_priceCode.c_str(),
                c.m_flagSource ? c.m_flagSource : ' ');
    trace->Note(
        "  working sequence: price contract %d, purchase contract %d, cost plus %d, market %d, "
        "special %d, last margin %d, matrix %d, custom %d; %d steps; custom program '%s'",
        c.m_seqPriceContract, c.m_seqPurchaseContract, c.m_seqCostPlus, c.m_seqMarket,
        c.m_seqSpecial, c.m_seqLastMargin, c.m_seqMatrix, c.m_seqCustom, c.m_seqCount,
        c.m_strCustomProgram.c_str());
}

// The line's price after the walk: the sequence price with its code and,
// when the call is traced, how it was reached.
struct Outcome {
    double price;
    std::string code;
    std::string how;
};

// A deal sets the special price to the price less the deal; an allowance is
// subtracted (when allowances are subtracted) and marks the code. A walk that
// gave no price is left alone: the sequence price stays -1.
Outcome AdjustForDealAndAllowance(const SystemParameters& params, DefaultPriceData& request,
                                  const WalkResult& walk, Trace* trace) {
    // Without a price no deal or allowance is applied, and the request's sequence price stays -1.
    // The how-text is filled only when the call is traced.
    if (!walk.yielded)
        return {-1, std::string(kNoMethodCode), trace ? "no method yields a price" : ""};
    Outcome out{walk.price, walk.methodCode, walk.how};
    // The deal sets the special price here, but it comes off the price only in ChooseFinalPrice,
    // and only when the quote does not win.
    if (request.dealFlag) {
        request.specialFlag = 1;
        request.specialPrice = static_cast<float>(out.price - request.dealAmount);
    }
    if (request.allowanceFlag) {
        if (params.m_bSubtractAllowance) {
            // Example: a walk price of 10.00 with an allowance of 0.50 gives a sequence price of
            // 9.50. Without subtraction the price stays 10.00, but the code is still marked.
            out.price -= request.allowanceAmount;
            if (trace) out.how += ", less the allowance " + Amount(request.allowanceAmount);
        }
        out.code = MarkAllowance(out.code);
    }
    request.sequencePrice = static_cast<float>(out.price);
    return out;
}

// The final price and method code: the quote when it is above 0 and no
// contract priced the line or contract prices may be overridden; else the
// sequence price, less a deal with the code "FP  ".
void ChooseFinalPrice(const SystemParameters& params, DefaultPriceData& request, bool yielded,
                      Outcome& out, Trace* trace) {
    // A quote wins only when it is above 0, so a missing quote (-1) or a zero quote never wins; a
    // contract beats it unless contract edits are allowed.
    bool quoteWins =
        request.quotePrice > 0 && (request.contractFlag == 0 || params.m_bAllowContractEdit);
    if (request.quotePrice > 0)
        Note(trace, "the quote %s",
             request.contractFlag == 0     ? "wins: no contract priced the line"
             : params.m_bAllowContractEdit ? "wins: contract prices may be overridden"
                                           : "loses to the contract");
    if (quoteWins) {
        out.price = request.quotePrice;
        out.code = MethodCodeText(request.quoteMethodCode);
        if (trace) out.how = yielded ? "Price Quote, over " + out.how : "Price Quote";
    } else if (yielded && request.dealFlag) {
        out.price -= request.dealAmount;
        out.code = kSpecialCode;
        if (trace) out.how += ", less the deal " + Amount(request.dealAmount);
    }
    request.finalPrice = static_cast<float>(out.price);
    WriteMethodCode(request.methodCode, out.code, CodePadding::kZeroBytes);
    Note(trace, "final price %.4f, code '%s'", request.finalPrice, out.code.c_str());
}

}  // namespace

int DefaultPrice(const Environment& env, DefaultPriceData* request) {
    return DefaultPrice(env, request, CurrentCallTrace());
}

int DefaultPrice(const Environment& env, DefaultPriceData* request, Trace* trace) {
    if (!request) return -1;
    std::string item = FieldText(request->itemNumber, true);
    std::string unit = FieldText(request->unit, true);
    std::string customer = FieldText(request->customerNumber, true);
    IndentTrace inner(trace);

    Note(trace, "item unit '%s' '%s'%s", item.c_str(), unit.c_str(),
         request->itemUnit ? ", given by the caller" : "");
    CItemUnit ownUnit;
    // ownUnit lives in this frame and may be what itemUnit points at, so line must not outlive the
    // call.
    CItemUnit* itemUnit = ResolveItemUnit(request->itemUnit, item, unit, ownUnit, inner.Get());
    if (!itemUnit) {
        Note(trace, "  not found: the line is not priced");
        return -1;
    }
    LineValues line(env, *request, *itemUnit);

    // The item's product line and category are read only for a last-margin request; otherwise
    // nothing here sets line's lastMarginAllowed or priceByWeight.
    if (request->lastMarginRequest) {
        Note(trace, "last margin asked for: the item's product line and category decide");
        ItemPricingFlags flags = ReadItemPricingFlags(item.c_str(), inner.Get());
        line.lastMarginAllowed = flags.lastMarginAllowed;
        line.priceByWeight = flags.priceByWeight;
        Note(trace, "  last margin %s", line.lastMarginAllowed ? "allowed" : "not allowed");
    }

    Note(trace, "customer '%s'", customer.c_str());
    // ResetCustomerPricingContext keeps m_bProductLineMarkup, so it is cleared here; otherwise the
    // previous customer's product line markups would carry over.
    if (!LoadCustomerPricingContext(env, customer.c_str(), inner.Get())) {
        // Not the customer held before: price as a customer without records.
        ResetCustomerPricingContext(env.customer);
        env.customer.m_bProductLineMarkup = false;
        Note(trace, "  not found: priced without chain, group, price code or markup");
    }
    NoteContext(env.customer, trace);

    Note(trace, "price code and matrix");
    ReadPriceCode(line, inner.Get());
    // Read after ReadPriceCode, because it needs the market level that ReadPriceCode sets.
    line.marketPrice = MarketPrice(*itemUnit, line.marketLevel);
    Note(trace, "  market level %d: price %.4f; matrix '%s': value %.4f, method '%c', cost '%c'",
         line.marketLevel, line.marketPrice, line.matrixCode.c_str(), line.matrix.value,
         line.matrix.methodLetter, line.matrix.costLetter);

    Percentages(*request, *itemUnit, line);
    LineFlag(*request, env.customer);
    Note(trace, "last margin %.4f %%, cost change %.4f %%, reference markup %.4f %%; line flag %d",
         request->lastMarginPct, request->costChangePct, request->refMarkupPct, request->lineFlag);

    // A caller-given sequence price ends the call here with the percentages and line flag written,
    // but no deviated cost, allowance, quote or final price.
    if (request->sequencePrice != -1) {
        Note(trace, "sequence price %.4f given: no walk", request->sequencePrice);
        return 0;
    }
    // Read before the walk so that a final price the caller gave is kept; only -1 asks for the
    // final choice.
    bool finalChoice = request->finalPrice == -1;

    Note(trace, "deviated cost, allowance and quote");
    LineFigures(line, customer, item, unit, trace);
    WalkResult walk = WalkSequence(line, trace);
    Outcome outcome = AdjustForDealAndAllowance(env.params, *request, walk, trace);
    Note(trace, "sequence price %.4f, code '%s'", request->sequencePrice, outcome.code.c_str());
    if (finalChoice)
        ChooseFinalPrice(env.params, *request, walk.yielded, outcome, trace);
    else
        Note(trace, "final price %.4f given: no final choice", request->finalPrice);
    Note(trace, "%.*s%s", static_cast<int>(kReachedNote.size()), kReachedNote.data(),
         outcome.how.c_str());
    return 0;
}

}  // namespace pricing
