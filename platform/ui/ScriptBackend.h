// The script back end (TARVEL_UI=script): a person played by a script
// (Script.h). A message box takes the next line when it is an answer ("yes"
// stands for the style's first button, "no" for its negative one); when the
// next line is a dialog action, or the script has run out, the box gets its
// negative answer and the line stays for the dialog. A box with OK alone
// takes an answer line when one is next and otherwise answers OK.
//
// A dialog runs for real: its initialisation, then one script line after
// another carried out as the person's actions, until it ends. When the script
// runs out the dialog is cancelled (and, should its Cancel handler keep it
// open, ended as Cancel). Lines that are not understood, and answers that no
// message box asked for, are written to the transcript and skipped.
#ifndef TARVEL_PLATFORM_UI_SCRIPTBACKEND_H
#define TARVEL_PLATFORM_UI_SCRIPTBACKEND_H

#include <string>

#include "platform/ui/Backend.h"
#include "platform/ui/Script.h"

namespace ui {

class ScriptBackend : public Backend {
  public:
    // Starts the script at path again from its first line.
    void Reset(std::string path) { m_script.Reset(std::move(path)); }

    int MessageBox(HWND parent, const char* text, const char* caption, unsigned style) override;
    void Beep(unsigned type) override {}
    bool RunDialog(DialogModel& dialog) override;

  private:
    Script m_script;
};

}  // namespace ui

#endif
