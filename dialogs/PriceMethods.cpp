/*
 * Maps the dialog's pricing methods to their radio buttons and labels, and maps a line's method
 * code to a method. kEntries is indexed by Method value, so its rows must follow the enum's order.
 * kPrefixes is searched in order and its first two-character match wins. A code that matches no
 * prefix falls through to the four-character custom code, then the market mark, and otherwise is
 * Matrix.
 */
#include "dialogs/PriceMethods.h"

#include "pricing/MethodCode.h"
#include "pricing/ValidatePrice.h"

namespace dialogs {

// ValidatePrice knows three of these indexes by their numbers.
static_assert(kManual == pricing::kMethodManual);
static_assert(kLastMargin == pricing::kMethodLastMargin);
static_assert(kOneTimeDeal == pricing::kMethodOneTimeDeal);

namespace {

// One row of the method table: the control id of the method's radio button and the button's label.
struct Entry {
    int buttonId;
    const char* label;
};

// By method index.
// clang-format off
constexpr Entry kEntries[kCount] = {
    {1000, "Manual Price"},      {1001, "Special Price"},   {1002, "No Charge"},
    {1004, "Last Margin"},       {1029, "Matrix"},          {1005, "Price Contract"},
    {1006, "One Time Deal"},     {1003, "Market Cost"},     {1007, "Cost Plus"},
    {1008, "Purchase Contract"}, {1009, "Produce Pricing"}, {1010, "Price Quote"},
};
// clang-format on

// Two-character codes and their methods, tested in this order.
struct Prefix {
    // Compared only with the first two characters of a line's code.
    std::string_view code;
    Method method;
};
using pricing::MethodPrefix;
// clang-format off
constexpr Prefix kPrefixes[] = {
    {MethodPrefix(pricing::kQuoteCode), kQuote},
    {MethodPrefix(pricing::kManualCode), kManual},
    {MethodPrefix(pricing::kCustomerMarkupCode), kCostPlus},
    {MethodPrefix(pricing::kAmountMarkupCode), kCostPlus},
    {MethodPrefix(pricing::kPercentMarkupCode), kCostPlus},
    {pricing::kMatrixMarkupPrefix, kCostPlus},
    {MethodPrefix(pricing::kRestrictedSpecialCode), kSpecial},
    {MethodPrefix(pricing::kSpecialCode), kSpecial},
    {MethodPrefix(pricing::kNoChargeCode), kNoCharge},
    {MethodPrefix(pricing::kLastMarginCode), kLastMargin},
    {MethodPrefix(pricing::kOneTimeDealCode), kOneTimeDeal},
    {pricing::kContractPrefix, kPriceContract},
    {MethodPrefix(pricing::kPurchaseContractCode), kPurchaseContract},
};
// clang-format on

}  // namespace

// method must lie between 0 and kCount - 1, since it indexes kEntries directly; the same holds for
// Label.
int ButtonId(Method method) { return kEntries[method].buttonId; }

const char* Label(Method method) { return kEntries[method].label; }

// The table is searched because the ids are not in index order (Matrix, index 4, has 1029). An id
// outside the table, such as the group box's 1011, gives -1.
int MethodOfButton(int id) {
    for (int m = 0; m < kCount; ++m)
        if (kEntries[m].buttonId == id) return m;
    return -1;
}

// The prefixes are tried before the market mark, so "MN  " is Manual Price even though it begins
// with M. "LMAL" matches "LM" and gives Last Margin. A code shorter than the compared length is
// compared whole.
Method MethodOfCode(std::string_view code) {
    for (const Prefix& p : kPrefixes)
        if (code.substr(0, 2) == p.code) return p.method;
    if (code.substr(0, 4) == pricing::kCustomCode) return kProduce;
    if (!code.empty() && code[0] == pricing::kMarketMark) return kMarketCost;
    return kMatrix;
}

}  // namespace dialogs
