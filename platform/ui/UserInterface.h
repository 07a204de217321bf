// The one place where the library talks to a person: message boxes, beeps
// and (through CDialog::DoModal) dialogs, in the mode that TARVEL_UI picks:
//
//   auto (unset or empty)  gtk when a display is available and the GTK module
//                          loads, else terminal when standard input is a
//                          terminal, else none
//   gtk                    GTK 3 windows (the module libtarvel-gtk.so, loaded
//                          only then; see GtkModule.h); none when it cannot be had
//   terminal               message boxes as y/n questions on the terminal;
//                          dialogs end as Cancel
//   none                   message boxes answer No (the style's negative
//                          button), dialogs end as Cancel
//   script                 answers and dialog actions from the file named by
//                          TARVEL_UI_SCRIPT (Script.h)
//   anything else          none, with a "ui" line in the transcript
//
// Whatever the mode, TARVEL_UI_LOG names the transcript (Transcript.h).
// All of this runs on the host's thread only.
#ifndef TARVEL_PLATFORM_UI_USERINTERFACE_H
#define TARVEL_PLATFORM_UI_USERINTERFACE_H

#include "platform/ui/Backend.h"
#include "platform/ui/WinDefs.h"

namespace ui {

// Re-reads TARVEL_UI, TARVEL_UI_SCRIPT and TARVEL_UI_LOG. The back end is
// chosen again at the next message box, beep or dialog, and a script is then
// read from its start. Called when the library starts and at every reload of
// the system parameters.
void Reload();

// Shows a modal message box owned by parent and returns the button chosen
// (IDYES, IDNO, IDOK, IDCANCEL, ...); written to the transcript.
int MessageBox(HWND parent, const char* text, const char* caption, unsigned style);

// Sounds a beep (MB_SIMPLEBEEP or an icon value); written to the transcript.
void MessageBeep(unsigned type);

// The back end of the mode in force, chosen on first use after Reload.
Backend& CurrentBackend();

// The name of the mode in force: "gtk", "terminal", "none" or "script".
const char* CurrentModeName();

}  // namespace ui

#endif
