// Dialogs that are not written yet end at once as Cancel (2), changing
// nothing. One function per section; each goes when its dialog is written in
// its own file.
#include "dialogs/DialogEntryPoints.h"

namespace dialogs {}  // namespace dialogs
