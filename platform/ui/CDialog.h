// CDialog: the base of the library's modal dialogs.
//
// A dialog is built from a template (DialogTemplate.h), holds the state of
// its controls, exchanges values between its members and its controls
// (DoDataExchange, UpdateData), and runs handlers bound to what the person
// does: a click, a double click, a change of a field, focus leaving a
// control, a choice in a combo box. DoModal hands it to the back end of the
// user-interface mode in force, which shows it (or takes the actions from a
// script) until EndDialog.
//
// Rules the handlers can rely on:
// - a click gives the control the focus first (GetFocusId then names it), and
//   focus moving away from an edit or combo box runs its kill-focus handler
//   before the new control's handler;
// - an automatic radio button is checked (and the others of its group
//   unchecked) before its click handler runs; a plain radio button is left
//   to the handler (CheckRadioButton); a check box toggles itself;
// - typing runs the change handler once per action, with the field already
//   holding the new text; a combo box choice sets the selection and the
//   typing field's text before its handler runs;
// - texts set by the dialog itself (SetDlgItemText, UpdateData(false)) run
//   no handler;
// - IDOK and IDCANCEL without a bound handler run OnOK and OnCancel.
//
// Controls are addressed by id (the first control with that id); an id that
// no control has is ignored by the setters and reads as empty, 0 or false.
#ifndef TARVEL_PLATFORM_UI_CDIALOG_H
#define TARVEL_PLATFORM_UI_CDIALOG_H

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"

class CDataExchange;

// What happened to a control, for Bind.
enum class Notify { kClicked, kDoubleClicked, kChange, kKillFocus, kSelChange };

class CDialog : public ui::DialogModel {
  public:
    CDialog(const ui::DialogTemplate& dialogTemplate, HWND parent);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Shows the dialog modally and returns the value given to EndDialog
    // (IDOK, IDCANCEL). Returns IDCANCEL at once, running nothing of the
    // dialog, when the user-interface mode shows no dialogs. A CException (or
    // any exception) thrown by a handler ends the dialog and is thrown again
    // from here once the dialog's window is gone.
    int DoModal();
    // Ends the running dialog: DoModal returns result.
    void EndDialog(int result);
    // true: control texts into members; false: members into controls.
    // Returns false when a value could not be taken (nothing here fails).
    bool UpdateData(bool saveAndValidate = true);
    // The dialog's own window (owner of its message boxes); null when the
    // back end has no windows or the dialog is not running.
    HWND GetSafeHwnd() const;
    // Centres the dialog over its parent, else over the screen, never at a
    // negative position.
    void CenterWindow();

    // ---- Controls ----------------------------------------------------------
    bool HasDlgItem(int id) const;
    CString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const char* text);
    void EnableDlgItem(int id, bool enable);
    bool IsDlgItemEnabled(int id) const;
    void ShowDlgItem(int id, bool show);
    bool IsDlgItemVisible(int id) const;
    // Radio buttons and check boxes: 0 unchecked, 1 checked.
    void CheckDlgButton(int id, int check);
    int IsDlgButtonChecked(int id) const;
    // Checks checkId and unchecks every other radio button with an id in
    // firstId..lastId.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    // The id of the checked radio button in firstId..lastId, or 0.
    int GetCheckedRadioButton(int firstId, int lastId) const;
    // Gives the control the focus (running the kill-focus handler of the
    // control that loses it).
    void GotoDlgCtrl(int id);
    // The id of the control that has the focus, 0 when none has.
    int GetFocusId() const;
    // Adds a control at run time (after the template's, in creation order);
    // the running view shows it at once.
    void CreateDlgItem(const ui::ControlDefinition& definition);

    // ---- Combo boxes (-1 where Windows answers CB_ERR) -----------------------
    // Appends an entry; its index, or -1 for an id that is not a combo box.
    int ComboAddString(int id, const char* text);
    void ComboResetContent(int id);
    int ComboGetCount(int id) const;
    int ComboGetCurSel(int id) const;
    // Selects entry index (its text goes into the typing field); -1 clears
    // the selection. Returns index, or -1 when it is out of range.
    int ComboSetCurSel(int id, int index);
    // The text of entry index; empty when out of range.
    CString ComboGetLBText(int id, int index) const;
    // The first entry after startAfter (-1: from the start, wrapping round)
    // whose text begins with prefix, ignoring case; -1 when none does.
    int ComboFindString(int id, int startAfter, const char* prefix) const;
    // As ComboFindString, for an entry equal to text (ignoring case).
    int ComboFindStringExact(int id, int startAfter, const char* text) const;

    // ---- ui::DialogModel ---------------------------------------------------
    const ui::DialogTemplate& Template() const override { return m_template; }
    int ControlCount() const override { return static_cast<int>(m_controls.size()); }
    const ui::ControlState& ControlAt(int index) const override { return m_controls.at(index); }
    int FocusIndex() const override { return m_focus; }
    HWND Parent() const override { return m_parent; }
    void Begin(ui::DialogView* view) override;
    void Perform(const ui::Action& action) override;
    void FocusMoved(int index) override;
    bool Ended() const override { return m_ended; }
    void ForceEnd(int result) override;
    void Finish() override { m_view = nullptr; }

  protected:
    // Runs when the controls exist, before the dialog is shown. The base
    // moves the members into the controls (UpdateData(false)). Returning true
    // lets the layer give the focus to the first control that takes it, unless
    // the dialog gave the focus itself.
    virtual bool OnInitDialog();
    // IDOK: UpdateData(true), then EndDialog(IDOK) when it succeeded.
    virtual void OnOK();
    // IDCANCEL: EndDialog(IDCANCEL).
    virtual void OnCancel();
    // Pairs members with controls (DataExchange.h); the base pairs nothing.
    virtual void DoDataExchange(CDataExchange& dx);

    // Runs handler when code happens to control id (or to any control with an
    // id in firstId..lastId). The binding made last wins, so a derived
    // dialog's binding replaces its base's.
    void Bind(Notify code, int id, std::function<void()> handler);
    void BindRange(Notify code, int firstId, int lastId, std::function<void(int id)> handler);

  private:
    struct Binding {
        Notify code;
        int firstId, lastId;
        std::function<void(int)> handler;
    };

    int IndexOf(int id) const;
    ui::ControlState* Find(int id);
    const ui::ControlState* Find(int id) const;
    ui::ControlState* FindCombo(int id);
    const ui::ControlState* FindCombo(int id) const;
    void Changed(const ui::ControlState* control);
    // Runs the handler bound to (code, id); IDOK/IDCANCEL clicks default to OnOK/OnCancel.
    void Dispatch(Notify code, int id);
    // Moves the focus to index (-1: nowhere), running the kill-focus handler of the control losing
    // it.
    void MoveFocus(int index);
    // Why a person could not do action, or null when they could.
    const char* Refusal(const ui::Action& action) const;
    void Carry(const ui::Action& action);
    void Dump() const;
    void UncheckGroupOf(int index);
    // Runs work, turning an exception into the dialog's end (thrown again by DoModal).
    void Guarded(const std::function<void()>& work);
    std::string Prefix() const;
    // Writes this dialog's transcript line of words, when a transcript is kept.
    void Transcribe(const std::string& words) const;

    const ui::DialogTemplate& m_template;
    HWND m_parent;
    std::vector<ui::ControlState> m_controls;
    std::vector<Binding> m_bindings;
    ui::DialogView* m_view = nullptr;
    int m_focus = -1;
    bool m_ended = false;
    int m_result = IDCANCEL;
    std::exception_ptr m_failure;
};

#endif
