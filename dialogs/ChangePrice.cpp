// ChangePrice: the price selection dialog for one order line of the host.
#include <cstring>
#include <string>

#include "dialogs/CPriceDlg.h"
#include "dialogs/DialogEntryPoints.h"
#include "pricing/LoadCustomerContext.h"
#include "pricing/MethodCode.h"
#include "pricing/RequestText.h"

namespace dialogs {

namespace {

// A field of N bytes as a text of at most N - 1 characters, up to a zero byte.
template <size_t N>
std::string Field(const char (&field)[N]) {
    return std::string(field, strnlen(field, N - 1));
}

}  // namespace

// The customer's pricing context is loaded first; a customer that cannot be
// read is offered what a customer without records gets (no chain, group,
// price code or markup, the system's sequence), never the previous
// customer's. On IDOK the method code (four characters at most), the price
// and the chosen method's S, O and I costs are written back and the closing
// byte and dialog byte B set to 0; on any other result the request is left
// as it was.
int ChangePrice(const pricing::Environment& env, ChangePriceData* request, HWND parent) {
    if (!request) return -1;
    std::string customer = pricing::FieldText(request->customerNumber, true);
    if (!pricing::LoadCustomerPricingContext(env, customer.c_str())) {
        pricing::ResetCustomerPricingContext(env.customer);
        env.customer.m_bProductLineMarkup = false;
    }
    CPriceDlg dialog(env, Field(request->itemNumber).c_str(), Field(request->unit).c_str(),
                     Field(request->lineText).c_str(), Field(request->methodCode).c_str(),
                     request->dialogByteB, request->price, request->lastMarginPct,
                     request->lastMarginRequest, request->costS, request->lastPrice,
                     request->lastCost, request->costO, request->dialogValue, request->costI,
                     parent);
    int result = dialog.DoModal();
    if (result != IDOK) return result;
    pricing::WriteMethodCode(request->methodCode, dialog.m_strMethod.Left(4).str(),
                             pricing::CodePadding::kZeroBytes);
    request->closing = 0;
    request->dialogByteB = 0;
    request->price = static_cast<float>(dialog.m_price);
    request->costS = static_cast<float>(dialog.m_costS);
    request->costO = static_cast<float>(dialog.m_costO);
    request->costI = static_cast<float>(dialog.m_costI);
    return result;
}

}  // namespace dialogs
