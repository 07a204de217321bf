// The price selection dialog in real GTK windows on a private Xvfb display:
// opened through the ChangePrice export, worked with real pointer clicks and
// key presses (XTest) - methods chosen, the margin switched off and on, a
// price typed, a price code typed into the price code box - and closed with
// OK. A screenshot of the dialog goes to price-selection.png in the build
// folder. Skipped when Xvfb (or the GTK module) is not available.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/PriceTemplate.h"
#include "frame/SystemParameters.h"
#include "pricing/RequestText.h"
#include "tables/CCustomerDB.h"
#include "tables/CItemUnitDB.h"
#include "tables/CPriceCodeDB.h"
#include "tables/CPriceContractDB.h"
#include "tables/CPricingDB.h"
#include "tables/CostCode.h"
#include "tarvel/tarvel.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UpdateFiles.h"
#include "tests/ui/GtkTestSupport.h"
#include "tests/ui/ScriptedUi.h"

using namespace tarvel_test;

namespace {

#if TARVEL_GTK_TEST

// Customer C1 (price code A1, a markup of 25 % on the O cost), item unit
// I1/CS (S 10, O 8, I 9, level 2 price 14), price codes A1 (a margin of 20 %)
// and B2 (3 added), and a price contract of 12.25 for C1.
void AddData() {
    CItemUnit unit;
    unit.m_itemNumber = "I1";
    unit.m_unit = "CS";
    unit.m_salesCost = 10;
    unit.m_costO = 8;
    unit.m_costI = 9;
    unit.m_matrixCode = "MX";
    unit.m_levelPrice[2] = 14;
    InsertRecord(&CItemUnitDB::InsertItemUnit, unit);
    for (auto [code, text, column, level] :
         {std::tuple{"A1", "Retail", 1, 3}, std::tuple{"B2", "Wholesale", 2, 1}}) {
        CPriceCode priceCode;
        priceCode.m_priceCode = code;
        priceCode.m_description = text;
        priceCode.m_matrixColumn = column;
        priceCode.m_marketLevel = level;
        InsertRecord(&CPriceCodeDB::InsertPriceCode, priceCode);
    }
    CPricing matrix;
    matrix.m_matrixCode = "MX";
    matrix.m_methodLetter[0] = 'M';
    matrix.m_value[0] = 20;
    matrix.m_methodLetter[1] = 'C';
    matrix.m_value[1] = 3;
    InsertRecord(&CPricingDB::InsertPricing, matrix);
    CCustomer customer;
    customer.m_customerNumber = "C1";
    customer.m_priceCode = "A1";
    customer.m_markupOn = true;
    customer.m_markupValue = 25;
    customer.m_markupMethod = 'P';
    customer.m_markupCost = 'O';
    InsertRecord(&CCustomerDB::InsertCustomer, customer);
    CPriceContract contract;
    contract.m_contractNumber = "K1";
    contract.m_customerNumber = "C1";
    contract.m_itemCode = "I1";
    contract.m_unit = "CS";
    contract.m_methodLetter = ' ';
    contract.m_value = 12.25f;
    contract.m_startDate = contract.m_endDate = -1;
    InsertRecord(&CPriceContractDB::InsertContract, contract);
}

bool Active(GtkWidget* window, int id) {
    GtkWidget* button = Control(window, id);
    return button && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button));
}

std::function<void(GtkWidget*)> Click(int id) {
    return [id](GtkWidget* window) { ClickOn(window, Control(window, id)); };
}

std::function<bool(GtkWidget*)> Shows(int id, std::string text) {
    return [id, text](GtkWidget* window) { return ShownText(Control(window, id)) == text; };
}

TEST_F(GtkTest, PriceDialogWorkedWithThePointerAndKeys) {
    AddData();
    ReloadSystemParameters();  // no CONTROL.DB: the installation's defaults
    Param()->m_costLevel = 3;
    Param()->m_bAllowNoCharge = true;
    ResetCostCode();

    ChangePriceData request{};
    pricing::PutField(request.customerNumber, "C1");
    pricing::PutField(request.itemNumber, "I1");
    pricing::PutField(request.unit, "CS");
    pricing::PutField(request.methodCode, "PC  ");
    request.lastMarginRequest = 1;
    request.price = 12.25f;
    request.costS = 10;
    request.costO = 8;
    request.costI = 9;
    request.lastPrice = 12.5f;
    request.lastCost = 8;
    request.lastMarginPct = 36;

    std::string screenshot = std::string(TARVEL_BINARY_DIR) + "/price-selection.png";
    bool saved = false;
    StepDriver driver(
        "Price Selection",
        {
            // The line's contract price, its margin over the S cost (10) and the
            // costs in code: S 10.00 and O 8.00 with the code word VADAZIDADO.
            // Only the chosen method's button is on.
            {"opened", nullptr,
             [](GtkWidget* w) {
                 return Active(w, 1005) && !Active(w, 1000) && !Active(w, 1029) &&
                        Shows(IDC_PRICE, "    12.25")(w) && Shows(IDC_MARGIN, "18.37")(w) &&
                        Shows(IDC_COST_CODE, "VOOO\nAOO")(w);
             }},
            {"matrix", Click(1029),
             [](GtkWidget* w) {
                 return Active(w, 1029) && !Active(w, 1005) && Shows(IDC_PRICE, "    12.50")(w);
             }},
            // A disabled method cannot be had: Special Price stays off.
            {"special", Click(1001), [](GtkWidget* w) { return !Active(w, 1001); }},
            {"margin off", Click(IDC_MARGIN_SWITCH), Shows(IDC_MARGIN, "")},
            {"margin on", Click(IDC_MARGIN_SWITCH), Shows(IDC_MARGIN, "20.00")},
            {"last margin", Click(1004), Shows(IDC_PRICE, "    15.63")},
            {"price typed",
             [](GtkWidget* w) {
                 ClickOn(w, Control(w, IDC_PRICE));
                 TypeText(w, "13.75");
             },
             [](GtkWidget* w) {
                 return Active(w, 1000) && Shows(IDC_PRICE, "13.75")(w) &&
                        Shows(IDC_MARGIN, "27.27")(w);
             }},
            {"price code typed",
             [](GtkWidget* w) {
                 ClickOn(w, gtk_bin_get_child(GTK_BIN(Control(w, IDC_PRICE_CODE))));
                 TypeText(w, "b2");
             },
             Shows(IDC_PRICE_CODE, "b2")},
            // Leaving the box looks the code up and chooses Matrix: 10 + 3.
            {"price code left", Click(IDC_MARGIN),
             [](GtkWidget* w) { return Active(w, 1029) && Shows(IDC_PRICE, "    13.00")(w); }},
            {"drawn", [](GtkWidget* w) { AskRedraw(w); }, [](GtkWidget* w) { return Drawn(w); }},
            {"screenshot", [&](GtkWidget* w) { saved = SaveScreenshot(w, screenshot); }, nullptr},
            {"ok", Click(IDOK), nullptr},
        },
        Click(IDCANCEL));
    driver.Start();
    int result = ChangePrice(&request, nullptr);
    driver.Stop();

    EXPECT_TRUE(driver.failures.empty()) << driver.failures.front();
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(request.methodCode), "B2  ");
    EXPECT_FLOAT_EQ(request.price, 13);
    EXPECT_FLOAT_EQ(request.costS, 10);
    std::vector<std::string> lines = m_ui->Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "dialog \"Price Selection\" open");
    EXPECT_EQ(lines[1], "dialog \"Price Selection\" click 1029");
    EXPECT_EQ(lines.back(), "dialog \"Price Selection\" result 1");
    EXPECT_TRUE(saved);
    EXPECT_FALSE(TestFolder::Read(screenshot).empty());
}

#else

TEST(GtkTest, Skipped) { GTEST_SKIP() << "built without GTK 3 or XTest"; }

#endif

}  // namespace
