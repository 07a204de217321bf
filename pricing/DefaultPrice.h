// The default price of an order line: the figures around the line (margins,
// line flag, deviated amounts, allowance, quote), the walk of the customer's
// pricing sequence, the deal and allowance adjustments and the final choice
// between the quote and the sequence price with the code of the method that
// gave it.
#ifndef TARVEL_PRICING_DEFAULTPRICE_H
#define TARVEL_PRICING_DEFAULTPRICE_H

#include <string_view>

#include "pricing/Environment.h"
#include "pricing/PricingEntryPoints.h"
#include "pricing/Trace.h"

namespace pricing {

// The last note of a traced call that got as far as the walk: this text,
// then in words how the final price (or, without a final choice, the
// sequence price) was reached.
inline constexpr std::string_view kReachedNote = "reached by: ";

// Prices request (DefaultPriceData in tarvel/tarvel.h), noting each step on
// trace when one is given.
//
// Always (when the item unit is had): the line flag (unless the keep byte is
// set), the last margin, cost change and reference markup percentages. When
// the sequence price came in as -1 also: the deviated amounts and their
// flag, the allowance, the quote (price -1 and code "    " when there is
// none), the walk (contract, special and deal flags, special price, deal
// amount, line costs of a contract with its own costs) and the sequence
// price, less the allowance when allowances are subtracted; when no method
// yields, the sequence price stays -1 and no deal or allowance is applied to
// it. When the final price also came in as -1: the final price (the quote
// when it is above 0 and no contract priced the line or contracts may be
// overridden; else the sequence price, less the deal amount with the code
// "FP  ") and the method code (allowances marked "AL"; "    " when nothing
// gave a price). A customer that cannot be read is priced as one without a
// chain, group, price code or markup, by the system's sequence.
//
// Returns 0; -1, request unchanged, when the request is null or the item
// unit had to be read from ITEMUNIT.DB and was not there.
int DefaultPrice(const Environment& env, DefaultPriceData* request, Trace* trace);

}  // namespace pricing

#endif
