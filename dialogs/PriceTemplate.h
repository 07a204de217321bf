// The price selection dialog's template ("Price Selection", 268 by 199
// dialog units, MS Sans Serif 8), its control ids, and the places of the
// method buttons that the dialog creates at run time inside the "Pricing
// Method" group box.
#ifndef TARVEL_DIALOGS_PRICETEMPLATE_H
#define TARVEL_DIALOGS_PRICETEMPLATE_H

#include "platform/ui/DialogTemplate.h"

constexpr int IDC_PRICE = 232;              // edit: the price
constexpr int IDC_PRICE_CODE = 233;         // drop-down combo box: price code for Matrix
constexpr int IDC_MARGIN = 234;             // edit: the sales margin, percent
constexpr int IDC_SALES_COST = 235;         // edit, hidden: the sales cost
constexpr int IDC_COST_CODE = 374;          // static, two lines: the costs in cost code
constexpr int IDC_CALCULATOR = 375;         // button "Calculator ..."
constexpr int IDC_METHOD_GROUP = 1011;      // group box "Pricing Method"
constexpr int IDC_SALES_COST_LABEL = 1012;  // static, hidden: "Sales Cost:"
constexpr int IDC_MARGIN_SWITCH = 1030;     // button "..": margin field on and off
// "OK" is IDOK (1), "Cancel" IDCANCEL (2). The method buttons are 1000 to
// 1010 and 1029 (PriceMethods.h).

const ui::DialogTemplate& PriceSelectionTemplate();

// The control of the method button in place `slot` (0 first) of `count`
// buttons: radio buttons one below the other, 22 units apart, in one column
// or, when they do not fit, in two columns filled one after the other.
ui::ControlDefinition MethodButtonDefinition(int slot, int count, int id, const char* label,
                                             unsigned flags);

#endif
