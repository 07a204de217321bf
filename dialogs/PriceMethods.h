// The pricing methods that the price selection dialog offers: their indexes
// (m_method, also the method argument of ValidatePrice), their buttons and
// labels, and which method a line's method code stands for.
//
//   index  button  label                code given on OK
//    11    1010    "Price Quote"        the quote's own code
//     0    1000    "Manual Price"       "MN  "
//     6    1006    "One Time Deal"      "1X  "
//     5    1005    "Price Contract"     the contract's code ("PC1 ", ...)
//     9    1008    "Purchase Contract"  "BT  "
//     8    1007    "Cost Plus"          the product line markup's code, or "FM  "
//     7    1003    "Market Cost"        "M", the market level digit and a blank
//     4    1029    "Matrix"             the price code chosen
//     3    1004    "Last Margin"        "LM  "
//     1    1001    "Special Price"      "SP  " (restricted special) or "FP  "
//    10    1009    "Produce Pricing"    "CSTM"
//     2    1002    "No Charge"          "NC  "
#ifndef TARVEL_DIALOGS_PRICEMETHODS_H
#define TARVEL_DIALOGS_PRICEMETHODS_H

#include <cstdint>
#include <string_view>

namespace dialogs {

enum Method : int32_t {
    kManual = 0,
    kSpecial = 1,
    kNoCharge = 2,
    kLastMargin = 3,
    kMatrix = 4,
    kPriceContract = 5,
    kOneTimeDeal = 6,
    kMarketCost = 7,
    kCostPlus = 8,
    kPurchaseContract = 9,
    kProduce = 10,
    kQuote = 11,
};

inline constexpr int kCount = 12;

// The method buttons' ids run from kFirstButton to kLastButton (a radio
// group: checking one unchecks the others).
inline constexpr int kFirstButton = 1000;
inline constexpr int kLastButton = 1029;

// The button id of method.
int ButtonId(Method method);
// The label of method's button.
const char* Label(Method method);
// The method whose button has id, or -1 when none has.
int MethodOfButton(int id);

// The method a line's method code stands for, by its first characters:
// "QU" Price Quote; "MN" Manual Price; "FM", "FC", "F%" or "FB" Cost Plus
// (product line and customer markups, "FBA1" included); "SP" or "FP" Special
// Price; "NC" No Charge; "LM" Last Margin; "1X" One Time Deal; "PC" Price
// Contract; "BT" Purchase Contract; "CSTM" Produce Pricing; any other code
// beginning with "M" Market Cost ("M3 "); anything else Matrix, the code
// being a price code. A code marked for an allowance ("LMAL", "FPAL") stands
// for its method.
Method MethodOfCode(std::string_view code);

}  // namespace dialogs

#endif
