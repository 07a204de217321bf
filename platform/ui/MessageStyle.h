// The buttons of a message box style, for back ends that answer on a
// person's behalf or draw the buttons themselves. Header-only: the GTK module
// uses it too.
#ifndef TARVEL_PLATFORM_UI_MESSAGESTYLE_H
#define TARVEL_PLATFORM_UI_MESSAGESTYLE_H

#include <vector>

#include "platform/ui/WinDefs.h"

namespace ui {

// The buttons of the style's button set, in the order shown (IDYES, IDNO, ...).
// An unknown button set is taken as OK alone.
inline std::vector<int> ButtonsOf(unsigned style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

// The answer "yes" stands for: the set's first button (IDYES, IDOK, IDABORT, IDRETRY).
inline int PositiveAnswer(unsigned style) { return ButtonsOf(style).front(); }

// The answer "no" stands for: IDNO where the set has it, else IDCANCEL, else
// IDABORT (Abort/Retry/Ignore), else IDOK (OK alone). Also the answer of a
// box that the person closed without choosing.
inline int NegativeAnswer(unsigned style) {
    std::vector<int> buttons = ButtonsOf(style);
    for (int id : {IDNO, IDCANCEL, IDABORT})
        for (int b : buttons)
            if (b == id) return id;
    return IDOK;
}

// The default button of the style (MB_DEFBUTTON2 chooses the second, ...),
// the first when the style names a button the set does not have.
inline int DefaultAnswer(unsigned style) {
    std::vector<int> buttons = ButtonsOf(style);
    unsigned n = (style & MB_DEFMASK) >> 8;
    return n < buttons.size() ? buttons[n] : buttons.front();
}

}  // namespace ui

#endif
