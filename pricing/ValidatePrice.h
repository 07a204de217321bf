// Price validation: the check that a price keyed or chosen for an order line
// respects the installation's margin limits, asking the person through
// message boxes (caption "Warning", Yes/No with the question icon) when it
// does not.
//
// pricing::ValidatePrice (PricingEntryPoints.h) takes the export's nine
// arguments: the owner of the message boxes, the price (in and out), the
// sales, O and I costs, the method index of the price selection dialog, the
// margin-base flag, a minimum margin and a minimum price. It returns 1 when
// the price is accepted, unchanged or raised to a minimum the person chose,
// and 0 when the person answered No to a question; the price is then left as
// it came in. It reads the system parameters and, on every call after the
// high-margin question, the entries "CALL_REMOTE.MIN_COST" and
// "CALL_REMOTE.MIN_MARGIN%" of CONTROL.DB; it writes no file.
//
// The minimums, each starting at the price:
// - control minimum: with a MIN_COST code other than N or D, the base cost
//   (I: I cost, O: O cost, else the sales cost) over 1 - MIN_MARGIN% / 100;
// - sales minimum (MIN_COST absent, unreadable or D): the sales cost over
//   1 - the minimum margin argument / 100, or else, with the sales-margin
//   check on, over 1 - the minimum sales margin / 100;
// - off minimum (same condition): with the off-margin check on, the sales cost
//   (margin-base flag 1) or the O cost (flag 0) over 1 - the minimum off
//   margin / 100;
// - the minimum price argument raises the control minimum.
// Divisors are held in single precision; a margin of exactly 100 (or one whose
// divisor is 0) leaves its minimum at the price. Only methods 0, 3 and 6 meet
// the minimums; method 3 skips the high-margin question. A minimum that the
// person accepts becomes the price rounded to cents.
#ifndef TARVEL_PRICING_VALIDATEPRICE_H
#define TARVEL_PRICING_VALIDATEPRICE_H

#include "pricing/PricingEntryPoints.h"

namespace pricing {

// The methods of the price selection dialog that ValidatePrice treats apart.
inline constexpr int kMethodManual = 0;
inline constexpr int kMethodLastMargin = 3;
inline constexpr int kMethodOneTimeDeal = 6;

}  // namespace pricing

#endif
