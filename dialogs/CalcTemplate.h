// The calculator's dialog template ("Calculator", 113 by 176 dialog units,
// MS Sans Serif 8) and its control ids.
#ifndef TARVEL_DIALOGS_CALCTEMPLATE_H
#define TARVEL_DIALOGS_CALCTEMPLATE_H

#include "platform/ui/DialogTemplate.h"

constexpr int IDC_CALC_DISPLAY = 422;  // edit: the display
constexpr int IDC_CALC_OP = 449;       // static: the pending operation
constexpr int IDC_CALC_0 = 433;
constexpr int IDC_CALC_1 = 436;  // "1" to "9" are 436 to 444
constexpr int IDC_CALC_9 = 444;
constexpr int IDC_CALC_POINT = 434;
constexpr int IDC_CALC_EQUALS = 435;
constexpr int IDC_CALC_MULTIPLY = 445;
constexpr int IDC_CALC_DIVIDE = 446;
constexpr int IDC_CALC_SUBTRACT = 447;
constexpr int IDC_CALC_ADD = 448;
constexpr int IDC_CALC_CLEAR = 450;
// "Use Val" is IDOK (1), "Off" IDCANCEL (2).

const ui::DialogTemplate& CalculatorTemplate();

#endif
