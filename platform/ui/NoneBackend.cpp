/*
 * Answers every message box with its style's negative answer, e.g. IDNO for MB_YESNO.
 */
#include "platform/ui/NoneBackend.h"

#include "platform/ui/MessageStyle.h"

namespace ui {

int NoneBackend::MessageBox(HWND, const char*, const char*, unsigned style) {
    return NegativeAnswer(style);
}

}  // namespace ui
