#include "pricing/CustomerContext.h"

#include "frame/SystemParameters.h"

namespace pricing {

// Constant-initialised: in place before any dynamic initialiser can start the library.
constinit CustomerPricingContext g_customerContext{};

void ResetCustomerPricingContext() {
    CustomerPricingContext& c = g_customerContext;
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

void UseSystemSequence() {
    CustomerPricingContext& c = g_customerContext;
    c.m_seqCostPlus = g_seqCostPlus;
    c.m_seqLastMargin = g_seqLastMargin;
    c.m_seqMarket = g_seqMarket;
    c.m_seqMatrix = g_seqMatrix;
    c.m_seqPriceContract = g_seqPriceContract;
    c.m_seqPurchaseContract = g_seqPurchaseContract;
    c.m_seqSpecial = g_seqSpecial;
    c.m_seqCustom = g_seqCustom;
    c.m_seqCount = g_seqCount;
    c.m_strCustomProgram = g_strCustomProgram;
}

}  // namespace pricing
