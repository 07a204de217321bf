// The back end without a person (TARVEL_UI=none): every message box gets the
// negative answer of its style (No for Yes/No), a beep makes no sound, and
// dialogs are not shown (they end as Cancel).
#ifndef TARVEL_PLATFORM_UI_NONEBACKEND_H
#define TARVEL_PLATFORM_UI_NONEBACKEND_H

#include "platform/ui/Backend.h"

namespace ui {

class NoneBackend : public Backend {
  public:
    int MessageBox(HWND parent, const char* text, const char* caption, unsigned style) override;
    void Beep(unsigned type) override {}
    bool RunDialog(DialogModel& dialog) override { return false; }
};

}  // namespace ui

#endif
