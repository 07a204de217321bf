/*
 * Sets a customer pricing context to its blank state or to the system's pricing sequence; neither
 * function touches the fields the other sets.
 */
#include "pricing/CustomerContext.h"

namespace pricing {

void ResetCustomerPricingContext(CustomerPricingContext& c) {
    // The codes are blank-filled to fixed widths of 6, 4, 8 and 4, not emptied.
    c.m_customerNumber = CString(' ', 6);
    c.m_chainCode = CString(' ', 4);
    c.m_groupCode = CString(' ', 8);
    c.m_priceCode = CString(' ', 4);
    c.m_flagSource = ' ';
    c.m_bMarkupOn = false;
    c.m_markupValue = 0.0f;
    c.m_markupAddOn = 0.0f;
    c.m_bZeroPrice = false;
    c.m_markupCostLetter = ' ';
    c.m_markupMethodLetter = ' ';
}

void UseSystemSequence(CustomerPricingContext& c, const SystemParameters& p) {
    // Every sequence position, the count and the custom program are overwritten from the system
    // parameters.
    c.m_seqCostPlus = p.m_seqCostPlus;
    c.m_seqLastMargin = p.m_seqLastMargin;
    c.m_seqMarket = p.m_seqMarket;
    c.m_seqMatrix = p.m_seqMatrix;
    c.m_seqPriceContract = p.m_seqPriceContract;
    c.m_seqPurchaseContract = p.m_seqPurchaseContract;
    c.m_seqSpecial = p.m_seqSpecial;
    c.m_seqCustom = p.m_seqCustom;
    c.m_seqCount = p.m_seqCount;
    c.m_strCustomProgram = p.m_strCustomProgram;
}

}  // namespace pricing
