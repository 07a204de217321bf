// Loading the customer pricing context (CustomerContext.h) for the customer
// of the line being priced.
#ifndef TARVEL_PRICING_LOADCUSTOMERCONTEXT_H
#define TARVEL_PRICING_LOADCUSTOMERCONTEXT_H

#include "pricing/Environment.h"
#include "pricing/Trace.h"

namespace pricing {

// Makes env.customer hold the customer customerNumber (its first six
// characters up to a zero byte, blank-padded and upper-cased; null counts as
// blank). When the context holds that customer already, nothing is read.
// Otherwise the working sequence goes back to the system's and the customer
// is read from CUST.DB; then:
//   - the sequence: the customer's own PRICESEQ.DB record, else its chain's,
//     else the system's;
//   - the customer's number, chain code (4), group code (8), flag-source
//     letter and price code (4) are cached, codes blank-padded;
//   - the cost-plus markup: the customer's own when it has one, else its
//     chain's (CHAIN.DB) when that has one, else off;
//   - product line markups exist when WHSMRKUP.DB holds a row for the
//     customer's chain, its group or the customer itself.
// True when the context holds the customer. False when CUST.DB cannot be
// opened or holds no such customer: the working sequence is then the
// system's and every other value stays the previous customer's (so the next
// call for this number reads again).
bool LoadCustomerPricingContext(const Environment& env, const char* customerNumber,
                                Trace* trace = nullptr);

}  // namespace pricing

#endif
