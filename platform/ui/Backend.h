// The seam between the library and whatever shows things to a person.
//
// A back end answers message boxes, sounds beeps and runs modal dialogs. The
// dialog logic never talks to a back end's toolkit: a running dialog is a
// DialogModel (the controls' state and the person's actions), and the back
// end shows it through a DialogView that the model keeps up to date.
//
// These interfaces are all that the separately built GTK module sees of the
// library: it is handed a DialogModel and calls only its virtual functions, so
// the module links nothing of the library. kBackendAbi changes whenever any
// type in this header changes shape.
#ifndef TARVEL_PLATFORM_UI_BACKEND_H
#define TARVEL_PLATFORM_UI_BACKEND_H

#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WinDefs.h"
#include "tarvel/CString.h"

namespace ui {

constexpr int kBackendAbi = 1;

// The current state of one control of a running dialog.
struct ControlState {
    int id = IDC_STATIC;
    ControlKind kind = ControlKind::kStatic;
    unsigned flags = style::kNone;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    CString text;                      // caption, label or field text (a combo's typing field)
    bool enabled = true;
    bool visible = true;
    int checked = 0;             // radio buttons and check boxes: 0 or 1
    std::vector<CString> items;  // combo boxes: the list
    int selection = -1;          // combo boxes: index into items, -1 none

    // The state of a control as definition creates it.
    static ControlState From(const ControlDefinition& definition) {
        ControlState state;
        state.id = definition.id;
        state.kind = definition.kind;
        state.flags = definition.flags;
        state.x = definition.x;
        state.y = definition.y;
        state.cx = definition.cx;
        state.cy = definition.cy;
        state.text = definition.text ? definition.text : "";
        state.enabled = !(definition.flags & style::kDisabled);
        state.visible = !(definition.flags & style::kHidden);
        return state;
    }

    // Buttons, radio buttons, check boxes, edits and combo boxes take the focus.
    bool TakesFocus() const {
        return kind != ControlKind::kStatic && kind != ControlKind::kGroupBox;
    }
};

// One thing a person does to a running dialog.
struct Action {
    enum Kind { kClick, kDoubleClick, kText, kLeave, kSelect, kOk, kCancel, kDump };
    Kind kind = kCancel;
    int id = 0;                  // the control (click, double click, text, leave, select)
    CString text;                // kText: the text typed, replacing the field's text
    int item = -1;               // kSelect: the list entry, 0-based
    const char* note = nullptr;  // written after the action in the transcript, in parentheses
};

// How a back end shows one running dialog. The model calls these while the
// dialog runs (from Begin to Finish), on the host's thread, also from inside
// the Perform calls that the view itself makes: a view applies each change at
// once and never reports it back as an action of the person.
class DialogView {
  public:
    // The handle of the dialog's window (the owner of message boxes that the
    // dialog shows); null when the back end has no windows.
    virtual HWND Handle() = 0;
    // The state of the control at index changed.
    virtual void Refresh(int index) = 0;
    // A control was created at run time at index (the last one).
    virtual void Added(int index) = 0;
    // The dialog gave the focus to the control at index.
    virtual void Focus(int index) = 0;
    // The dialog asks to be centred over its owner (or the screen).
    virtual void Center() = 0;
    // The dialog ended: the view stops running it.
    virtual void End() = 0;

  protected:
    ~DialogView() = default;
};

// A running dialog as its back end sees it.
class DialogModel {
  public:
    virtual const DialogTemplate& Template() const = 0;
    virtual int ControlCount() const = 0;
    virtual const ControlState& ControlAt(int index) const = 0;
    // The control that has the focus, or -1.
    virtual int FocusIndex() const = 0;
    // The parent window that DoModal was given.
    virtual HWND Parent() const = 0;

    // Starts the dialog shown by view (null: a view that shows nothing): runs
    // its initialisation. The dialog may have ended when this returns.
    virtual void Begin(DialogView* view) = 0;
    // Carries out a person's action: writes it to the transcript and runs the
    // dialog's handlers. An action that a person could not do (a click on a
    // disabled or hidden control, typing into a read-only field, an unknown
    // id, a list index out of range) is written as refused and changes nothing.
    virtual void Perform(const Action& action) = 0;
    // The person moved the focus to the control at index (e.g. with the Tab
    // key); not written to the transcript, and no handler runs.
    virtual void FocusMoved(int index) = 0;
    // True once the dialog has ended (EndDialog, or a failure inside a handler).
    virtual bool Ended() const = 0;
    // Ends the dialog with result without running any handler: for a back end
    // that must stop a dialog whose Cancel handler kept it open.
    virtual void ForceEnd(int result) = 0;
    // Detaches the view; called by the back end before it destroys it.
    virtual void Finish() = 0;

  protected:
    ~DialogModel() = default;
};

// Message boxes, beeps and dialogs for one way of reaching a person.
class Backend {
  public:
    virtual ~Backend() = default;
    // Shows text with caption in the classic style (button set | icon |
    // default button, WinDefs.h) and returns the button chosen (IDYES, IDNO,
    // IDOK, ...). Never fails: without a person it answers the style's
    // negative button (IDNO for Yes/No, IDCANCEL for OK/Cancel, IDOK for OK).
    virtual int MessageBox(HWND parent, const char* text, const char* caption, unsigned style) = 0;
    virtual void Beep(unsigned type) = 0;
    // Runs the dialog until it ends: Begin, then the person's actions, then
    // Finish. Returns false, having called nothing, when this back end shows no
    // dialogs (the caller then ends the dialog as Cancel).
    virtual bool RunDialog(DialogModel& dialog) = 0;
};

}  // namespace ui

// The one symbol of the GTK module: a back end that lives as long as the
// process, or null when the ABI differs or no display can be opened.
extern "C" {
typedef ui::Backend* (*TarvelUiModuleEntry)(int abi);
}
#define TARVEL_UI_MODULE_ENTRY "tarvel_ui_gtk_backend"

#endif
