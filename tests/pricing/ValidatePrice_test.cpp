// Price validation: every question path, answered by a script and checked in
// the transcript, with the control entries "CALL_REMOTE.MIN_COST" and
// "CALL_REMOTE.MIN_MARGIN%" in CONTROL.DB and the system parameters set.
#include "pricing/ValidatePrice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/SystemParameters.h"
#include "tests/support/ControlLines.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/ScriptedUi.h"

using namespace tarvel_test;

namespace {

const char* const kHigh50 = "Margin is higher than 50.000000\nAre you sure?";
const char* const kBelowCost = "Price < Sls Cost\nAre you sure?";

std::string UseMinimum(const char* amount) {
    return std::string("Price is lower than minimum of ") + amount +
           "\nDo you want to use minimum?";
}

std::string SalesMinimum(const char* amount) {
    return std::string("Price is lower than sales minimum of ") + amount + "\nAre you sure?";
}

struct Parameters {
    int costLevel = 1;
    bool checkHigh = true;
    double maxSales = 50.0;
    bool checkSales = true;
    double minSales = 0.0;
    bool checkOff = true;
    double minOff = 0.0;
};

struct Case {
    const char* name;
    float price;
    float costS, costO, costI;
    int method;
    unsigned char marginBase;
    float minMargin, minPrice;
    Parameters params;
    std::optional<std::string> code;      // "CALL_REMOTE.MIN_COST"; none: absent
    std::optional<double> controlMargin;  // "CALL_REMOTE.MIN_MARGIN%"; none: absent
    std::vector<std::string> questions;   // asked, in order
    std::vector<const char*> answers;     // given, in order
    unsigned char result;
    float priceAfter;
};

// Defaults: cost level 1, high-margin check on at 50 %, sales and off checks
// on at 0 %; no control entries.
const Case kCases[] = {
    // Margin (1 - 4/10) x 100 = 60 > 50.
    {"HighMarginNoRefuses", 10, 4, 4, 4, 0, 1, 0, 0, {}, {}, {}, {kHigh50}, {"no"}, 0, 10},
    {"HighMarginYesGoesOn", 10, 4, 4, 4, 0, 1, 0, 0, {}, {}, {}, {kHigh50}, {"yes"}, 1, 10},
    // No to the high margin ends the check before the control minimum (12/1 = 12) is asked.
    {"HighMarginNoEndsAtOnce", 10, 4, 4, 12, 0, 1, 0, 0, {}, "I", 0.0, {kHigh50}, {"no"}, 0, 10},
    // Margin exactly 50: not strictly above the maximum.
    {"MarginEqualToMaximum", 10, 5, 5, 5, 0, 1, 0, 0, {}, {}, {}, {}, {}, 1, 10},
    {"HighMarginCheckOff", 10, 4, 4, 4, 0, 1, 0, 0, {.checkHigh = false}, {}, {}, {}, {}, 1, 10},
    // A price of 0 has margin 0; the sales minimum 4/1 = 4 is still offered.
    {"ZeroPriceMeetsMinimum",
     0,
     4,
     4,
     4,
     0,
     1,
     0,
     0,
     {},
     {},
     {},
     {UseMinimum("4.00")},
     {"yes"},
     1,
     4},
    // Method 3: no high-margin question; sales minimum 4 / (float)0.3 = 13.333.
    {"LastMarginSkipsHighMargin",
     10,
     4,
     4,
     4,
     3,
     1,
     70,
     0,
     {},
     {},
     {},
     {UseMinimum("13.33")},
     {"yes"},
     1,
     13.33f},
    // Methods 1 and 4: the high margin only; no minimum, no cost question.
    {"Method1HighMarginOnly", 10, 4, 4, 4, 1, 1, 70, 20, {}, {}, {}, {kHigh50}, {"yes"}, 1, 10},
    {"Method4NoMinimums", 3, 4, 4, 4, 4, 1, 70, 20, {}, {}, {}, {}, {}, 1, 3},
    {"Method6MeetsMinimums",
     3,
     4,
     4,
     4,
     6,
     1,
     0,
     0,
     {},
     {},
     {},
     {UseMinimum("4.00")},
     {"no"},
     0,
     3},
    // Every margin of exactly 100 switches its minimum off: only the cost question remains.
    {"HundredPercentMargins",
     3,
     4,
     4,
     4,
     0,
     1,
     100,
     0,
     {.minSales = 100, .minOff = 100},
     {},
     {},
     {kBelowCost},
     {"no"},
     0,
     3},
    {"HundredPercentControlMargin",
     3,
     4,
     4,
     4,
     0,
     1,
     0,
     0,
     {},
     "S",
     100.0,
     {kBelowCost},
     {"yes"},
     1,
     3},
    // Control codes in lower case; base over (float)0.8 with MIN_MARGIN% 20;
    // D: the sales minimum of the 70 % argument, 6 / (float)0.3 = 20.
    {"CodeLowerN", 10, 6, 9, 12, 0, 1, 70, 0, {}, "n", 20.0, {}, {}, 1, 10},
    {"CodeLowerO", 10, 6, 9, 12, 0, 1, 70, 0, {}, "o", 20.0, {UseMinimum("11.25")}, {"no"}, 0, 10},
    {"CodeLowerI", 10, 6, 9, 12, 0, 1, 70, 0, {}, "i", 20.0, {UseMinimum("15.00")}, {"yes"}, 1, 15},
    {"CodeLowerD", 10, 6, 9, 12, 0, 1, 70, 0, {}, "d", 20.0, {UseMinimum("20.00")}, {"no"}, 0, 10},
    // Any other code: the sales cost, 6 / 0.8 = 7.5, is below the price.
    {"CodeOtherUsesSalesCost", 10, 6, 9, 12, 0, 1, 70, 0, {}, "X", 20.0, {}, {}, 1, 10},
    // MIN_MARGIN% absent: the MIN_COST entry's number (0) is the margin: 12 / 1.
    {"ControlMarginAbsent",
     10,
     12,
     4,
     4,
     0,
     1,
     0,
     0,
     {},
     "S",
     {},
     {UseMinimum("12.00")},
     {"yes"},
     1,
     12},
    // Code N: no minimum rules, but the minimum price still raises the control minimum.
    {"CodeNWithMinimumPrice",
     10,
     6,
     4,
     4,
     0,
     1,
     70,
     12,
     {},
     "N",
     {},
     {UseMinimum("12.00")},
     {"yes"},
     1,
     12},
    {"MinimumRoundsDown",
     10,
     6,
     4,
     4,
     0,
     1,
     0,
     12.344f,
     {},
     "N",
     {},
     {UseMinimum("12.34")},
     {"yes"},
     1,
     12.34f},
    {"MinimumRoundsUp",
     10,
     6,
     4,
     4,
     0,
     1,
     0,
     12.346f,
     {},
     "N",
     {},
     {UseMinimum("12.35")},
     {"yes"},
     1,
     12.35f},
    // Code O: control minimum 5 / 1; the sales (70 %) and off (50 %) rules play no part.
    {"CodeOIgnoresSystemRules",
     10,
     11,
     5,
     4,
     0,
     1,
     70,
     0,
     {.minOff = 50},
     "O",
     0.0,
     {kBelowCost},
     {"yes"},
     1,
     10},
    // Cost level 2: the sales minimum 8 / 0.7 = 11.43 is only confirmed...
    {"LevelTwoConfirmsSalesMinimum",
     10,
     8,
     8,
     8,
     0,
     1,
     30,
     0,
     {.costLevel = 2},
     {},
     {},
     {SalesMinimum("11.43")},
     {"yes"},
     1,
     10},
    {"LevelTwoSalesMinimumNo",
     10,
     8,
     8,
     8,
     0,
     1,
     30,
     0,
     {.costLevel = 2},
     {},
     {},
     {SalesMinimum("11.43")},
     {"no"},
     0,
     10},
    // ...unless the off minimum (O cost 9 / 0.75 = 12) is above the price.
    {"LevelTwoOffMinimumFirst",
     10,
     8,
     9,
     8,
     0,
     0,
     30,
     0,
     {.costLevel = 2, .minOff = 25},
     {},
     {},
     {UseMinimum("12.00")},
     {"yes"},
     1,
     12},
    // Level 1: the larger of the off (12) and sales (11.43) minimums.
    {"LevelOneLargerMinimum",
     10,
     8,
     9,
     8,
     0,
     0,
     30,
     0,
     {.minOff = 25},
     {},
     {},
     {UseMinimum("12.00")},
     {"yes"},
     1,
     12},
    // The price meets the sales minimum (5) but not the off minimum 8 / 0.75 = 10.67.
    {"OffMinimumAbovePrice",
     10,
     5,
     8,
     8,
     0,
     0,
     0,
     0,
     {.minOff = 25},
     {},
     {},
     {UseMinimum("10.67")},
     {"yes"},
     1,
     10.67f},
    // Margin-base flag 2: no off minimum at all.
    {"MarginBaseTwoNoOffMinimum", 10, 5, 8, 8, 0, 2, 0, 0, {.minOff = 25}, {}, {}, {}, {}, 1, 10},
    // Margin base 1 takes the off minimum over the sales cost: 5 / 0.75 = 6.67 < 10.
    {"MarginBaseOneOverSalesCost", 10, 5, 8, 8, 0, 1, 0, 0, {.minOff = 25}, {}, {}, {}, {}, 1, 10},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ValidatePriceTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetParameters(const Parameters& p) {
        Param()->m_costLevel = p.costLevel;
        Param()->m_bCheckHighMargin = p.checkHigh;
        Param()->m_maxSalesMargin = p.maxSales;
        Param()->m_bCheckSalesMargin = p.checkSales;
        Param()->m_minSalesMargin = p.minSales;
        Param()->m_bCheckOffMargin = p.checkOff;
        Param()->m_minOffMargin = p.minOff;
    }

    TestFolder folder;
};

TEST_P(ValidatePriceTest, AsksAndDecides) {
    const Case& c = GetParam();
    SetParameters(c.params);
    std::string control;
    if (c.code) control += TextLine("CALL_REMOTE.MIN_COST", *c.code);
    if (c.controlMargin) control += NumberLine("CALL_REMOTE.MIN_MARGIN%", *c.controlMargin);
    if (!control.empty()) ApplyControlLines(folder, control, 0, true);

    std::vector<std::string> script;
    for (const char* answer : c.answers) script.push_back(std::string("answer ") + answer);
    ScriptedUi ui(folder, script);

    float price = c.price;
    unsigned char result = pricing::ValidatePrice(Env(), nullptr, &price, c.costS, c.costO, c.costI,
                                                  c.method, c.marginBase, c.minMargin, c.minPrice);
    EXPECT_EQ(result, c.result);
    EXPECT_FLOAT_EQ(price, c.priceAfter);
    std::vector<std::string> expected;
    for (size_t i = 0; i < c.questions.size(); ++i)
        expected.push_back(Question(c.questions[i], i < c.answers.size() ? c.answers[i] : "no"));
    EXPECT_EQ(ui.Lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, ValidatePriceTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ValidatePrice, HighMarginFlagOtherThanOnSwitchesTheCheckOff) {
    TestFolder folder;
    // A logical setting holding "2" (not Y) reads as off.
    ApplyControlLines(folder, ControlLine("OE_CONTROL.CHECK_HI_MARG", 'B', "2"), 0, true);
    {
        pricing::SystemParameters read = frame::CurrentParameters()->values;
        ReadControlValues(read);
        frame::ReplaceParameters(read);
    }
    ASSERT_FALSE(Param()->m_bCheckHighMargin);
    ScriptedUi ui(folder);
    float price = 10;
    EXPECT_EQ(pricing::ValidatePrice(Env(), nullptr, &price, 4, 4, 4, 1, 1, 0, 0), 1);
    EXPECT_TRUE(ui.Lines().empty());
}

TEST(ValidatePrice, NullPriceIsRefusedWithoutAQuestion) {
    TestFolder folder;
    ScriptedUi ui(folder, {"answer yes"});
    EXPECT_EQ(pricing::ValidatePrice(Env(), nullptr, nullptr, 4, 4, 4, 0, 1, 0, 0), 0);
    EXPECT_TRUE(ui.Lines().empty());
}

}  // namespace
