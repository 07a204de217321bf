// The user-interface layer without dialogs: the modes, message box answers,
// the script's reading, the transcript's lines and the terminal's questions.
#include "platform/ui/UserInterface.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/Script.h"
#include "platform/ui/TerminalBackend.h"
#include "tests/ui/ScriptedUi.h"

using namespace tarvel_test;

namespace {

// Each row pairs a script line with the kind, action, id, item and text it must parse to. Keywords
// match in any case ("CLICK", "Cancel", "answer No"), and blanks around a number are ignored. A
// text action keeps everything after its single separating blank, inner and trailing spaces
// included, and may be empty. A missing or non-numeric id, a select without its item, extra words
// after "ok", or an unknown verb all make the line invalid.
TEST(ScriptLine, ParsesEveryAction) {
    struct Row {
        const char* text;
        ui::ScriptLine::Kind kind;
        ui::Action::Kind action;
        int id, item;
        const char* value;
    };
    using L = ui::ScriptLine;
    using A = ui::Action;
    // clang-format off
    const Row rows[] = {
        {"click 436", L::kAction, A::kClick, 436, -1, ""},
        {"CLICK  436  ", L::kAction, A::kClick, 436, -1, ""},
        {"dblclick 436", L::kAction, A::kDoubleClick, 436, -1, ""},
        {"leave 235", L::kAction, A::kLeave, 235, -1, ""},
        {"select 233 2", L::kAction, A::kSelect, 233, 2, ""},
        {"text 232 12.50", L::kAction, A::kText, 232, -1, "12.50"},
        {"text 232 two  words ", L::kAction, A::kText, 232, -1, "two  words "},
        {"text 232", L::kAction, A::kText, 232, -1, ""},
        {"ok", L::kAction, A::kOk, 0, -1, ""},
        {"Cancel", L::kAction, A::kCancel, 0, -1, ""},
        {"dump", L::kAction, A::kDump, 0, -1, ""},
        {"answer yes", L::kAnswer, A::kCancel, 0, -1, ""},
        {"answer No", L::kAnswer, A::kCancel, 0, -1, ""},
        {"answer maybe", L::kInvalid, A::kCancel, 0, -1, ""},
        {"click", L::kInvalid, A::kCancel, 0, -1, ""},
        {"click 43x", L::kInvalid, A::kCancel, 0, -1, ""},
        {"select 233", L::kInvalid, A::kCancel, 0, -1, ""},
        {"ok now", L::kInvalid, A::kCancel, 0, -1, ""},
        {"press 1", L::kInvalid, A::kCancel, 0, -1, ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        // Labels any failure in the loop with the script text of the row that caused it.
        SCOPED_TRACE(row.text);
        // The line number given to the parser is carried into the result for every kind, invalid
        // lines included.
        ui::ScriptLine line = ui::ParseScriptLine(row.text, 7);
        EXPECT_EQ(line.kind, row.kind);
        EXPECT_EQ(line.number, 7);
        // For an answer line, yes is true only for "answer yes"; "answer No" is still a valid
        // answer that means no.
        if (row.kind == L::kAnswer) {
            EXPECT_EQ(line.yes, std::string(row.text) == "answer yes");
        }
        // For answer and invalid rows the action columns are not compared.
        if (row.kind != L::kAction) continue;
        EXPECT_EQ(line.action.kind, row.action);
        EXPECT_EQ(line.action.id, row.id);
        EXPECT_EQ(line.action.item, row.item);
        EXPECT_EQ(line.action.text, row.value);
    }
}

// A message line quotes the caption and text, escaping the quote, backslash, newline and tab, and
// gives the style in hex and the answer as a word. Here 0x24 is MB_YESNO with MB_ICONQUESTION, and
// the beeps log MB_SIMPLEBEEP as 0xFFFFFFFF and MB_ICONEXCLAMATION as 0x30.
TEST(Transcript, MessageAndBeepLines) {
    TestFolder folder;
    ScriptedUi ui(folder, {"answer yes"});
    EXPECT_EQ(ui::MessageBox(nullptr, "Say \"hi\"\\ now\n\tplease", "Note", 0x24), IDYES);
    ui::MessageBeep(MB_SIMPLEBEEP);
    ui::MessageBeep(MB_ICONEXCLAMATION);
    EXPECT_EQ(
        ui.Lines(),
        (std::vector<std::string>{
            R"(message caption="Note" style=0x24 text="Say \"hi\"\\ now\n\tplease" answer=yes)",
            "beep type=0xFFFFFFFF", "beep type=0x30"}));
}

// In none mode each box gets its negative button when it has one: No, Cancel or Abort. A box whose
// only button is OK, or whose button set is unknown, gets OK.
TEST(NoneMode, AnswersTheNegativeButtonOfEveryStyle) {
    TestFolder folder;
    ScriptedUi ui(folder, {}, "none");
    // clang-format off
    const std::pair<unsigned, int> rows[] = {
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_OK | MB_ICONEXCLAMATION, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNOCANCEL, IDNO},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_RETRYCANCEL, IDCANCEL},
        {0x0F, IDOK},  // an unknown button set is OK alone
    };
    // clang-format on
    for (auto [style, answer] : rows) EXPECT_EQ(ui::MessageBox(nullptr, "t", "c", style), answer);
    // The mode name reports the mode actually in effect, not the one requested.
    EXPECT_STREQ(ui::CurrentModeName(), "none");
}

// Comment lines and blank lines are skipped, and each box takes the next answer. A yes on an
// OK/Cancel box gives its first button, and once the script is used up every box answers No.
TEST(ScriptMode, AnswersInOrderThenNo) {
    TestFolder folder;
    ScriptedUi ui(folder, {"# a comment", "answer yes", "", "answer no", "answer yes"});
    EXPECT_EQ(ui::MessageBox(nullptr, "1", "c", MB_YESNO), IDYES);
    EXPECT_EQ(ui::MessageBox(nullptr, "2", "c", MB_YESNO), IDNO);
    EXPECT_EQ(ui::MessageBox(nullptr, "3", "c", MB_OKCANCEL), IDOK);  // yes: the first button
    EXPECT_EQ(ui::MessageBox(nullptr, "4", "c", MB_YESNO), IDNO);     // the script ran out
}

TEST(ScriptMode, ReloadReadsTheScriptFromItsStart) {
    TestFolder folder;
    ScriptedUi ui(folder, {"answer yes"});
    EXPECT_EQ(ui::MessageBox(nullptr, "1", "c", MB_YESNO), IDYES);
    // The single answer was already taken, so this box falls back to No.
    EXPECT_EQ(ui::MessageBox(nullptr, "2", "c", MB_YESNO), IDNO);
    // Reload rewinds the script, so its first line answers the next box again.
    ui::Reload();
    EXPECT_EQ(ui::MessageBox(nullptr, "3", "c", MB_YESNO), IDYES);
}

// A box with OK alone does not consume a pending action line. A Yes/No box that meets one answers
// No, logs a complaint and leaves the line in place, so both answer lines remain unread.
TEST(ScriptMode, OkAloneTakesAnAnswerOnlyWhenOneIsNext) {
    TestFolder folder;
    ScriptedUi ui(folder, {"click 1", "answer no", "answer yes"});
    // A dialog action is next: OK without taking it, and without a complaint.
    EXPECT_EQ(ui::MessageBox(nullptr, "a", "c", MB_OK), IDOK);
    // A Yes/No box meets the same action: No, with a complaint; the line stays.
    EXPECT_EQ(ui::MessageBox(nullptr, "b", "c", MB_YESNO), IDNO);
    // The complaint comes before the message line of the box that caused it, and the OK box adds
    // no complaint. MB_OK is logged as style=0x0 and MB_YESNO as 0x4.
    EXPECT_EQ(ui.Lines(),
              (std::vector<std::string>{
                  R"(message caption="c" style=0x0 text="a" answer=ok)",
                  R"(script line 1: a message box came where this action was due: "click 1")",
                  R"(message caption="c" style=0x4 text="b" answer=no)"}));
}

// An unreadable line is reported with its 1-based number and quoted text, then skipped, so the
// following "answer yes" answers the box.
TEST(ScriptMode, LinesNotUnderstoodAreReportedAndSkipped) {
    TestFolder folder;
    ScriptedUi ui(folder, {"answer perhaps", "answer yes"});
    EXPECT_EQ(ui::MessageBox(nullptr, "a", "c", MB_YESNO), IDYES);
    EXPECT_EQ(ui.Lines().front(), R"(script line 1: not understood: "answer perhaps")");
}

// Pointing TARVEL_UI_SCRIPT at a missing file takes effect only after Reload reads the environment
// again. Boxes then answer No, and the transcript notes that the script cannot be read.
TEST(ScriptMode, MissingScriptFileAnswersNo) {
    TestFolder folder;
    ScriptedUi ui(folder);
    setenv("TARVEL_UI_SCRIPT", folder.File("absent.script").c_str(), 1);
    ui::Reload();
    EXPECT_EQ(ui::MessageBox(nullptr, "a", "c", MB_YESNO), IDNO);
    EXPECT_NE(ui.Lines().front().find("cannot be read"), std::string::npos);
}

// A misspelled mode and a GTK mode whose module cannot be loaded both fall back to none, each
// leaving a transcript line.
TEST(Modes, UnknownModeAndUnavailableGtkFallBackToNone) {
    TestFolder folder;
    ScriptedUi ui(folder, {"answer yes"}, "scirpt");
    EXPECT_EQ(ui::MessageBox(nullptr, "a", "c", MB_YESNO), IDNO);
    EXPECT_STREQ(ui::CurrentModeName(), "none");
    EXPECT_EQ(ui.Lines().front(), R"(ui mode "scirpt" not understood; using none)");

    setenv("TARVEL_UI", "gtk", 1);
    setenv("TARVEL_GTK_MODULE", folder.File("no-such-module.so").c_str(), 1);
    ui::Reload();
    EXPECT_EQ(ui::MessageBox(nullptr, "a", "c", MB_YESNO), IDNO);
    unsetenv("TARVEL_GTK_MODULE");
    EXPECT_STREQ(ui::CurrentModeName(), "none");
    EXPECT_EQ(ui.Lines()[2].rfind("ui gtk is not available (", 0), 0u) << ui.Lines()[2];
}

// With no display variables and a standard input that is not a terminal, auto mode settles on
// none. Under an interactive terminal the test is skipped because the result would differ.
TEST(Modes, AutoWithoutDisplayOrTerminalIsNone) {
    TestFolder folder;
    ScriptedUi ui(folder, {}, "auto");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ui::Reload();
    if (isatty(0)) GTEST_SKIP() << "standard input is a terminal";
    EXPECT_STREQ(ui::CurrentModeName(), "none");
}

// The terminal's questions, on files standing in for the terminal.
class TerminalTest : public ::testing::Test {
  protected:
    // The input file stands in for the keyboard and the output file for the screen. Both streams
    // are closed before returning, so out.txt is flushed before Shown reads it.
    int Ask(const std::string& input, unsigned style) {
        std::FILE* in = std::fopen(folder.Write("in.txt", input).c_str(), "r");
        std::FILE* out = std::fopen(folder.File("out.txt").c_str(), "w");
        ui::TerminalBackend terminal(in, out);
        int answer =
            terminal.MessageBox(nullptr, "Price < Sls Cost\nAre you sure?", "Warning", style);
        std::fclose(in);
        std::fclose(out);
        return answer;
    }
    std::string Shown() const { return TestFolder::Read(folder.File("out.txt")); }

    TestFolder folder;
};

// An unrecognised word and an empty line both cause another prompt, while "  Y", with leading
// blanks and a capital, counts as Yes. The screen shows a blank line, "caption: text" and one
// "Yes/No? " prompt for each line read.
TEST_F(TerminalTest, AsksUntilAButtonIsNamed) {
    EXPECT_EQ(Ask("maybe\n\n  Y\n", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(Shown(), "\nWarning: Price < Sls Cost\nAre you sure?\nYes/No? Yes/No? Yes/No? ");
}

// At end of input the negative button is chosen: No for Yes/No. For OK/Cancel, "x" is refused and
// the input then ends, giving Cancel. A single letter such as "c" or "r" names its button
// directly.
TEST_F(TerminalTest, EndOfInputAnswersNegatively) {
    EXPECT_EQ(Ask("", MB_YESNO), IDNO);
    EXPECT_EQ(Ask("x\n", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(Ask("c\n", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(Ask("r\n", MB_ABORTRETRYIGNORE), IDRETRY);
}

// With OK alone the prompt asks for Enter, and any line at all confirms.
TEST_F(TerminalTest, OkAloneWaitsForAnyLine) {
    EXPECT_EQ(Ask("whatever\n", MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_NE(Shown().find("[press Enter] "), std::string::npos);
}

}  // namespace
