// The dialog layer run by scripts: focus and handler order, radio groups,
// refused actions, combo boxes, data exchange, controls made at run time,
// message boxes inside a dialog, the script running out, and failures.
#include "platform/ui/CDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CException.h"
#include "platform/ui/DataExchange.h"
#include "tests/ui/ScriptedUi.h"

using namespace tarvel_test;
using ui::ControlKind;
namespace style = ui::style;

namespace {

// These are the control ids the scripts use: "click 102" presses kGo and "select 130 1" picks an
// entry in kCombo, while IDOK and IDCANCEL close the dialog.
constexpr int kName = 100, kReadOnly = 101, kGo = 102, kOff = 103, kHidden = 104;
constexpr int kRadioA = 110, kRadioB = 111, kPlain = 112, kCheck = 120, kCombo = 130;

// clang-format off
const ui::ControlDefinition kControls[] = {
    {kName, ControlKind::kEdit, "", 10, 10, 80, 12},
    {kReadOnly, ControlKind::kEdit, "fixed", 10, 26, 80, 12, style::kReadOnly},
    {kGo, ControlKind::kButton, "Go", 10, 42, 40, 14},
    {kOff, ControlKind::kButton, "Off", 60, 42, 40, 14, style::kDisabled},
    {kHidden, ControlKind::kButton, "Hidden", 110, 42, 40, 14, style::kHidden},
    {kRadioA, ControlKind::kRadio, "A", 10, 60, 40, 10, style::kGroup | style::kAutoRadio},
    {kRadioB, ControlKind::kRadio, "B", 10, 72, 40, 10, style::kAutoRadio},
    {kPlain, ControlKind::kRadio, "Plain", 10, 84, 40, 10},
    {kCheck, ControlKind::kCheck, "Check", 60, 60, 40, 10, style::kGroup},
    {kCombo, ControlKind::kCombo, "", 60, 72, 80, 60},
    {IDOK, ControlKind::kDefButton, "OK", 10, 110, 40, 14},
    {IDCANCEL, ControlKind::kButton, "Cancel", 60, 110, 40, 14},
};
// clang-format on
const ui::DialogTemplate kTemplate{"Test", 160, 130, "MS Sans Serif", 8, kControls};

// Records what its handlers see.
class TestDialog : public CDialog {
  public:
    // BindRange gives all three radios, the plain one included, a single handler that receives the
    // clicked id; no handler is bound for kCheck, so its clicks leave no note.
    TestDialog() : CDialog(kTemplate, nullptr) {
        // kChange fires for text the script types, not for text the dialog puts in itself.
        Bind(Notify::kChange, kName, [this] { Note("change " + Text(kName)); });
        Bind(Notify::kKillFocus, kName, [this] { Note("kill " + Text(kName)); });
        Bind(Notify::kClicked, kGo, [this] { Note("go"); });
        BindRange(Notify::kClicked, kRadioA, kPlain, [this](int id) {
            Note("radio " + std::to_string(id) +
                 " checked=" + std::to_string(IsDlgButtonChecked(id)));
        });
        Bind(Notify::kSelChange, kCombo, [this] { Note("select " + Text(kCombo)); });
        Bind(Notify::kKillFocus, kCombo, [this] { Note("kill combo"); });
    }

    // Every note is the handler's words and the control that has the focus.
    void Note(const std::string& what) {
        // Appending the focus id shows where the focus already was when each handler ran; for
        // example, "kill abc @102" follows a click on Go.
        events.push_back(what + " @" + std::to_string(GetFocusId()));
    }
    std::string Text(int id) const { return GetDlgItemText(id).str(); }

    std::vector<std::string> events;
    // DoDataExchange loads "start" into kName when the dialog opens and reads the field back on
    // OK, which is why leaving kName first notes "kill start".
    CString m_strName = "start";
    // This is set only inside OnInitDialog, so it stays false when DoModal ends without opening
    // the dialog.
    bool initialised = false;

  protected:
    // The two entries that differ only in case let the find checks show that searching ignores
    // case.
    bool OnInitDialog() override {
        initialised = true;
        CDialog::OnInitDialog();
        ComboAddString(kCombo, "AB - one");
        ComboAddString(kCombo, "CD - two");
        ComboAddString(kCombo, "ab - three");
        return true;
    }
    void DoDataExchange(CDataExchange& dx) override { DDX_Text(dx, kName, m_strName); }
};

// Every log line starts with the template's caption in quotes.
std::string Line(const std::string& rest) { return "dialog \"Test\" " + rest; }

TEST(CDialog, ClickGivesFocusAfterTheLeavingFieldsKillFocus) {
    TestFolder folder;
    // The focus starts at kName, so typing notes "change abc @100"; the click moves the focus
    // before kName's kill handler and Go's handler run; "leave 130" fires the combo's kill handler
    // without moving the focus; the script then runs out, which gives cancel and result 2.
    ScriptedUi ui(folder, {"text 100 abc", "click 102", "leave 130"});
    TestDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The layer gave the first control the focus; texts set by the dialog ran no handler.
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"change abc @100", "kill abc @102",
                                                       "go @102", "kill combo @102"}));
    EXPECT_EQ(ui.Lines(), (std::vector<std::string>{
                              Line("open"), Line("text 100 \"abc\""), Line("click 102"),
                              Line("leave 130"), Line("cancel (script ended)"), Line("result 2")}));
}

TEST(CDialog, ActionsAPersonCouldNotDoAreRefused) {
    TestFolder folder;
    // Each action is refused with its reason and runs no handler, so the focus never leaves kName
    // and no note is made; kCombo has entries 0 to 2 only, hence "no such entry" for 3.
    ScriptedUi ui(folder, {"click 103", "click 104", "text 101 x", "click 999", "select 130 3",
                           "text 102 x", "select 100 0", "click -1", "ok"});
    TestDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.events.empty());
    EXPECT_EQ(
        ui.Lines(),
        (std::vector<std::string>{
            Line("open"), Line("refused click 103 (disabled)"), Line("refused click 104 (hidden)"),
            Line("refused text 101 \"x\" (read-only)"), Line("refused click 999 (no such control)"),
            Line("refused select 130 3 (no such entry)"),
            Line("refused text 102 \"x\" (not an edit)"),
            Line("refused select 100 0 (not a combo box)"),
            Line("refused click -1 (no such control)"), Line("ok"), Line("result 1")}));
}

TEST(CDialog, AutomaticRadioButtonsCheckTheirGroupPlainOnesWaitForTheHandler) {
    TestFolder folder;
    ScriptedUi ui(folder, {"click 110", "click 111", "click 112", "click 120", "ok"});
    TestDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Auto radios are checked before their handler runs, and clicking B clears A because both lie
    // in the group that kGroup starts at 110 and kCheck's kGroup ends; plain 112 is still
    // unchecked when its handler sees it and leaves B checked.
    EXPECT_EQ(dialog.events,
              (std::vector<std::string>{"kill start @110", "radio 110 checked=1 @110",
                                        "radio 111 checked=1 @111", "radio 112 checked=0 @112"}));
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioA), 0);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioB), 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kCheck), 1);
    // CheckRadioButton checks the last id and clears the others in the range, so B goes back to 0.
    dialog.CheckRadioButton(kRadioA, kPlain, kPlain);
    EXPECT_EQ(dialog.GetCheckedRadioButton(kRadioA, kPlain), kPlain);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioB), 0);
}

TEST(CDialog, ComboChoiceSetsTheFieldBeforeItsHandler) {
    TestFolder folder;
    ScriptedUi ui(folder, {"select 130 1", "text 130 zz", "ok"});
    TestDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Selecting entry 1 first moves the focus to the combo and puts the entry's text in the field
    // before the select handler reads it.
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"kill start @130", "select CD - two @130"}));
    // Typing leaves the selection as it was.
    EXPECT_EQ(dialog.ComboGetCurSel(kCombo), 1);
    EXPECT_EQ(dialog.GetDlgItemText(kCombo), "zz");

    struct Find {
        int startAfter;
        const char* text;
        int prefix, exact;
    };
    // A startAfter of -1 searches from entry 0, while a start skips up to and including its own
    // entry and wraps, so after 2 "AB" finds 0; both calls ignore case; an empty text is a prefix
    // of entry 0 but matches nothing exactly; a start of 7, past the last entry, still finds 1.
    const Find rows[] = {
        {-1, "ab", 0, -1}, {0, "ab", 2, -1}, {2, "AB", 0, -1},         {-1, "cd - TWO", 1, 1},
        {-1, "x", -1, -1}, {-1, "", 0, -1},  {-1, "ab - three", 2, 2}, {7, "cd", 1, -1},
    };
    for (const Find& f : rows) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(dialog.ComboFindString(kCombo, f.startAfter, f.text), f.prefix);
        EXPECT_EQ(dialog.ComboFindStringExact(kCombo, f.startAfter, f.text), f.exact);
    }
    // An index out of range returns -1 and leaves no selection, reading a missing entry gives an
    // empty text, and adding to an edit control returns -1.
    EXPECT_EQ(dialog.ComboSetCurSel(kCombo, 5), -1);
    EXPECT_EQ(dialog.ComboGetCurSel(kCombo), -1);
    EXPECT_EQ(dialog.ComboGetLBText(kCombo, 2), "ab - three");
    EXPECT_EQ(dialog.ComboGetLBText(kCombo, 3), "");
    EXPECT_EQ(dialog.ComboAddString(kName, "x"), -1);
}

TEST(CDialog, DataExchangeBothWays) {
    TestFolder folder;
    ScriptedUi ui(folder, {"dump", "text 100 new name", "ok"});
    TestDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strName, "new name");
    // lines[0] is the open line and lines[1] the dump, followed by one line per control in
    // template order, so control 100 is at 2, 103 at 5, 104 at 6 and the combo at 11.
    std::vector<std::string> lines = ui.Lines();
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[1], Line("dump"));
    EXPECT_EQ(lines[2], Line("control 100 edit text=\"start\" enabled=1 checked=0 visible=1"));
    EXPECT_EQ(lines[5], Line("control 103 button text=\"Off\" enabled=0 checked=0 visible=1"));
    EXPECT_EQ(lines[6], Line("control 104 button text=\"Hidden\" enabled=1 checked=0 visible=0"));
    EXPECT_EQ(
        lines[11],
        Line("control 130 combo text=\"\" enabled=1 checked=0 visible=1 selection=-1 items=3"));
}

// Method buttons made at run time, one below the other.
class RuntimeDialog : public TestDialog {
  protected:
    // The new radios, ids 200 to 202 and 22 units apart, start their own group at 200, so checking
    // both 200 and kRadioA leaves each of them checked.
    bool OnInitDialog() override {
        TestDialog::OnInitDialog();
        const char* labels[] = {"First", "Second", "Third"};
        for (int i = 0; i < 3; ++i)
            CreateDlgItem({200 + i, ControlKind::kRadio, labels[i], 10, 20 + 22 * i, 60, 10,
                           (i == 0 ? style::kGroup : 0u) | style::kAutoRadio});
        CheckDlgButton(200, 1);
        CheckDlgButton(kRadioA, 1);
        return true;
    }
};

TEST(CDialog, ControlsMadeAtRunTimeWorkLikeTheTemplates) {
    TestFolder folder;
    ScriptedUi ui(folder, {"click 202", "dump", "cancel"});
    RuntimeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.IsDlgButtonChecked(200), 0);
    EXPECT_EQ(dialog.IsDlgButtonChecked(202), 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioA), 1);  // another group
    std::vector<std::string> lines = ui.Lines();
    // The log holds the open, click and dump lines, then 12 template controls and the 3 made at
    // run time, then cancel and result; 202 is the last of the controls, at index 17.
    ASSERT_EQ(lines.size(), 2u + 1 + 15 + 2);
    EXPECT_EQ(lines[17], Line("control 202 radio text=\"Third\" enabled=1 checked=1 visible=1"));
}

// A dialog whose Go button asks a question.
class AskingDialog : public TestDialog {
  public:
    AskingDialog() {
        Bind(Notify::kClicked, kGo, [this] {
            Note(ui::MessageBox(GetSafeHwnd(), "Sure?", "Warning", 0x24) == IDYES ? "yes" : "no");
        });
    }
};

TEST(CDialog, MessageBoxesInsideADialogTakeTheirAnswers) {
    TestFolder folder;
    ScriptedUi ui(folder, {"click 102", "answer yes", "click 102", "click 102", "answer no",
                           "answer yes", "ok"});
    AskingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The second click met the third as its answer: No, and the click stayed for the dialog.
    EXPECT_EQ(dialog.events,
              (std::vector<std::string>{"kill start @102", "yes @102", "no @102", "no @102"}));
    // In order the log holds open, click, the question answered yes, click, the mismatch error,
    // that box's forced No, the replayed click, its question answered no, the stray-answer error,
    // ok and result, which makes eleven lines.
    std::vector<std::string> lines = ui.Lines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[2], Question("Sure?", "yes"));
    EXPECT_EQ(lines[4],
              R"(script line 4: a message box came where this action was due: "click 102")");
    EXPECT_EQ(lines[5], Question("Sure?", "no"));
    EXPECT_EQ(lines[8], R"(script line 6: an answer where no message box was open: "answer yes")");
}

// A dialog whose Go button opens another dialog.
class OuterDialog : public TestDialog {
  public:
    OuterDialog() {
        // The inner dialog runs modally inside the outer dialog's click handler and reads the
        // script from where the outer one stopped, so its ok closes only the inner dialog with
        // result 1 before the outer one goes on with "text 100 outer".
        Bind(Notify::kClicked, kGo, [this] {
            TestDialog inner;
            int result = inner.DoModal();
            Note("inner " + std::to_string(result) + " " + inner.m_strName.str());
        });
    }
};

TEST(CDialog, ADialogOpenedFromADialogTakesTheScriptUntilItEnds) {
    TestFolder folder;
    ScriptedUi ui(folder, {"click 102", "text 100 inner", "ok", "text 100 outer", "ok"});
    OuterDialog outer;
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(outer.m_strName, "outer");
    // The inner dialog's own typing is noted in its own events; in the outer dialog, typing into
    // kName moves the focus there, and Go has no kill handler to note the move.
    EXPECT_EQ(outer.events, (std::vector<std::string>{"kill start @102", "inner 1 inner @102",
                                                      "change outer @100"}));
    EXPECT_EQ(ui.Lines(),
              (std::vector<std::string>{Line("open"), Line("click 102"), Line("open"),
                                        Line("text 100 \"inner\""), Line("ok"), Line("result 1"),
                                        Line("text 100 \"outer\""), Line("ok"), Line("result 1")}));
}

// A dialog that will not be cancelled.
class StubbornDialog : public TestDialog {
  protected:
    // Cancel only notes "stay" and leaves the dialog open.
    void OnCancel() override { Note("stay"); }
};

TEST(CDialog, ARunOutScriptEndsEvenAStubbornDialogAsCancel) {
    TestFolder folder;
    ScriptedUi ui(folder, {"cancel"});
    StubbornDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // One "stay" comes from the script's cancel and one from the cancel sent when the script runs
    // out; the layer then ends the dialog with IDCANCEL anyway.
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"stay @100", "stay @100"}));
    EXPECT_EQ(ui.Lines().back(), Line("result 2"));
}

class FailingDialog : public TestDialog {
  public:
    FailingDialog() {
        // AfxThrowMemoryException throws a CException pointer out of the handler and through
        // DoModal, and the test's catch must Delete it.
        Bind(Notify::kClicked, kGo, [] { AfxThrowMemoryException(); });
    }
};

TEST(CDialog, AFailingHandlerEndsTheDialogAndTheFailureGoesOn) {
    TestFolder folder;
    ScriptedUi ui(folder, {"click 102", "ok"});
    FailingDialog dialog;
    try {
        dialog.DoModal();
        ADD_FAILURE() << "no exception";
    } catch (CException* e) {
        e->Delete();
    }
    EXPECT_EQ(ui.Lines(),
              (std::vector<std::string>{Line("open"), Line("click 102"), Line("failed")}));
}

// In modes "none" and "terminal" DoModal returns IDCANCEL without calling OnInitDialog; the same
// folder serves both runs.
TEST(CDialog, WithoutAPersonTheDialogEndsAsCancelUnopened) {
    TestFolder folder;
    for (const char* mode : {"none", "terminal"}) {
        ScriptedUi ui(folder, {"ok"}, mode);
        TestDialog dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_FALSE(dialog.initialised);
    }
}

}  // namespace
