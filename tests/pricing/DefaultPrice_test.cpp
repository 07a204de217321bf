// The default price of an order line, end to end: records go into the data
// folder as update lines through the same driver as `tarvel load`, the
// installation's settings through CONTROL.DB and ReloadSystemParameters, and
// every line is priced through the DefaultPrice export.
#include "pricing/DefaultPrice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pricing/CustomPrograms.h"
#include "pricing/CustomerContext.h"
#include "pricing/MethodCode.h"
#include "pricing/SequenceWalk.h"
#include "tables/CAllowanceDB.h"
#include "tables/CCategoryDB.h"
#include "tables/CChainDB.h"
#include "tables/CControlDB.h"
#include "tables/CCustomerDB.h"
#include "tables/CDevCostDB.h"
#include "tables/CItemDB.h"
#include "tables/CItemUnitDB.h"
#include "tables/CManualPriceDB.h"
#include "tables/CPriceCodeDB.h"
#include "tables/CPriceContractDB.h"
#include "tables/CPricingDB.h"
#include "tables/CPurchContractDB.h"
#include "tables/CSpecialDB.h"
#include "tables/CWhsMarkupDB.h"
#include "tables/CWhscodeDB.h"
#include "tarvel/tarvel.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFolder.h"
#include "tests/support/UpdateFiles.h"

namespace tarvel_test {
namespace {

constexpr int kVersion = 1026;

// Positions of the methods in the installation's sequence (-1 not used).
struct Sequence {
    int priceContract = -1, purchaseContract = -1, costPlus = -1, market = -1, special = -1,
        lastMargin = -1, matrix = -1, custom = -1, count = 0;
    const char* program = "";
};

CControl Setting(const char* key, char type, int number = 0, const char* text = "") {
    CControl c;
    c.m_strKey = key;
    c.m_type = type;
    c.m_bValue = number != 0;
    c.m_nValue = number;
    c.m_strValue = text;
    return c;
}

// An item unit in case CS: costs S as given, O 8, A 7, I 9, freight 1,
// alternate 6; price levels 0-9 at 20, 19, ..., 11; reference price 12.50;
// weight 12; matrix row MX; no rounding rule.
CItemUnit Unit(const char* item, float costS) {
    CItemUnit u;
    u.m_itemNumber = item;
    u.m_unit = "CS";
    u.m_salesCost = costS;
    u.m_costO = 8;
    u.m_costA = 7;
    u.m_costI = 9;
    u.m_freight = 1;
    u.m_altCost = 6;
    u.m_referencePrice = 12.5f;
    u.m_weight = 12;
    u.m_matrixCode = "MX";
    u.m_keepHistory = true;
    for (int i = 0; i < 10; ++i) u.m_levelPrice[i] = static_cast<float>(20 - i);
    return u;
}

CItem Item(const char* number, const char* category, bool byWeight = false) {
    CItem item;
    item.m_itemNumber = number;
    item.m_productLine = "PL";
    item.m_categoryCode = category;
    item.m_priceByWeight = byWeight;
    item.m_date = -1;
    return item;
}

CCustomer Customer(const char* number, const char* chain, const char* priceCode, char flagSource) {
    CCustomer c;
    c.m_customerNumber = number;
    c.m_chainCode = chain;
    c.m_customerGroup = *chain ? "G1" : "";
    c.m_priceCode = priceCode;
    c.m_flagSource = flagSource;
    return c;
}

CPriceCode Code(const char* code, int column, int level) {
    CPriceCode c;
    c.m_priceCode = code;
    c.m_matrixColumn = column;
    c.m_marketLevel = level;
    return c;
}

CPriceContract FixedContract(const char* customer, float price) {
    CPriceContract k;
    k.m_contractNumber = "K1";
    k.m_customerNumber = customer;
    k.m_itemCode = "I1";
    k.m_unit = "CS";
    k.m_bFixedPrice = 1;
    k.m_fixedPrice = price;
    k.m_costType = 'C';  // its own costs: I 1.50, O 1.25, plain 0 (keeps the line's)
    k.m_costI = 1.5f;
    k.m_costO = 1.25f;
    k.m_startDate = -1;
    k.m_endDate = -1;
    return k;
}

CSpecial Special(bool isPrice, float amount) {
    CSpecial s;
    s.m_itemNumber = "I1";
    s.m_unit = "CS";
    s.m_endTime = -1;
    s.m_bSpecialPrice = isPrice;
    s.m_specialAmount = amount;
    return s;
}

class DefaultPriceTest : public ::testing::Test {
  public:
    // Items I1 (S cost 10), I2 (S cost 12) and I3 (priced by weight, I cost
    // 2.50, in category NOLM which forbids last margin), all in product line
    // PL. Customers C1 (chain CH1, group G1, price code RT, flag source R),
    // C2 (price code ZZ, which does not exist; flag source N) and C3 (price
    // code L0 of market level 0; its own markup: method X, 100 %, add-on
    // 0.50, cost S). Price code RT: column 2, market level 3; matrix row MX:
    // S cost, column 2 a margin of 20 % (10 / 0.8 = 12.50 for I1).
    void SetUp() override {
        Put<CItemUnitDB>(Unit("I1", 10));
        Put<CItemUnitDB>(Unit("I2", 12));
        CItemUnit weighed = Unit("I3", 10);
        weighed.m_costI = 2.5f;
        Put<CItemUnitDB>(weighed);
        Put<CItemDB>(Item("I1", "CAT1"));
        Put<CItemDB>(Item("I2", "CAT1"));
        Put<CItemDB>(Item("I3", "NOLM", true));
        CWhscode line;
        line.m_productLine = "PL";
        line.m_lastMargin = true;
        Put<CWhscodeDB>(line);
        CCategory category;
        category.m_categoryCode = "CAT1";
        Put<CCategoryDB>(category);
        category.m_categoryCode = "NOLM";
        category.m_lastMargin = false;
        Put<CCategoryDB>(category);

        CCustomer c1 = Customer("C1", "CH1", "RT", 'R');
        c1.m_custCharB = '3';  // price column for produce pricing
        Put<CCustomerDB>(c1);
        Put<CCustomerDB>(Customer("C2", "", "ZZ", 'N'));
        CCustomer c3 = Customer("C3", "", "L0", 'Y');
        c3.m_markupOn = true;
        c3.m_markupMethod = 'X';
        c3.m_markupValue = 100;
        c3.m_markupAddOn = 0.5f;
        c3.m_markupCost = 'S';
        Put<CCustomerDB>(c3);
        CChain chain;
        chain.m_chainCode = "CH1";
        Put<CChainDB>(chain);

        Put<CPriceCodeDB>(Code("RT", 2, 3));
        Put<CPriceCodeDB>(Code("L0", 2, 0));
        CPricing row;
        row.m_matrixCode = "MX";
        row.m_costLetter = 'S';
        row.m_methodLetter[1] = 'M';
        row.m_value[1] = 20;
        Put<CPricingDB>(row);
    }

    // Applies record's update line to Table (its file created when missing);
    // the run must report nothing.
    template <class Table, class Record>
    void Put(Record record) {
        const std::string line = Table::FormatUpdateLine(record, kVersion);
        for (const std::string& message : ApplyUpdateText<Table>(m_folder, line, kVersion))
            ADD_FAILURE() << message;
    }

    // Writes the installation's settings (cost level 3, quotes on, the
    // sequence, and extra) and loads them as the library does.
    void Install(const Sequence& s, std::vector<CControl> extra = {}) {
        std::vector<CControl> settings = {
            Setting("CALL_REMOTE.COST_LEVEL", 'T', 0, "I"),
            Setting("REM_CONTROL.ENABLE_QUOTE", 'B', 1),
            Setting("SLS_CONTROL.PRICE_CON_SEQ", 'I', s.priceContract),
            Setting("SLS_CONTROL.PURCH_CON_SEQ", 'I', s.purchaseContract),
            Setting("SLS_CONTROL.COST_PLUS_SEQ", 'I', s.costPlus),
            Setting("SLS_CONTROL.MARKET_SEQ", 'I', s.market),
            Setting("SLS_CONTROL.SPECIAL_SEQ", 'I', s.special),
            Setting("SLS_CONTROL.LAST_MARGIN_SEQ", 'I', s.lastMargin),
            Setting("SLS_CONTROL.MATRIX_SEQ", 'I', s.matrix),
            Setting("SLS_CONTROL.CUSTOM_SEQ", 'I', s.custom),
            Setting("SLS_CONTROL.SEQ", 'I', s.count),
            Setting("SLS_CONTROL.CUSTOM_PROG", 'T', 0, s.program),
        };
        settings.insert(settings.end(), extra.begin(), extra.end());
        for (CControl& setting : settings) Put<CControlDB>(setting);
        ReloadSystemParameters();
    }

    // A line for customer, item and unit CS, asking for the walk and the
    // final choice.
    static DefaultPriceData Line(const char* customer, const char* item) {
        DefaultPriceData d{};
        std::snprintf(d.customerNumber, sizeof d.customerNumber, "%-6s", customer);
        std::snprintf(d.itemNumber, sizeof d.itemNumber, "%-12s", item);
        std::snprintf(d.unit, sizeof d.unit, "%-3s", "CS");
        std::snprintf(d.lastPriceCode, sizeof d.lastPriceCode, "%-4s", "");
        d.sequencePrice = -1;
        d.finalPrice = -1;
        return d;
    }

    TestFolder m_folder;
};

std::string MethodCode(const DefaultPriceData& d) { return std::string(d.methodCode); }

// What one line's data adds to the base world.
void PriceContractData(DefaultPriceTest& t) { t.Put<CPriceContractDB>(FixedContract("C1", 7.25f)); }

void PurchaseContractData(DefaultPriceTest& t) {
    CPurchContract k;
    k.m_contractNumber = "B1";
    k.m_customerNumber = "C1";
    k.m_itemCode = "I1";
    k.m_unit = "CS";
    k.m_remainingQuantity = 5;
    k.m_contractPrice = 8.4f;
    t.Put<CPurchContractDB>(k);
    k.m_contractNumber = "B2";  // C3's is used up
    k.m_customerNumber = "C3";
    k.m_remainingQuantity = 0;
    t.Put<CPurchContractDB>(k);
}

// Chain CH1 marks product line PL up by 10 % on the S cost.
void ProductLineMarkupData(DefaultPriceTest& t) {
    CWhsMarkup row;
    row.m_chainCode = "CH1";
    row.m_productLine = "PL";
    row.m_unitFlagClear = 1;
    row.m_costLetter = 'S';
    row.m_methodLetter = 'P';
    row.m_markupValue = 10;
    row.m_date = -1;
    t.Put<CWhsMarkupDB>(row);
}

void SpecialPriceData(DefaultPriceTest& t) { t.Put<CSpecialDB>(Special(true, 9.99f)); }
void DealData(DefaultPriceTest& t) { t.Put<CSpecialDB>(Special(false, 0.75f)); }
void NoData(DefaultPriceTest&) {}

// Customer C4's price code BIG names matrix column 25 and market level 11:
// neither exists.
void OutOfRangeCodeData(DefaultPriceTest& t) {
    t.Put<CPriceCodeDB>(Code("BIG", 25, 11));
    t.Put<CCustomerDB>(Customer("C4", "", "BIG", 'N'));
}

void Plain(DefaultPriceData&) {}
void AskLastMargin(DefaultPriceData& d) { d.lastMarginRequest = 1; }
// Last sale at 12.50 with a cost of 10 (a margin of 20 %).
void LastSaleAt10(DefaultPriceData& d) {
    d.lastMarginRequest = 1;
    d.lastPrice = 12.5f;
    d.lastCost = 10;
}
void LastSaleAt11(DefaultPriceData& d) {
    LastSaleAt10(d);
    d.lastCost = 11;
}
void LastCostOnly(DefaultPriceData& d) {
    d.lastPrice = 12.5f;
    d.lastCost = 10;
}

struct WalkCase {
    const char* name;
    Sequence sequence;
    void (*data)(DefaultPriceTest&);
    const char* customer;
    const char* item;
    void (*line)(DefaultPriceData&);
    float sequencePrice;
    float finalPrice;
    const char* code;
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

class WalkTest : public DefaultPriceTest, public ::testing::WithParamInterface<WalkCase> {};

// Each method of the walk yielding, and passing on to the Matrix at the
// next step when it has nothing to give.
TEST_P(WalkTest, PricesTheLine) {
    const WalkCase& c = GetParam();
    c.data(*this);
    Install(c.sequence);
    DefaultPriceData d = Line(c.customer, c.item);
    c.line(d);
    ASSERT_EQ(DefaultPrice(&d), 0);
    EXPECT_FLOAT_EQ(d.sequencePrice, c.sequencePrice);
    EXPECT_FLOAT_EQ(d.finalPrice, c.finalPrice);
    EXPECT_EQ(MethodCode(d), c.code);
}

const float kBidByWeight = static_cast<float>(2.5 + 0.99 / 12);

INSTANTIATE_TEST_SUITE_P(
    DefaultPrice, WalkTest,
    ::testing::Values(
        WalkCase{"PriceContract",
                 {.priceContract = 1, .matrix = 2, .count = 2},
                 PriceContractData,
                 "C1",
                 "I1",
                 Plain,
                 7.25f,
                 7.25f,
                 "PC1 "},
        WalkCase{"PurchaseContract",
                 {.purchaseContract = 1, .matrix = 2, .count = 2},
                 PurchaseContractData,
                 "C1",
                 "I1",
                 Plain,
                 8.4f,
                 8.4f,
                 "BT  "},
        WalkCase{"PurchaseContractUsedUp",
                 {.purchaseContract = 1, .matrix = 2, .count = 2},
                 PurchaseContractData,
                 "C3",
                 "I1",
                 Plain,
                 12.5f,
                 12.5f,
                 "L0  "},
        // 10 x 1.10, not rounded.
        WalkCase{"ProductLineMarkup",
                 {.costPlus = 1, .matrix = 2, .count = 2},
                 ProductLineMarkupData,
                 "C1",
                 "I1",
                 Plain,
                 11,
                 11,
                 "F%  "},
        // A markup of 100 stands at 99: 10 / (1 - 0.99) + 0.50.
        WalkCase{"CustomerMarkupOf100",
                 {.costPlus = 1, .matrix = 2, .count = 2},
                 NoData,
                 "C3",
                 "I1",
                 Plain,
                 1000.5f,
                 1000.5f,
                 "FM  "},
        WalkCase{"NoMarkupPasses",
                 {.costPlus = 1, .matrix = 2, .count = 2},
                 NoData,
                 "C1",
                 "I1",
                 Plain,
                 12.5f,
                 12.5f,
                 "RT  "},
        // Market level 3 is price level 2.
        WalkCase{"MarketPrice",
                 {.market = 1, .matrix = 2, .count = 2},
                 NoData,
                 "C1",
                 "I1",
                 Plain,
                 18,
                 18,
                 "M2 "},
        WalkCase{"MissingPriceCodeGivesLevel0",
                 {.market = 1, .matrix = 2, .count = 2},
                 NoData,
                 "C2",
                 "I1",
                 Plain,
                 20,
                 20,
                 "M0 "},
        WalkCase{"MarketLevel0Passes",
                 {.market = 1, .matrix = 2, .count = 2},
                 NoData,
                 "C3",
                 "I1",
                 Plain,
                 12.5f,
                 12.5f,
                 "L0  "},
        WalkCase{"SpecialPrice",
                 {.special = 1, .matrix = 2, .count = 2},
                 SpecialPriceData,
                 "C1",
                 "I1",
                 Plain,
                 9.99f,
                 9.99f,
                 "FP  "},
        // A deal only: the Matrix prices; the final price is less the deal.
        WalkCase{"DealThenMatrix",
                 {.special = 1, .matrix = 2, .count = 2},
                 DealData,
                 "C1",
                 "I1",
                 Plain,
                 12.5f,
                 11.75f,
                 "FP  "},
        // Cost rose from 10 to 12: 12 / (1 - 0.20).
        WalkCase{"LastMarginCostRose",
                 {.lastMargin = 1, .matrix = 2, .count = 2},
                 NoData,
                 "C1",
                 "I2",
                 LastSaleAt10,
                 15,
                 15,
                 "LM  "},
        WalkCase{"LastMarginCostFell",
                 {.lastMargin = 1, .matrix = 2, .count = 2},
                 NoData,
                 "C1",
                 "I1",
                 LastSaleAt11,
                 12.5f,
                 12.5f,
                 "LM  "},
        // Not asked: the Matrix prices I2 at 12 / 0.8.
        WalkCase{"LastMarginNotAsked",
                 {.lastMargin = 1, .matrix = 2, .count = 2},
                 NoData,
                 "C1",
                 "I2",
                 LastCostOnly,
                 15,
                 15,
                 "RT  "},
        // I3's category forbids it.
        WalkCase{"LastMarginForbidden",
                 {.lastMargin = 1, .matrix = 2, .count = 2},
                 NoData,
                 "C1",
                 "I3",
                 LastSaleAt10,
                 12.5f,
                 12.5f,
                 "RT  "},
        WalkCase{
            "Matrix", {.matrix = 1, .count = 1}, NoData, "C1", "I1", Plain, 12.5f, 12.5f, "RT  "},
        // Without a price code, or with a column the row lacks, the matrix
        // value is 0: the S cost, under the code the customer has.
        WalkCase{"MatrixWithoutPriceCode",
                 {.matrix = 1, .count = 1},
                 NoData,
                 "C2",
                 "I1",
                 Plain,
                 10,
                 10,
                 ""},
        WalkCase{"OutOfRangeColumnAndLevel",
                 {.market = 1, .matrix = 2, .count = 2},
                 OutOfRangeCodeData,
                 "C4",
                 "I1",
                 Plain,
                 10,
                 10,
                 "BIG "},
        // I cost 9: first bracket, 9 + 0.60.
        WalkCase{"BidPrice",
                 {.custom = 1, .count = 1, .program = pricing::kBidPriceProgram},
                 NoData,
                 "C1",
                 "I1",
                 Plain,
                 9.6f,
                 9.6f,
                 "CSTM"},
        // Priced by weight 12 (the item is read for the last-margin request):
        // 2.50 x 12 = 30 falls in the fourth bracket, 2.50 + 0.99 / 12.
        WalkCase{"BidPriceByWeight",
                 {.custom = 1, .count = 1, .program = pricing::kBidPriceProgram},
                 NoData,
                 "C1",
                 "I3",
                 AskLastMargin,
                 kBidByWeight,
                 kBidByWeight,
                 "CSTM"},
        // C1's price column 3.
        WalkCase{"ProducePrice",
                 {.custom = 1, .count = 1, .program = pricing::kProduceProgram},
                 NoData,
                 "C1",
                 "I1",
                 Plain,
                 17,
                 17,
                 "CSTM"},
        WalkCase{"NothingYields",
                 {.custom = 1, .count = 1, .program = "OTHER.P"},
                 NoData,
                 "C1",
                 "I1",
                 Plain,
                 -1,
                 -1,
                 "    "}),
    [](const ::testing::TestParamInfo<WalkCase>& param) { return std::string(param.param.name); });

TEST_F(DefaultPriceTest, GivenSequencePriceGivesOnlyTheLineFigures) {
    Put<CPriceContractDB>(FixedContract("C1", 7.25f));
    Install({.priceContract = 1, .count = 1});
    DefaultPriceData d = Line("C1", "I1");
    d.sequencePrice = 3;
    d.quotePrice = 42;
    d.specialFlag = 7;
    d.devAmountsFlag = 7;
    std::memcpy(d.methodCode, "XXXX", 5);
    d.lastPrice = 12.5f;
    d.lastCost = 8;
    d.rLineFlag = 1;
    d.otherLineFlag = 2;
    ASSERT_EQ(DefaultPrice(&d), 0);
    EXPECT_FLOAT_EQ(d.lastMarginPct, 36);  // (12.50 - 8) x 100 / 12.50
    EXPECT_FLOAT_EQ(d.costChangePct, 25);  // (10 - 8) x 100 / 8
    EXPECT_FLOAT_EQ(d.refMarkupPct, 25);   // (12.50 - 10) x 100 / 10
    EXPECT_EQ(d.lineFlag, 1);              // C1's flag source is R
    EXPECT_FLOAT_EQ(d.sequencePrice, 3);
    EXPECT_FLOAT_EQ(d.finalPrice, -1);
    EXPECT_FLOAT_EQ(d.quotePrice, 42);
    EXPECT_EQ(d.specialFlag, 7);
    EXPECT_EQ(d.devAmountsFlag, 7);
    EXPECT_EQ(d.contractFlag, 0);
    EXPECT_EQ(MethodCode(d), "XXXX");
}

TEST_F(DefaultPriceTest, MissingItemUnitFailsAndLeavesTheLine) {
    Install({.matrix = 1, .count = 1});
    DefaultPriceData d = Line("C1", "NOSUCH");
    DefaultPriceData before = d;
    EXPECT_EQ(DefaultPrice(&d), -1);
    EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0);
}

// Matrix and Special share step 1: only Special, the earlier method, runs.
TEST_F(DefaultPriceTest, SharedPositionRunsTheEarlierMethodOnly) {
    Install({.special = 1, .matrix = 1, .count = 1});
    DefaultPriceData d = Line("C1", "I1");
    ASSERT_EQ(DefaultPrice(&d), 0);
    EXPECT_FLOAT_EQ(d.sequencePrice, -1);
    EXPECT_FLOAT_EQ(d.finalPrice, -1);
}

TEST_F(DefaultPriceTest, ContractEndsTheWalkBeforeTheSpecial) {
    PriceContractData(*this);
    SpecialPriceData(*this);
    Install({.priceContract = 1, .special = 2, .count = 2});
    DefaultPriceData d = Line("C1", "I1");
    d.lineCost = 3;
    d.lineCostI = 3;
    d.lineCostO = 3;
    ASSERT_EQ(DefaultPrice(&d), 0);
    EXPECT_FLOAT_EQ(d.finalPrice, 7.25f);
    EXPECT_EQ(d.contractFlag, 1);
    EXPECT_EQ(d.specialFlag, 0);
    // The contract's own I and O costs replace the line's; its plain cost 0 does not.
    EXPECT_FLOAT_EQ(d.lineCostI, 1.5f);
    EXPECT_FLOAT_EQ(d.lineCostO, 1.25f);
    EXPECT_FLOAT_EQ(d.lineCost, 3);
}

TEST_F(DefaultPriceTest, DealSetsTheSpecialPrice) {
    DealData(*this);
    Install({.special = 1, .matrix = 2, .count = 2});
    DefaultPriceData d = Line("C1", "I1");
    ASSERT_EQ(DefaultPrice(&d), 0);
    EXPECT_EQ(d.dealFlag, 1);
    EXPECT_EQ(d.specialFlag, 1);
    EXPECT_FLOAT_EQ(d.dealAmount, 0.75f);
    EXPECT_FLOAT_EQ(d.specialPrice, 11.75f);  // matrix 12.50 - 0.75
}

// An allowance of 0.50 on C1's I1 is subtracted (the control table is open)
// and marks a code with two blanks; CSTM and the market code stay.
TEST_F(DefaultPriceTest, AllowanceIsSubtractedAndMarked) {
    struct Case {
        Sequence sequence;
        void (*line)(DefaultPriceData&);
        const char* item;
        float price;
        const char* code;
    };
    const Case cases[] = {
        {{.lastMargin = 1, .count = 1}, LastSaleAt10, "I2", 14.5f, "LMAL"},
        {{.custom = 1, .count = 1, .program = pricing::kBidPriceProgram},
         Plain,
         "I2",
         9.1f,
         "CSTM"},
        {{.market = 1, .count = 1}, Plain, "I2", 17.5f, "M2 "},
    };
    CAllowance allowance;
    allowance.m_customerNumber = "C1";
    allowance.m_itemNumber = "I2";
    allowance.m_unit = "CS";
    allowance.m_amount = 0.5f;
    Put<CAllowanceDB>(allowance);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Install(c.sequence);
        DefaultPriceData d = Line("C1", c.item);
        c.line(d);
        ASSERT_EQ(DefaultPrice(&d), 0);
        EXPECT_EQ(d.allowanceFlag, 1);
        EXPECT_FLOAT_EQ(d.allowanceAmount, 0.5f);
        EXPECT_FLOAT_EQ(d.finalPrice, c.price);
        EXPECT_EQ(MethodCode(d), c.code);
    }
}

TEST_F(DefaultPriceTest, MarkAllowance) {
    EXPECT_EQ(pricing::MarkAllowance("LM"), "LMAL");
    EXPECT_EQ(pricing::MarkAllowance("LM  "), "LMAL");
    EXPECT_EQ(pricing::MarkAllowance("CSTM"), "CSTM");
    EXPECT_EQ(pricing::MarkAllowance("M3 "), "M3 ");
    EXPECT_EQ(pricing::MarkAllowance("RT  "), "RTAL");
    EXPECT_EQ(pricing::MarkAllowance(""), "");
}

// A quote of 5.00 against a contract of 7.25: the contract wins unless
// contract prices may be overridden; without a contract the quote wins.
TEST_F(DefaultPriceTest, QuoteAgainstContract) {
    PriceContractData(*this);
    CManualPrice quote;
    quote.m_customerNumber = "C1";
    quote.m_itemNumber = "I1";
    quote.m_unit = "CS";
    quote.m_methodLetter = 'F';
    quote.m_value = 5;
    Put<CManualPriceDB>(quote);
    struct Case {
        bool override;
        float price;
        const char* code;
    } cases[] = {
        {false, 7.25f, "PC1 "},
        {true, 5, "MN  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.override);
        Install({.priceContract = 1, .matrix = 2, .count = 2},
                {Setting("REM_CONTROL.OVERRIDE_CONTRACT", 'B', c.override)});
        DefaultPriceData d = Line("C1", "I1");
        ASSERT_EQ(DefaultPrice(&d), 0);
        EXPECT_FLOAT_EQ(d.quotePrice, 5);
        EXPECT_EQ(std::string(d.quoteMethodCode), "MN  ");
        EXPECT_FLOAT_EQ(d.sequencePrice, 7.25f);
        EXPECT_FLOAT_EQ(d.finalPrice, c.price);
        EXPECT_EQ(MethodCode(d), c.code);
    }
    Install({.matrix = 1, .count = 1});  // no contract step: the quote wins over the Matrix
    DefaultPriceData d = Line("C1", "I1");
    ASSERT_EQ(DefaultPrice(&d), 0);
    EXPECT_FLOAT_EQ(d.finalPrice, 5);
    EXPECT_EQ(MethodCode(d), "MN  ");
}

// A deviated cost prices the Matrix from its S cost (4 / 0.8) and hands its
// amounts to the line.
TEST_F(DefaultPriceTest, DeviatedCostFeedsTheMatrixAndTheAmounts) {
    CDevCost dev;
    dev.m_customerNumber = "C1";
    dev.m_itemNumber = "I1";
    dev.m_unit = "CS";
    dev.m_costI = 3;
    dev.m_costO = 2;
    dev.m_costS = 4;
    dev.m_amount[0] = 0.1f;
    dev.m_amount[1] = 0.2f;
    dev.m_amount[2] = 0.3f;
    Put<CDevCostDB>(dev);
    Install({.matrix = 1, .count = 1});
    DefaultPriceData d = Line("C1", "I1");
    ASSERT_EQ(DefaultPrice(&d), 0);
    EXPECT_FLOAT_EQ(d.finalPrice, 5);
    EXPECT_EQ(d.devAmountsFlag, 1);
    EXPECT_FLOAT_EQ(d.devAmount[2], 0.3f);
}

// A customer number that CUST.DB does not hold is priced without records,
// never with the customer priced before it.
TEST_F(DefaultPriceTest, UnknownCustomerIsNotPricedAsThePreviousOne) {
    PriceContractData(*this);
    Put<CPriceContractDB>([] {
        CPriceContract k = FixedContract("", 6.5f);  // chain CH1's contract
        k.m_contractNumber = "K2";
        k.m_chainCode = "CH1";
        return k;
    }());
    Install({.priceContract = 1, .market = 2, .count = 2});
    DefaultPriceData known = Line("C1", "I1");
    ASSERT_EQ(DefaultPrice(&known), 0);
    EXPECT_EQ(MethodCode(known), "PC1 ");
    DefaultPriceData unknown = Line("C9", "I1");
    ASSERT_EQ(DefaultPrice(&unknown), 0);
    EXPECT_FLOAT_EQ(unknown.finalPrice, 20);  // no price code: level 0
    EXPECT_EQ(MethodCode(unknown), "M0 ");
}

// The markup of 100 that stood at 99 holds for the customer's next line.
TEST_F(DefaultPriceTest, MarkupOf100StaysAt99) {
    Install({.costPlus = 1, .count = 1});
    DefaultPriceData d = Line("C3", "I1");
    ASSERT_EQ(DefaultPrice(&d), 0);
    EXPECT_FLOAT_EQ(Context().m_markupValue, 99);
}

TEST(DefaultPriceSteps, WorkingStepsRunInPositionOrder) {
    pricing::CustomerPricingContext c;
    c.m_seqPriceContract = 3;
    c.m_seqPurchaseContract = -1;
    c.m_seqCostPlus = 0;
    c.m_seqMarket = 1;
    c.m_seqSpecial = 2;
    c.m_seqLastMargin = 9;  // above the step count: never runs
    c.m_seqMatrix = 2;      // shares step 2 with Special, which comes first
    c.m_seqCustom = 3;      // shares step 3 with Price Contract
    c.m_seqCount = 5;
    std::vector<pricing::SequenceStep> steps = pricing::WorkingSteps(c);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].method, pricing::SequenceMethod::kMarketCost);
    EXPECT_EQ(steps[1].method, pricing::SequenceMethod::kSpecialPrice);
    EXPECT_EQ(steps[2].method, pricing::SequenceMethod::kPriceContract);
    c.m_seqCount = 0x7fffffff;  // a huge step count visits only the held positions
    c.m_seqLastMargin = 0x7ffffffe;
    steps = pricing::WorkingSteps(c);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[3].method, pricing::SequenceMethod::kLastMargin);
}

TEST(DefaultPriceSteps, BidPriceBrackets) {
    EXPECT_DOUBLE_EQ(pricing::BidPrice(10, 1), 10.60);     // first bracket
    EXPECT_DOUBLE_EQ(pricing::BidPrice(10.01, 1), 10.71);  // second
    EXPECT_DOUBLE_EQ(pricing::BidPrice(60.01, 1), 61.91);  // last, limit 0
    EXPECT_DOUBLE_EQ(pricing::BidPrice(2.5, 12), 2.5 + 0.99 / 12);
    EXPECT_DOUBLE_EQ(pricing::BidPrice(10, 0), 10.60);  // no weight: divisor 1
}

}  // namespace
}  // namespace tarvel_test
