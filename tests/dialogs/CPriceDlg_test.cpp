// The price selection dialog driven by scripts: the method buttons by the
// working sequence and availability, preselection by the line's method code,
// each method's price and margin and what OK writes back, keying a price or
// a margin, the cost code lines, the price code box, the calculator, the
// Matrix warning, ValidatePrice's questions and Cancel.
//
// The data: item unit I1/CS (S cost 10, O 8, I 9, A 7, matrix code MX, level
// 2 price 14), price codes A1 (matrix column 1, market level 3) and B2
// (column 2, market level 1), matrix MX (column 1 a margin of 20 %, column 2
// an amount of 3, on the S cost), customer C1 with price code A1. The line:
// price 12, S 10, O 8, I 9, last price 12.50 at cost 8 with a margin of 36 %.
// No CONTROL.DB: costs are coded with "VADAZIDADO" (10.00 -> VOOO).
#include "dialogs/CPriceDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/DialogEntryPoints.h"
#include "dialogs/PriceFigures.h"
#include "dialogs/PriceTemplate.h"
#include "frame/SystemParameters.h"
#include "pricing/RequestText.h"
#include "tables/CCategoryDB.h"
#include "tables/CCustomerDB.h"
#include "tables/CDevCostDB.h"
#include "tables/CItemDB.h"
#include "tables/CManualPriceDB.h"
#include "tables/CPriceCodeDB.h"
#include "tables/CPriceContractDB.h"
#include "tables/CPricingDB.h"
#include "tables/CPurchContractDB.h"
#include "tables/CRoundDB.h"
#include "tables/CSpecialDB.h"
#include "tables/CWhscodeDB.h"
#include "tables/CostCode.h"
#include "tests/pricing/PricingFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/ScriptedUi.h"

namespace tarvel_test {
namespace {

using pricing::PutField;

constexpr int kQuote = 1010, kManual = 1000, kOneTimeDeal = 1006, kContract = 1005,
              kPurchase = 1008, kCostPlus = 1007, kMarket = 1003, kMatrix = 1029,
              kLastMargin = 1004, kSpecial = 1001, kProduce = 1009, kNoCharge = 1002;

class PriceDialogTest : public PricingTest {
  protected:
    void SetUp() override {
        PricingTest::SetUp();
        ResetCostCode();
        Param()->m_bAllowNoCharge = false;
        Param()->m_bDisplayDealCost = false;
        Param()->m_marginBase = 'S';
        Param()->m_bCheckHighMargin = false;
        Param()->m_bCheckSalesMargin = false;
        Param()->m_bCheckOffMargin = false;

        WriteTables(Tables());
    }

  public:
    // The records of the data above, for a test to change before WriteTables.
    struct TableRecords {
        CItemUnit unit = LevelTwoAt14();
        std::string priceCodes = PriceCodeLine("A1", 1, 3) + PriceCodeLine("B2", 2, 1);
        CPricing matrix = MatrixMX();
        CCustomer customer = Customer("C1", false);
        std::string roundingRules;  // ROUND.DB lines; none
    };
    static TableRecords Tables() { return {}; }

  protected:
    // Replaces the item unit, price code, matrix, customer and rounding tables
    // by the records of tables.
    void WriteTables(const TableRecords& tables) {
        for (const char* file : {"ITEMUNIT.DB", "PRICECD.DB", "PRICING.DB", "CUST.DB", "ROUND.DB"})
            std::remove(file);
        Insert(&CItemUnitDB::InsertItemUnit, tables.unit);
        Load<CPriceCodeDB>(tables.priceCodes);
        Insert(&CPricingDB::InsertPricing, tables.matrix);
        Insert(&CCustomerDB::InsertCustomer, tables.customer);
        if (!tables.roundingRules.empty()) Load<CRoundDB>(tables.roundingRules);
    }

    static CItemUnit LevelTwoAt14() {
        CItemUnit unit = Unit();
        unit.m_levelPrice[2] = 14;
        return unit;
    }

    static CPricing MatrixMX() {
        CPricing matrix;
        matrix.m_matrixCode = "MX";
        matrix.m_methodLetter[0] = 'M';
        matrix.m_value[0] = 20;
        matrix.m_methodLetter[1] = 'C';
        matrix.m_value[1] = 3;
        return matrix;
    }

    // Price code A1; with markup, 25 % on the O cost.
    static CCustomer Customer(const char* number, bool markup) {
        CCustomer customer;
        customer.m_customerNumber = number;
        customer.m_priceCode = "A1";
        customer.m_custCharB = '2';  // produce pricing takes the level 2 price
        if (markup) {
            customer.m_markupOn = true;
            customer.m_markupValue = 25;
            customer.m_markupMethod = 'P';
            customer.m_markupCost = 'O';
        }
        return customer;
    }

    void AddCustomer(const char* number, bool markup) {
        Insert(&CCustomerDB::InsertCustomer, Customer(number, markup));
    }

    // Every method available for C1 (customer C2 with the same records gets
    // the customer's markup too): a quote (11), a price contract with its
    // own costs (12.25; S 7, O 6, I 5), a purchase contract (11.75), the
    // customer's markup (25 % on the O cost: 10), a special price (11.50);
    // quotes editable and no charge allowed.
    void AddEverything() {
        std::remove("CUST.DB");
        AddCustomer("C1", true);
        Param()->m_bEditQuote = true;
        Param()->m_bAllowNoCharge = true;
        CManualPrice quote;
        quote.m_customerNumber = "C1";
        quote.m_itemNumber = "I1";
        quote.m_unit = "CS";
        quote.m_methodLetter = 'F';
        quote.m_value = 11;
        Insert(&CManualPriceDB::InsertManualPrice, quote);
        CPriceContract contract;
        contract.m_contractNumber = "K1";
        contract.m_customerNumber = "C1";
        contract.m_itemCode = "I1";
        contract.m_unit = "CS";
        contract.m_costType = 'C';
        contract.m_methodLetter = ' ';
        contract.m_value = 12.25f;
        contract.m_cost = 7;
        contract.m_costO = 6;
        contract.m_costI = 5;
        contract.m_startDate = contract.m_endDate = -1;
        Insert(&CPriceContractDB::InsertContract, contract);
        CPurchContract purchase;
        purchase.m_contractNumber = "P1";
        purchase.m_customerNumber = "C1";
        purchase.m_itemCode = "I1";
        purchase.m_unit = "CS";
        purchase.m_remainingQuantity = 5;
        purchase.m_contractPrice = 11.75f;
        Insert(&CPurchContractDB::InsertContract, purchase);
        AddSpecial(11.5f, true, false);
    }

    void AddSpecial(float amount, bool price, bool restricted) {
        CSpecial special;
        special.m_itemNumber = "I1";
        special.m_unit = "CS";
        special.m_endTime = -1;
        special.m_specialAmount = amount;
        special.m_bSpecialPrice = price;
        special.m_bRestricted = restricted;
        Insert(&CSpecialDB::InsertSpecial, special);
    }

    ChangePriceData Request(const char* code, const char* customer = "C1") {
        ChangePriceData r{};
        PutField(r.customerNumber, customer);
        PutField(r.itemNumber, "I1");
        PutField(r.unit, "CS");
        PutField(r.lineText, "LINE TEXT");
        PutField(r.methodCode, code);
        r.closing = 9;
        r.lastMarginRequest = 1;
        r.dialogByteB = 7;
        r.price = 12;
        std::memcpy(r.hostField, "HOST", 4);
        r.lastMarginPct = 36;
        r.costS = 10;
        r.costO = 8;
        r.dialogValue = 3;
        r.costI = 9;
        r.lastPrice = 12.5f;
        r.lastCost = 8;
        return r;
    }

    // Runs ChangePrice on request with script; the transcript's lines.
    std::vector<std::string> Change(ChangePriceData& request, std::vector<std::string> script,
                                    int expected) {
        ScriptedUi ui(m_folder, script);
        EXPECT_EQ(dialogs::ChangePrice(Env(), &request, nullptr), expected);
        return ui.Lines();
    }

    // The dialog object itself for the line of Request(code), run by script.
    std::unique_ptr<CPriceDlg> Dialog(const char* code, std::vector<std::string> script) {
        ScriptedUi ui(m_folder, script);
        EXPECT_TRUE(LoadContext("C1"));
        auto dialog =
            std::make_unique<CPriceDlg>(Env(), "I1", "CS", "LINE TEXT", code, 7, 12.0f, 36.0f, 1,
                                        10.0f, 12.5f, 8.0f, 8.0f, 3.0f, 9.0f, nullptr);
        dialog->DoModal();
        return dialog;
    }
};

// The text of control id at the last "dump" of the transcript ("" when none).
std::string Shown(const std::vector<std::string>& lines, int id) {
    std::string prefix = "dialog \"Price Selection\" control " + std::to_string(id) + " ";
    std::string shown;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) != 0) continue;
        size_t start = line.find("text=\"") + 6;
        shown = line.substr(start, line.find("\" enabled=") - start);
    }
    return shown;
}

// The whole dump line of control id at the last "dump".
std::string DumpOf(const std::vector<std::string>& lines, int id) {
    std::string prefix = "dialog \"Price Selection\" control " + std::to_string(id) + " ";
    std::string found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) found = line;
    return found;
}

bool Contains(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines)
        if (line == wanted) return true;
    return false;
}

std::string Code(const ChangePriceData& r) { return std::string(r.methodCode, 4); }

// ---- The method buttons -----------------------------------------------------------

struct ButtonCase {
    const char* name;
    std::function<void()> setUp;
    std::vector<int> ids;       // the method buttons, in order
    std::vector<bool> enabled;  // by button
};

// Without AddEverything: Manual, One Time Deal, Market Cost (14), Matrix and
// Last Margin are available.
const ButtonCase kButtonCases[] = {
    {"SequenceOrder",
     [] {},
     {kQuote, kManual, kOneTimeDeal, kCostPlus, kPurchase, kContract, kMarket, kSpecial,
      kLastMargin, kMatrix},
     {false, true, true, false, false, false, true, false, true, true}},
    {"NoCostPlusStepAndTheOthersMoveUp",
     [] { Param()->m_seqCostPlus = -1; },
     {kQuote, kManual, kOneTimeDeal, kPurchase, kContract, kMarket, kSpecial, kLastMargin, kMatrix},
     {false, true, true, false, false, true, false, true, true}},
    // Special Price and Matrix both at 7: Matrix comes first in the test order.
    {"SharedStepGoesToTheFirstOfTheTestOrder",
     [] { Param()->m_seqSpecial = 7; },
     {kQuote, kManual, kOneTimeDeal, kCostPlus, kPurchase, kContract, kMarket, kLastMargin,
      kMatrix},
     {false, true, true, false, false, false, true, true, true}},
    {"StepsBeyondTheCountAreLeftOut",
     [] { Param()->m_seqCount = 5; },
     {kQuote, kManual, kOneTimeDeal, kCostPlus, kPurchase, kContract, kMarket, kSpecial},
     {false, true, true, false, false, false, true, false}},
    {"NoChargeLastWhenAllowed",
     [] {
         Param()->m_bAllowNoCharge = true;
         Param()->m_seqCount = 2;
     },
     {kQuote, kManual, kOneTimeDeal, kCostPlus, kPurchase, kNoCharge},
     {false, true, true, false, false, true}},
    // The customer's price column 2 gives produce pricing the level 2 price, 14.
    {"ProducePricingForItsProgram",
     [] {
         Param()->m_strCustomProgram = "KA_PRICE.P";
         Param()->m_seqCustom = 1;
         Param()->m_seqCostPlus = 8;
         Param()->m_seqCount = 2;
     },
     {kQuote, kManual, kOneTimeDeal, kProduce, kPurchase},
     {false, true, true, true, false}},
    {"OtherCustomProgramsHaveNoButton",
     [] {
         Param()->m_strCustomProgram = "DP_BIDPRI.P";
         Param()->m_seqCustom = 1;
         Param()->m_seqCostPlus = 8;
         Param()->m_seqCount = 2;
     },
     {kQuote, kManual, kOneTimeDeal, kPurchase},
     {false, true, true, false}},
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class PriceDialogButtons : public PriceDialogTest,
                           public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PriceDialogButtons, FollowTheSequenceAndAvailability) {
    const ButtonCase& c = GetParam();
    c.setUp();
    pricing::UseSystemSequence(Context(), frame::CurrentParameters()->values);
    std::unique_ptr<CPriceDlg> dialog = Dialog("MN  ", {"cancel"});

    std::vector<const ui::ControlState*> buttons;
    for (int i = 0; i < dialog->ControlCount(); ++i)
        if (dialog->ControlAt(i).kind == ui::ControlKind::kRadio)
            buttons.push_back(&dialog->ControlAt(i));
    std::vector<int> ids;
    std::vector<bool> enabled;
    for (const ui::ControlState* b : buttons) {
        ids.push_back(b->id);
        enabled.push_back(b->enabled);
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(enabled, c.enabled);
    // One below the other, 22 units apart, in each column.
    for (size_t i = 1; i < buttons.size(); ++i)
        if (buttons[i]->x == buttons[i - 1]->x)
            EXPECT_EQ(buttons[i]->y - buttons[i - 1]->y, 22) << buttons[i]->id;
        else
            EXPECT_GT(buttons[i]->x, buttons[i - 1]->x) << buttons[i]->id;
    // Only Manual Price, One Time Deal and No Charge check themselves.
    for (const ui::ControlState* b : buttons) {
        bool automatic = b->id == kManual || b->id == kOneTimeDeal || b->id == kNoCharge;
        EXPECT_EQ((b->flags & ui::style::kAutoRadio) != 0, automatic) << b->id;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PriceDialogButtons, ::testing::ValuesIn(kButtonCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PriceTemplate, TenButtonsTakeTwoColumnsOfFive) {
    ui::ControlDefinition first = MethodButtonDefinition(0, 10, 1, "a", 0);
    ui::ControlDefinition fifth = MethodButtonDefinition(4, 10, 1, "a", 0);
    ui::ControlDefinition sixth = MethodButtonDefinition(5, 10, 1, "a", 0);
    EXPECT_EQ(fifth.y - first.y, 4 * 22);
    EXPECT_EQ(sixth.y, first.y);
    EXPECT_GT(sixth.x, first.x);
    // Eight fit in one column.
    EXPECT_EQ(MethodButtonDefinition(7, 8, 1, "a", 0).x, MethodButtonDefinition(0, 8, 1, "a", 0).x);
}

// ---- Preselection -------------------------------------------------------------------

TEST_F(PriceDialogTest, PreselectionByTheLineCode) {
    AddEverything();
    // clang-format off
    const std::pair<const char*, int> cases[] = {
        {"QU  ", kQuote},    {"MN  ", kManual},     {"1X  ", kOneTimeDeal}, {"PC1 ", kContract},
        {"BT  ", kPurchase}, {"FBA1", kCostPlus},   {"FM  ", kCostPlus},    {"M2 ", kMarket},
        {"A1  ", kMatrix},   {"LMAL", kLastMargin}, {"FPAL", kSpecial},     {"NC  ", kNoCharge},
        {"CSTM", kManual},  // no Produce Pricing button: the line's price, as keyed
    };
    // clang-format on
    for (auto [code, checked] : cases) {
        std::unique_ptr<CPriceDlg> dialog = Dialog(code, {"cancel"});
        EXPECT_EQ(dialog->GetCheckedRadioButton(1000, 1029), checked) << code;
    }
}

TEST_F(PriceDialogTest, PreselectedMatrixTakesTheCodeAsPriceCode) {
    std::unique_ptr<CPriceDlg> known = Dialog("B2  ", {"cancel"});
    EXPECT_EQ(known->GetCheckedRadioButton(1000, 1029), kMatrix);
    EXPECT_EQ(known->ComboGetCurSel(IDC_PRICE_CODE), 1);
    EXPECT_EQ(known->GetDlgItemText(IDC_PRICE), "    13.00");  // 10 + 3

    // Without a Matrix code the box starts at the customer's code.
    std::unique_ptr<CPriceDlg> manual = Dialog("MN  ", {"cancel"});
    EXPECT_EQ(manual->ComboGetCurSel(IDC_PRICE_CODE), 0);
    EXPECT_EQ(manual->ComboGetLBText(IDC_PRICE_CODE, 0).str().substr(0, 7), "A1   - ");
}

TEST_F(PriceDialogTest, AnUnavailableMethodStartsAsManualWithTheLinePrice) {
    // No price contract: the "PC" line keeps its price under Manual Price.
    std::unique_ptr<CPriceDlg> dialog = Dialog("PC1 ", {"cancel"});
    EXPECT_EQ(dialog->GetCheckedRadioButton(1000, 1029), kManual);
    EXPECT_FALSE(dialog->IsDlgItemEnabled(kContract));
    EXPECT_EQ(dialog->GetDlgItemText(IDC_PRICE), "    12.00");
}

TEST_F(PriceDialogTest, LastMarginByTheRequestAndTheItem) {
    // Item I1 in product line P1 and category K1; each case changes one.
    struct Case {
        const char* name;
        unsigned char request;
        bool productLine, category;  // their last-margin flags
        bool available;
    } cases[] = {
        {"allowed", 1, true, true, true},
        {"not asked for", 0, true, true, false},
        {"product line forbids", 1, false, true, false},
        {"category forbids", 1, true, false, false},
    };
    CItem item;
    item.m_itemNumber = "I1";
    item.m_productLine = "P1";
    item.m_categoryCode = "K1";
    Insert(&CItemDB::InsertItem, item);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("WHSCODE.DB");
        std::remove("CATEGORY.DB");
        CWhscode line;
        line.m_productLine = "P1";
        line.m_lastMargin = c.productLine;
        Insert(&CWhscodeDB::InsertWhscode, line);
        CCategory category;
        category.m_categoryCode = "K1";
        category.m_lastMargin = c.category;
        Insert(&CCategoryDB::InsertCategory, category);
        ChangePriceData request = Request("MN  ");
        request.lastMarginRequest = c.request;
        std::vector<std::string> lines = Change(request, {"dump", "cancel"}, IDCANCEL);
        EXPECT_NE(DumpOf(lines, kLastMargin).find(c.available ? "enabled=1" : "enabled=0"),
                  std::string::npos);
    }
}

// ---- Each method: its price, margin and what OK writes back ----------------------------

struct MethodCase {
    int button;
    const char* price;   // shown
    const char* margin;  // shown (over the S cost 10; the contract's own 7)
    std::string code;    // written
    float written;
    float costS, costO, costI;
};

TEST_F(PriceDialogTest, EachMethodPricesAndWritesBack) {
    AddEverything();
    // clang-format off
    const MethodCase cases[] = {
        {kQuote, "    11.00", "9.09", "QU  ", 11, 10, 8, 9},
        {kManual, "    12.00", "16.67", "MN  ", 12, 10, 8, 9},
        {kOneTimeDeal, "    12.00", "16.67", "1X  ", 12, 10, 8, 9},
        {kContract, "    12.25", "42.86", "PC  ", 12.25f, 7, 6, 5},
        {kPurchase, "    11.75", "14.89", "BT  ", 11.75f, 10, 8, 9},
        {kCostPlus, "    10.00", "0.00", "FM  ", 10, 10, 8, 9},
        {kMarket, "    14.00", "28.57", std::string("M2 \0", 4), 14, 10, 8, 9},
        {kMatrix, "    12.50", "20.00", "A1  ", 12.5f, 10, 8, 9},       // 10 / 0.8
        {kLastMargin, "    15.63", "36.02", "LM  ", 15.63f, 10, 8, 9},  // 10 / 0.64
        {kSpecial, "    11.50", "13.04", "FP  ", 11.5f, 10, 8, 9},
        {kNoCharge, "     0.00", "0.00", "NC  ", 0, 10, 8, 9},
    };
    // clang-format on
    for (const MethodCase& c : cases) {
        SCOPED_TRACE(c.button);
        ChangePriceData request = Request("MN  ");
        std::vector<std::string> lines =
            Change(request, {"click " + std::to_string(c.button), "dump", "ok"}, IDOK);
        EXPECT_EQ(Shown(lines, IDC_PRICE), c.price);
        EXPECT_EQ(Shown(lines, IDC_MARGIN), c.margin);
        EXPECT_NE(DumpOf(lines, c.button).find("checked=1"), std::string::npos);
        EXPECT_EQ(Code(request), c.code);
        EXPECT_FLOAT_EQ(request.price, c.written);
        EXPECT_FLOAT_EQ(request.costS, c.costS);
        EXPECT_FLOAT_EQ(request.costO, c.costO);
        EXPECT_FLOAT_EQ(request.costI, c.costI);
        EXPECT_EQ(request.closing, 0);
        EXPECT_EQ(request.dialogByteB, 0);
        EXPECT_EQ(std::string(request.lineText), "LINE TEXT    ");
        EXPECT_EQ(std::memcmp(request.hostField, "HOST", 4), 0);
        EXPECT_FLOAT_EQ(request.dialogValue, 3);
    }
}

// ---- Candidates of the sequence methods ---------------------------------------------

// The customer's own markup, the matrix, the market level and last margin as
// the dialog works them out: from the line's costs (no freight, no deviated
// cost), a margin of 100 or more at 99 for this price only, and so on.
struct CandidateCase {
    const char* name;
    std::function<void(PriceDialogTest::TableRecords&)> setUp;
    int button;
    dialogs::Method method;
    bool available;
    const char* price;  // shown after the click (a click on an unavailable method beeps)
    const char* code;   // what OK writes for it ("" for Matrix: the price code chosen)
    float lastCost = 8, lastMarginPct = 36;
};

void Markup(PriceDialogTest::TableRecords& t, char method, float value, char cost) {
    t.customer.m_markupOn = true;
    t.customer.m_markupMethod = method;
    t.customer.m_markupValue = value;
    t.customer.m_markupCost = cost;
}

const CandidateCase kCandidateCases[] = {
    // Cost Plus by the customer's markup, over the line's S 10, O 8, I 9.
    {"MarkupPercentOnTheOCost", [](auto& t) { Markup(t, 'P', 25, 'O'); }, kCostPlus,
     dialogs::kCostPlus, true, "    10.00", "FM  "},
    // 9 + 1.50: the item unit's freight is not added to the line's I cost.
    {"MarkupAmountOnTheICost",
     [](auto& t) {
         Markup(t, 'C', 1.5f, 'I');
         Param()->m_bAddFreight = true;
     },
     kCostPlus, dialogs::kCostPlus, true, "    10.50", "FM  "},
    {"MarkupMarginOnTheSCost", [](auto& t) { Markup(t, 'M', 20, 'S'); }, kCostPlus,
     dialogs::kCostPlus, true, "    12.50", "FM  "},
    // 10 / (1 - 0.99) + 0.25; the context keeps its 100.
    {"MarkupMarginOf100IsTakenAs99",
     [](auto& t) {
         Markup(t, 'M', 100, 'S');
         t.customer.m_markupAddOn = 0.25f;
     },
     kCostPlus, dialogs::kCostPlus, true, "  1000.25", "FM  "},
    {"MarkupWithTheZeroPriceFlag",
     [](auto& t) {
         Markup(t, 'P', 25, 'O');
         t.customer.m_zeroPrice = true;
     },
     kCostPlus, dialogs::kCostPlus, true, "     0.00", "FM  "},
    // 10.001 is cut to 10.00 before the ceiling rule of 5 cents, which leaves it.
    {"MarkupCutToCentsBeforeTheRoundingRule",
     [](auto& t) {
         Markup(t, 'C', 0.001f, 'S');
         t.unit.m_roundingCode = 'U';
         t.roundingRules = RoundLine('U', 5, true);
     },
     kCostPlus, dialogs::kCostPlus, true, "    10.00", "FM  "},
    // Matrix by the customer's price code, over the line's costs.
    {"MatrixAmountOfColumnTwo", [](auto& t) { t.customer.m_priceCode = "B2"; }, kMatrix,
     dialogs::kMatrix, true, "    13.00", ""},
    {"MatrixMarginOf100OrMoreIsZero", [](auto& t) { t.matrix.m_value[0] = 120; }, kMatrix,
     dialogs::kMatrix, true, "     0.00", ""},
    {"MatrixOnTheItemUnitsACost", [](auto& t) { t.matrix.m_costLetter = 'A'; }, kMatrix,
     dialogs::kMatrix, true, "     8.75", ""},  // 7 / 0.8
    {"MatrixOnTheLinesICost",
     [](auto& t) {
         t.matrix.m_costLetter = 'I';
         Param()->m_bAddFreight = true;
     },
     kMatrix, dialogs::kMatrix, true, "    11.25", ""},  // 9 / 0.8
    {"MatrixOnTheLinesOCost", [](auto& t) { t.matrix.m_costLetter = 'O'; }, kMatrix,
     dialogs::kMatrix, true, "    10.00", ""},
    {"MatrixRoundedByTheItemUnitsRule",
     [](auto& t) {
         t.matrix.m_value[0] = 21;  // 10 / 0.79 = 12.658
         t.unit.m_roundingCode = 'U';
         t.roundingRules = RoundLine('U', 5, true);
     },
     kMatrix, dialogs::kMatrix, true, "    12.70", ""},
    {"NoMatrixRecordPricesAtTheSCost", [](auto& t) { t.unit.m_matrixCode = "ZZ"; }, kMatrix,
     dialogs::kMatrix, true, "    10.00", ""},
    // Column 25 names no value: no markup on the cost the row's letter chooses.
    {"ColumnOutsideTheRowTakesTheRowsCostLetter",
     [](auto& t) {
         t.priceCodes = PriceCodeLine("A1", 25, 3);
         t.matrix.m_costLetter = 'O';
     },
     kMatrix, dialogs::kMatrix, true, "     8.00", ""},
    // Market Cost by the market level of the customer's price code.
    {"MarketLevelOfACodeMissingIsZero",
     [](auto& t) {
         t.customer.m_priceCode = "ZZ";
         t.unit.m_levelPrice[0] = 13;
     },
     kMarket, dialogs::kMarketCost, true, "    13.00", "M0 "},
    {"MarketLevelZeroOffersNone", [](auto& t) { t.priceCodes = PriceCodeLine("A1", 1, 0); },
     kMarket, dialogs::kMarketCost, false, "    12.00", ""},
    {"MarketLevelAboveTenOffersNone", [](auto& t) { t.priceCodes = PriceCodeLine("A1", 1, 11); },
     kMarket, dialogs::kMarketCost, false, "    12.00", ""},
    {"MarketPriceOfZeroOffersNone", [](auto& t) { t.unit.m_levelPrice[2] = 0; }, kMarket,
     dialogs::kMarketCost, false, "    12.00", "M2 "},
    // Last Margin: the cost did not rise (last cost 10 of S 10): the last price.
    {"LastMarginWithoutACostRise", [](auto&) {}, kLastMargin, dialogs::kLastMargin, true,
     "    12.50", "LM  ", 10},
    {"LastMarginOf100IsZero", [](auto&) {}, kLastMargin, dialogs::kLastMargin, true, "     0.00",
     "LM  ", 8, 100},
};

void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.name; }

class PriceDialogCandidates : public PriceDialogTest,
                              public ::testing::WithParamInterface<CandidateCase> {};

TEST_P(PriceDialogCandidates, PriceAndCode) {
    const CandidateCase& c = GetParam();
    TableRecords tables = Tables();
    c.setUp(tables);
    WriteTables(tables);
    ScriptedUi ui(m_folder, {"click " + std::to_string(c.button), "dump", "cancel"});
    ASSERT_TRUE(LoadContext("C1"));
    CPriceDlg dialog(Env(), "I1", "CS", "", "MN  ", 0, 12, c.lastMarginPct, 1, 10, 12.5f,
                     c.lastCost, 8, 0, 9, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Shown(ui.Lines(), IDC_PRICE), c.price);
    EXPECT_EQ(dialog.m_candidates.available[c.method], c.available);
    EXPECT_EQ(dialog.m_candidates.code[c.method], c.code);
    EXPECT_EQ(Context().m_markupValue, tables.customer.m_markupValue);
}

INSTANTIATE_TEST_SUITE_P(Cases, PriceDialogCandidates, ::testing::ValuesIn(kCandidateCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Keying --------------------------------------------------------------------------

struct KeyingCase {
    const char* name;
    const char* code;  // the line's method
    std::vector<std::string> script;
    const char* price;  // shown at the dump
    const char* margin;
    int result;
    const char* written;  // code on OK
    float writtenPrice;
};

const KeyingCase kKeyingCases[] = {
    // 10 / (1 - 0.9999) = 100000; the Market Cost line turns to Manual Price.
    {"MarginOf150IsTakenAs9999",
     "M2 ",
     {"text 234 150", "dump", "ok"},
     "100000.00",
     "99.99",
     IDOK,
     "MN  ",
     100000},
    // The price below the S cost is confirmed ("Price < Sls Cost").
    {"PriceOfZeroHasMarginZero",
     "MN  ",
     {"text 232 0", "dump", "ok", "answer yes"},
     "0",
     "0.00",
     IDOK,
     "MN  ",
     0},
    // Only digits, blanks and points stay: "1x2.5" reads 1; margin 1 - 10/1
    // (the whole part of -89999.5 hundredths).
    {"OtherCharactersBecomeBlanks",
     "MN  ",
     {"text 232 1x2.5", "dump", "ok", "answer yes"},
     "1 2.5",
     "-899.99",
     IDOK,
     "MN  ",
     1},
    {"MarginOfTwentyFromMatrix",
     "A1  ",
     {"click 1003", "text 234 20", "dump", "ok"},
     "    12.50",
     "20",
     IDOK,
     "MN  ",
     12.5f},
    {"MarginSwitchedOff",
     "MN  ",
     {"click 1030", "dump", "text 234 20", "ok"},
     "    12.00",
     "",
     IDOK,
     "MN  ",
     12},
    // Use Val of 21 (the digits 2, 1 and "=") is the price, under Manual Price.
    {"CalculatorValue",
     "A1  ",
     {"click 375", "click 437", "click 436", "click 435", "ok", "dump", "ok"},
     "    21.00",
     "52.38",
     IDOK,
     "MN  ",
     21},
    {"CalculatorOffChangesNothing",
     "A1  ",
     {"click 375", "click 437", "click 435", "cancel", "dump", "ok"},
     "    12.50",
     "20.00",
     IDOK,
     "A1  ",
     12.5f},
};

void PrintTo(const KeyingCase& c, std::ostream* os) { *os << c.name; }

class PriceDialogKeying : public PriceDialogTest,
                          public ::testing::WithParamInterface<KeyingCase> {};

TEST_P(PriceDialogKeying, Runs) {
    const KeyingCase& c = GetParam();
    ChangePriceData request = Request(c.code);
    std::vector<std::string> lines = Change(request, c.script, c.result);
    EXPECT_EQ(Shown(lines, IDC_PRICE), c.price);
    EXPECT_EQ(Shown(lines, IDC_MARGIN), c.margin);
    EXPECT_EQ(Code(request), c.written);
    EXPECT_FLOAT_EQ(request.price, c.writtenPrice);
}

INSTANTIATE_TEST_SUITE_P(Cases, PriceDialogKeying, ::testing::ValuesIn(kKeyingCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PriceDialogTest, MarginFieldOffAndOn) {
    ChangePriceData request = Request("MN  ");
    std::vector<std::string> lines =
        Change(request, {"click 1030", "text 234 20", "click 1030", "dump", "cancel"}, IDCANCEL);
    EXPECT_TRUE(Contains(lines, "dialog \"Price Selection\" refused text 234 \"20\" (disabled)"));
    EXPECT_NE(DumpOf(lines, IDC_MARGIN).find("text=\"16.67\" enabled=1"), std::string::npos);
}

TEST_F(PriceDialogTest, AKeyedPriceStaysWithThePriceContract) {
    AddEverything();
    ChangePriceData request = Request("MN  ");
    Change(request, {"click 1005", "text 232 13", "click 1030", "click 1030", "ok"}, IDOK);
    EXPECT_EQ(Code(request), "PC  ");
    EXPECT_FLOAT_EQ(request.price, 13);
    EXPECT_FLOAT_EQ(request.costS, 7);
}

TEST_F(PriceDialogTest, LeavingThePriceCodeChoosesMatrix) {
    ChangePriceData request = Request("MN  ");
    std::vector<std::string> lines =
        Change(request, {"text 233 b", "leave 233", "dump", "ok"}, IDOK);
    EXPECT_NE(DumpOf(lines, kMatrix).find("checked=1"), std::string::npos);
    EXPECT_NE(DumpOf(lines, IDC_PRICE_CODE).find("selection=1"), std::string::npos);
    EXPECT_EQ(Code(request), "B2  ");
    EXPECT_FLOAT_EQ(request.price, 13);
}

// The template keeps the sales cost field hidden; a dialog that shows it.
class SalesCostShown : public CPriceDlg {
  public:
    using CPriceDlg::CPriceDlg;

  protected:
    bool OnInitDialog() override {
        CPriceDlg::OnInitDialog();
        ShowDlgItem(IDC_SALES_COST, true);
        return true;
    }
};

TEST_F(PriceDialogTest, AKeyedSalesCostPricesAgain) {
    ScriptedUi ui(m_folder, {"click 1004", "text 235 9", "dump", "leave 235", "cancel"});
    ASSERT_TRUE(LoadContext("C1"));
    SalesCostShown dialog(Env(), "I1", "CS", "", "MN  ", 0, 12, 36, 1, 10, 12.5f, 8, 8, 0, 9,
                          nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    std::vector<std::string> lines = ui.Lines();
    EXPECT_EQ(Shown(lines, IDC_PRICE), "    14.06");      // last margin: 9 / 0.64
    EXPECT_EQ(Shown(lines, IDC_COST_CODE), "DOO\\nAOO");  // 9.00
    EXPECT_EQ(Shown(lines, IDC_SALES_COST), "9");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_SALES_COST), "9.00");  // shown again on leaving
    EXPECT_DOUBLE_EQ(dialog.m_costS, 9);
}

// ---- Costs in code -----------------------------------------------------------------------

TEST_F(PriceDialogTest, CostCodeLinesByCostLevel) {
    // S 10.00 -> VOOO, O 8.00 -> AOO; deviated S 6.00 -> IOO, O 5.00 -> ZOO.
    struct Case {
        int level;
        bool dealCost;
        const char* shown;
    } cases[] = {
        {0, false, ""},           {1, false, "VOOO"},     {2, false, "VOOO\\nAOO"},
        {3, false, "VOOO\\nAOO"}, {3, true, "IOO\\nZOO"},
    };
    CDevCost dev;
    dev.m_customerNumber = "C1";
    dev.m_itemNumber = "I1";
    dev.m_unit = "CS";
    dev.m_costS = 6;
    dev.m_costO = 5;
    dev.m_costI = 4;
    Insert(&CDevCostDB::InsertDevCost, dev);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Param()->m_costLevel = c.level;
        Param()->m_bDisplayDealCost = c.dealCost;
        ChangePriceData request = Request("MN  ");
        std::vector<std::string> lines = Change(request, {"dump", "cancel"}, IDCANCEL);
        EXPECT_EQ(Shown(lines, IDC_COST_CODE), c.shown);
        // A user who may see no cost starts without the margin.
        EXPECT_EQ(Shown(lines, IDC_MARGIN).empty(), c.level == 0);
    }
}

// ---- OK ---------------------------------------------------------------------------------

TEST_F(PriceDialogTest, MatrixNeedsAPriceCode) {
    ChangePriceData request = Request("ZZ  ");  // no such price code
    std::vector<std::string> lines = Change(request, {"ok", "select 233 1", "ok"}, IDOK);
    EXPECT_TRUE(Contains(lines,
                         "message caption=\"Warning\" style=0x30 "
                         "text=\"Select a Price Code for Matrix Pricing\" answer=ok"));
    EXPECT_EQ(Code(request), "B2  ");
    EXPECT_FLOAT_EQ(request.price, 13);
}

TEST_F(PriceDialogTest, RejectedByValidationThenAcceptedAfterAYes) {
    Param()->m_bCheckHighMargin = true;
    Param()->m_maxSalesMargin = 50;
    ChangePriceData request = Request("MN  ");
    // 30 over the S cost 10 is a margin of 66.67 %.
    std::vector<std::string> lines =
        Change(request, {"text 232 30", "ok", "answer no", "ok", "answer yes"}, IDOK);
    std::string question = "Margin is higher than 50.000000\nAre you sure?";
    EXPECT_TRUE(Contains(lines, Question(question, "no")));
    EXPECT_TRUE(Contains(lines, Question(question, "yes")));
    EXPECT_EQ(lines.back(), "dialog \"Price Selection\" result 1");
    EXPECT_EQ(Code(request), "MN  ");
    EXPECT_FLOAT_EQ(request.price, 30);
}

TEST_F(PriceDialogTest, TheItemUnitsMinimumPriceIsOffered) {
    std::remove("ITEMUNIT.DB");
    CItemUnit unit = Unit();
    unit.m_minPrice = 12.5f;
    Insert(&CItemUnitDB::InsertItemUnit, unit);
    ChangePriceData request = Request("MN  ");
    std::vector<std::string> lines = Change(request, {"text 232 11", "ok", "answer yes"}, IDOK);
    EXPECT_TRUE(Contains(
        lines,
        Question("Price is lower than minimum of 12.50\nDo you want to use minimum?", "yes")));
    EXPECT_FLOAT_EQ(request.price, 12.5f);
}

TEST_F(PriceDialogTest, CancelLeavesTheRequestAsItWas) {
    AddEverything();
    ChangePriceData request = Request("MN  ");
    unsigned char before[sizeof request];
    std::memcpy(before, &request, sizeof request);
    Change(request, {"click 1005", "text 232 20", "select 233 1", "cancel"}, IDCANCEL);
    EXPECT_EQ(std::memcmp(&request, before, sizeof request), 0);
    // A script that runs out is a Cancel too.
    Change(request, {"click 1029"}, IDCANCEL);
    EXPECT_EQ(std::memcmp(&request, before, sizeof request), 0);
}

// ---- The customer -----------------------------------------------------------------------

TEST_F(PriceDialogTest, AnUnknownCustomerGetsNothingOfThePreviousOne) {
    AddEverything();
    ChangePriceData known = Request("MN  ");
    Change(known, {"cancel"}, IDCANCEL);
    ChangePriceData unknown = Request("MN  ", "C9");
    std::vector<std::string> lines = Change(unknown, {"dump", "cancel"}, IDCANCEL);
    for (int id : {kContract, kPurchase, kCostPlus, kQuote})
        EXPECT_NE(DumpOf(lines, id).find("enabled=0"), std::string::npos) << id;
}

TEST_F(PriceDialogTest, SpecialOfADealOnly) {
    // The walk runs Special Price, then Matrix (12.50); the deal comes off.
    Param()->m_seqSpecial = 1;
    Param()->m_seqMatrix = 2;
    Param()->m_seqCostPlus = -1;
    Param()->m_seqPurchaseContract = -1;
    Param()->m_seqPriceContract = -1;
    Param()->m_seqMarket = -1;
    Param()->m_seqLastMargin = -1;
    Param()->m_seqCount = 2;
    struct Case {
        bool restricted;
        float deal;
        const char* code;
        float price;
    } cases[] = {{false, 1, "FP  ", 11.5f}, {true, 2, "SP  ", 10.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::remove("SPECIAL.DB");
        AddSpecial(c.deal, false, c.restricted);
        ResetContext();
        ChangePriceData request = Request("MN  ");
        Change(request, {"click 1001", "ok"}, IDOK);
        EXPECT_EQ(Code(request), c.code);
        EXPECT_FLOAT_EQ(request.price, c.price);
    }
}

// ---- Figures -----------------------------------------------------------------------------

TEST(PriceFigures, KeyedTextsAndMargins) {
    using namespace dialogs;
    EXPECT_EQ(KeyedText("12,5-x. 7"), "12 5  . 7");
    EXPECT_DOUBLE_EQ(KeyedNumber("  12.5"), 12.5);
    EXPECT_DOUBLE_EQ(KeyedNumber("1.2.3"), 1.2);
    EXPECT_DOUBLE_EQ(KeyedNumber("-4"), 4);
    EXPECT_DOUBLE_EQ(FieldNumber("   -12.50"), -12.5);  // the line's own price, a credit
    EXPECT_DOUBLE_EQ(FieldNumber("-" + std::string(400, '9')), -kMaxAmount);
    EXPECT_DOUBLE_EQ(KeyedNumber(""), 0);
    EXPECT_DOUBLE_EQ(KeyedNumber(std::string(400, '9')), kMaxAmount);
    EXPECT_DOUBLE_EQ(SalesMargin(0, 10), 0);
    EXPECT_DOUBLE_EQ(SalesMargin(12, 10), 16.67);
    EXPECT_DOUBLE_EQ(SalesMargin(8, 10), -24.99);  // whole part of -2499.5
    EXPECT_DOUBLE_EQ(PriceForMargin(10, 20), 12.5);
    EXPECT_DOUBLE_EQ(PriceForMargin(10, 99.99), 100000);
    EXPECT_EQ(PriceText(12.5), "    12.50");
    EXPECT_EQ(MarginText(0), "0.00");
}

}  // namespace
}  // namespace tarvel_test
