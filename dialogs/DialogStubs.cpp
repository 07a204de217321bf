// Dialogs that are not written yet end at once as Cancel (2), changing
// nothing. One function per section; each goes when its dialog is written in
// its own file.
#include "dialogs/DialogEntryPoints.h"

namespace dialogs {

constexpr int kCancel = 2;

// ---- ChangePrice --------------------------------------------------------------
int ChangePrice(ChangePriceData*, HWND) { return kCancel; }

}  // namespace dialogs
