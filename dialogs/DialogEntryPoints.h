// The dialog entry points behind the exports: the same parameters and results
// as the exports of the same names (tarvel/tarvel.h): the dialog's result, 1
// (OK) or 2 (Cancel). They may throw CException* (caught by the frame).
#ifndef TARVEL_DIALOGS_DIALOGENTRYPOINTS_H
#define TARVEL_DIALOGS_DIALOGENTRYPOINTS_H

#include "pricing/Environment.h"
#include "tarvel/tarvel.h"

namespace dialogs {

int ChangePrice(const pricing::Environment& env, ChangePriceData* request, HWND parent);
int DisplayCalculator(double* value, HWND parent);

}  // namespace dialogs

#endif
