// The calculator: the display text of a number, and sessions through
// dialogs::DisplayCalculator driven by scripts, checked by the value handed
// back, the display (dumped) and the transcript's beeps.
#include "dialogs/CCalcDlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialogs/CalcTemplate.h"
#include "dialogs/DialogEntryPoints.h"
#include "tests/ui/ScriptedUi.h"

using namespace tarvel_test;

namespace {

TEST(CalculatorDisplay, TextOfANumber) {
    // clang-format off
    const std::pair<double, const char*> rows[] = {
        {12.5, "12.5"},
        {3, "3."},
        {0, "0."},
        {-0.25, "-0.25"},
        {0.05, "0.05"},
        {1234567.125, "1234567.125"},
        {0.1 + 0.2, "0.3"},       // rounded to 12 decimals
        {0.9999999999999, "1."},  // rounds up into the whole part
        {1e-9, "0.000000001"},    // point -8: "0." and eight zeros
        {1e-10, "1.00E-10"},      // point -9: digits "100"
        {1.5e-11, "1.5E-11"},
        {-3e-12, "-3.E-12"},  // point -11
        {-1e-13, "0."},       // rounds to 0: no sign
        {1e20, "100000000000000000000."},
        {INFINITY, "Error"},
    };
    // clang-format on
    for (auto [value, text] : rows) EXPECT_EQ(CCalcDlg::DisplayText(value), text) << value;
}

// One session: the starting value, the script, and what comes back.
struct Session {
    const char* name;
    double start;
    std::vector<std::string> script;
    int result;
    double value;       // the caller's double afterwards
    const char* shown;  // the display at the (last) dump; null: no dump
    int beeps;
};

const Session kSessions[] = {
    {"StartsWithTheValue", 12.5, {"dump", "ok"}, IDOK, 12.5, "12.5", 0},
    {"WholeNumberKeepsItsPoint", 3, {"dump", "cancel"}, IDCANCEL, 3, "3.", 0},
    // 7 / 0 = shows Error; the result stays 7.
    {"DivideByZero",
     0,
     {"click 442", "click 446", "click 433", "click 435", "dump", "ok"},
     IDOK,
     7,
     "Error",
     0},
    // 5 + + 3 =: the second + only changes the indicator.
    {"OperationTwice",
     5,
     {"click 448", "click 448", "dump", "click 438", "click 435", "ok"},
     IDOK,
     8,
     "5.",
     0},
    {"SecondPointBeeps",
     0,
     {"click 437", "click 434", "click 434", "click 440", "dump", "ok"},
     IDOK,
     0,
     "2.5",
     1},
    {"EqualsWithoutANumberBeeps", 4, {"click 435", "ok"}, IDOK, 4, nullptr, 1},
    // 12 X 3 - 6 = 30.
    {"Chain",
     0,
     {"click 436", "click 437", "click 445", "click 438", "click 447", "click 441", "click 435",
      "dump", "ok"},
     IDOK,
     30,
     "30.",
     0},
    // A double click keys the digit twice: 1, 1 -> 11.
    {"DoubleClickKeysAgain",
     0,
     {"click 436", "dblclick 436", "click 435", "ok"},
     IDOK,
     11,
     nullptr,
     0},
    // Digits keyed after the last operation are not taken: 5 + 3, Use Val -> 5.
    {"DigitsAfterTheLastOperationAreNotTaken",
     0,
     {"click 440", "click 448", "click 438", "ok"},
     IDOK,
     5,
     nullptr,
     0},
    // A point first: ".5" reads "0.5".
    {"PointStartsWithZero",
     9,
     {"click 434", "click 440", "click 435", "dump", "ok"},
     IDOK,
     0.5,
     "0.5",
     0},
    {"ClearGivesZero",
     9,
     {"click 444", "click 450", "dump", "click 437", "click 435", "ok"},
     IDOK,
     2,
     "0",
     0},
    {"OffLeavesTheValue", 6, {"click 437", "click 435", "cancel"}, IDCANCEL, 6, nullptr, 0},
    {"ScriptRunsOutAsCancel", 6, {"click 437", "click 435"}, IDCANCEL, 6, nullptr, 0},
};

void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

class CalculatorSession : public ::testing::TestWithParam<Session> {
  protected:
    TestFolder folder;
};

// The display text of the last dump of the transcript.
std::string LastDisplay(const std::vector<std::string>& lines) {
    const std::string prefix = "dialog \"Calculator\" control 422 edit text=\"";
    std::string shown = "(no dump)";
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            shown = line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size());
    return shown;
}

TEST_P(CalculatorSession, Runs) {
    const Session& s = GetParam();
    ScriptedUi ui(folder, s.script);
    double value = s.start;
    EXPECT_EQ(dialogs::DisplayCalculator(&value, nullptr), s.result);
    EXPECT_DOUBLE_EQ(value, s.value);
    std::vector<std::string> lines = ui.Lines();
    if (s.shown) {
        EXPECT_EQ(LastDisplay(lines), s.shown);
    }
    int beeps = 0;
    for (const std::string& line : lines) beeps += line == "beep type=0xFFFFFFFF";
    EXPECT_EQ(beeps, s.beeps);
}

INSTANTIATE_TEST_SUITE_P(Scripts, CalculatorSession, ::testing::ValuesIn(kSessions),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Calculator, IndicatorFollowsTheOperations) {
    TestFolder folder;
    ScriptedUi ui(folder, {"dump", "click 446", "dump", "click 436", "click 435", "dump", "ok"});
    double value = 8;
    EXPECT_EQ(dialogs::DisplayCalculator(&value, nullptr), IDOK);
    EXPECT_DOUBLE_EQ(value, 8);  // 8 / 1
    std::vector<std::string> indicators;
    for (const std::string& line : ui.Lines())
        if (line.rfind("dialog \"Calculator\" control 449 ", 0) == 0) indicators.push_back(line);
    ASSERT_EQ(indicators.size(), 3u);
    EXPECT_NE(indicators[0].find("text=\" \""), std::string::npos);
    EXPECT_NE(indicators[1].find("text=\"/\""), std::string::npos);
    EXPECT_NE(indicators[2].find("text=\" \""), std::string::npos);
}

TEST(Calculator, TranscriptOfASession) {
    TestFolder folder;
    ScriptedUi ui(folder, {"click 434", "click 434", "ok"});
    double value = 1;
    EXPECT_EQ(dialogs::DisplayCalculator(&value, nullptr), IDOK);
    EXPECT_EQ(ui.Lines(), (std::vector<std::string>{
                              "dialog \"Calculator\" open", "dialog \"Calculator\" click 434",
                              "dialog \"Calculator\" click 434", "beep type=0xFFFFFFFF",
                              "dialog \"Calculator\" ok", "dialog \"Calculator\" result 1"}));
}

TEST(Calculator, WithoutAPersonOrAValue) {
    TestFolder folder;
    ScriptedUi ui(folder, {"ok"}, "none");
    double value = 4.5;
    EXPECT_EQ(dialogs::DisplayCalculator(&value, nullptr), IDCANCEL);
    EXPECT_EQ(value, 4.5);
    EXPECT_EQ(dialogs::DisplayCalculator(nullptr, nullptr), -1);
}

}  // namespace
