// The customer pricing context: what the pricing methods need to know about
// the customer of the line being priced (codes, cost-plus markup, whether
// product line markups exist for it) and the working pricing sequence for
// that customer. Each host thread has one (Environment.h); it holds the
// customer priced last on that thread, so that pricing the same customer
// again reads nothing.
//
// Every load of the system parameters resets it (ResetCustomerPricingContext)
// and hands it the system sequence (UseSystemSequence), so the first pricing
// call after a load reads the customer again.
#ifndef TARVEL_PRICING_CUSTOMERCONTEXT_H
#define TARVEL_PRICING_CUSTOMERCONTEXT_H

#include <cstdint>

#include "pricing/SystemParameters.h"
#include "tarvel/CString.h"

namespace pricing {

struct CustomerPricingContext {
    // The customer the context holds (six characters; six blanks after a
    // load, so that no real customer matches).
    CString m_customerNumber;
    CString m_chainCode;  // four characters; four blanks: no chain
    CString m_groupCode;  // eight characters; eight blanks: no group
    CString m_priceCode;  // four characters
    char m_flagSource = ' ';

    // The cost-plus markup: the customer's own, else its chain's.
    bool m_bMarkupOn = false;
    float m_markupValue = 0.0f;
    float m_markupAddOn = 0.0f;
    bool m_bZeroPrice = false;
    char m_markupCostLetter = ' ';
    char m_markupMethodLetter = ' ';

    // A product line markup exists for the customer, its group or its chain.
    // Off when the library starts; a load of the system parameters keeps it.
    bool m_bProductLineMarkup = false;

    // The working sequence: the position of each method (-1 not used), the
    // number of positions, and the custom program's name. The system's until
    // the customer's or its chain's own sequence replaces them.
    CString m_strCustomProgram;
    int32_t m_seqCostPlus = 0;
    int32_t m_seqLastMargin = 0;
    int32_t m_seqMarket = 0;
    int32_t m_seqMatrix = 0;
    int32_t m_seqPriceContract = 0;
    int32_t m_seqPurchaseContract = 0;
    int32_t m_seqSpecial = 0;
    int32_t m_seqCustom = 0;
    int32_t m_seqCount = 0;
};

// Sets the customer values to their initial values: blank number and codes,
// blank flag-source letter, markup off with zero values and blank letters.
// Keeps m_bProductLineMarkup and the working sequence.
void ResetCustomerPricingContext(CustomerPricingContext& context);

// Sets the working sequence, its step count and the custom program's name to
// the system parameters' values.
void UseSystemSequence(CustomerPricingContext& context, const SystemParameters& params);

}  // namespace pricing

#endif
