/*
 * Checks pricing::WhsMarkupPrice, which prices an item from one warehouse-markup row. The row is
 * chosen by party (customer, chain with group, or chain) and by item level (category, item group,
 * or product line), with separate weight rows for items priced by weight. AddItem stores item Wn
 * with codes derived from n, Row builds a row keyed to one party and level, and Price sends a
 * request for customer C1 and checks the return. SetUp switches on the product-line-markup context
 * flag, without which no row is searched. The shared item unit m_unit has S cost 10.
 */
#include "pricing/WhsMarkupPrice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tables/CItemDB.h"
#include "tables/CPriceCodeDB.h"
#include "tables/CPricingDB.h"
#include "tables/CWhsMarkupDB.h"
#include "tests/pricing/PricingFixture.h"

namespace tarvel_test {
namespace {

// kNobody rows set no customer, chain or group, so only the item level keys them.
enum Party { kChain, kChainGroup, kCustomer, kNobody };
enum Level { kProductLine, kItemGroup, kCategory };

class WhsMarkupPriceTest : public PricingTest {
  protected:
    void SetUp() override {
        PricingTest::SetUp();
        Context().m_bProductLineMarkup = true;
    }

    // Item n: product line Pn, item group Gn, category CATn.
    void AddItem(int n, bool byWeight = false) {
        CItem item;
        item.m_itemNumber = ("W" + std::to_string(n)).c_str();
        item.m_productLine = ("P" + std::to_string(n)).c_str();
        item.m_groupCode = ("G" + std::to_string(n)).c_str();
        item.m_categoryCode = ("CAT" + std::to_string(n)).c_str();
        item.m_priceByWeight = byWeight;
        Insert(&CItemDB::InsertItem, item);
    }

    // A row of item n for one party and item level: C (cost + v) unless told.
    CWhsMarkup Row(int n, Party party, Level level, float v, bool weight = false) {
        CWhsMarkup row;
        if (party == kChain || party == kChainGroup) row.m_chainCode = "CH1";
        if (party == kChainGroup) row.m_customerGroup = "GRP1";
        if (party == kCustomer) row.m_customerNumber = "C1";
        std::string digits = std::to_string(n);
        if (level == kProductLine) row.m_productLine = ("P" + digits).c_str();
        if (level == kItemGroup) row.m_groupCode = ("G" + digits).c_str();
        if (level == kCategory) row.m_categoryCode = ("CAT" + digits).c_str();
        row.m_unitFlagClear = 1;
        row.m_byWeight = weight ? 1 : 0;
        row.m_methodLetter = 'C';
        row.m_costLetter = 'S';
        row.m_markupValue = v;
        return row;
    }
    void AddRow(const CWhsMarkup& row) { Insert(&CWhsMarkupDB::InsertMarkup, row); }

    // The call's return is checked against expectedResult, which is 0 unless a test expects a
    // failure. The item unit defaults to m_unit.
    WhsMarkupPriceData Price(int n, const char* chain = "CH1 ", const char* group = "GRP1    ",
                             CItemUnit* unit = nullptr, DeviatedCostData* dev = nullptr,
                             int expectedResult = 0) {
        WhsMarkupPriceData request{};
        std::strcpy(request.itemNumber, ("W" + std::to_string(n)).c_str());
        std::strcpy(request.unit, "CS");
        std::strcpy(request.chainCode, chain);
        std::strcpy(request.groupCode, group);
        std::strcpy(request.customerNumber, "C1    ");
        request.itemUnit = unit ? unit : &m_unit;
        EXPECT_EQ(pricing::WhsMarkupPrice(Env(), &request, dev), expectedResult) << n;
        return request;
    }

    CItemUnit m_unit = Unit();
};

TEST_F(WhsMarkupPriceTest, SearchOrder) {
    struct RowDefinition {
        Party party;
        Level level;
        float v;
        bool weight;
    };
    // Every case has its own item and two rows; the price is 10 + v of the row
    // that wins (0: none found).
    struct Case {
        const char* name;
        bool byWeight;
        const char* chain;
        const char* group;
        float price;
        RowDefinition rows[2];
    } cases[] = {
        // clang-format off
        {"customer before chain", false, "CH1 ", "GRP1    ", 12,
         {{kChain, kCategory, 1, false}, {kCustomer, kCategory, 2, false}}},
        {"category before product line", false, "CH1 ", "GRP1    ", 12,
         {{kCustomer, kProductLine, 1, false}, {kChain, kCategory, 2, false}}},
        {"chain and group before chain", false, "CH1 ", "GRP1    ", 13,
         {{kChain, kItemGroup, 1, false}, {kChainGroup, kItemGroup, 3, false}}},
        {"weight rows: the broadest wins", true, "CH1 ", "GRP1    ", 14,
         {{kCustomer, kCategory, 1, true}, {kChain, kProductLine, 4, true}}},
        {"weight row replaces an ordinary row", true, "CH1 ", "GRP1    ", 15,
         {{kCustomer, kCategory, 1, false}, {kChain, kProductLine, 5, true}}},
        {"weight rows ignored for other items", false, "CH1 ", "GRP1    ", 16,
         {{kCustomer, kCategory, 1, true}, {kChain, kProductLine, 6, false}}},
        {"no chain: chain and group still tried", false, "    ", "GRP1    ", 17,
         {{kChainGroup, kCategory, 7, false}, {kNobody, kCategory, 1, false}}},
        {"no chain, no group: the chain level is not tried", false, "    ", "        ", 0,
         {{kNobody, kCategory, 1, false}, {kNobody, kProductLine, 2, false}}},
        // clang-format on
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        AddItem(n, c.byWeight);
        for (const RowDefinition& r : c.rows) {
            CWhsMarkup row = Row(n, r.party, r.level, r.v, r.weight);
            // The chain-and-group row loses its chain code when the request's chain is blank, so
            // that it can still match on group GRP1 alone.
            if (r.party == kChainGroup && std::string(c.chain) == "    ") row.m_chainCode = "";
            AddRow(row);
        }
    }
    n = 0;
    for (const Case& c : cases) {
        WhsMarkupPriceData r = Price(++n, c.chain, c.group);
        // A case price of 0 means no row should be found, so the price is not compared.
        EXPECT_EQ(r.found, c.price != 0) << c.name;
        if (c.price != 0) {
            EXPECT_FLOAT_EQ(r.price, c.price) << c.name;
        }
    }
}

// Matrix MX's C value of -2 takes the S cost of 10 down to 8 for rows with price code AB. The
// method code is F followed by the method letter, or FB plus the price code when the matrix
// priced.
TEST_F(WhsMarkupPriceTest, PriceByTheChosenRow) {
    Load<CPriceCodeDB>(PriceCodeLine("AB", 1));
    CPricing matrix;
    matrix.m_matrixCode = "MX";
    matrix.m_methodLetter[0] = 'C';
    matrix.m_value[0] = -2;  // S cost 10 - 2: 8.00
    Insert(&CPricingDB::InsertPricing, matrix);

    struct Case {
        const char* name;
        char method;
        float v;
        char costLetter;
        bool secondCost;
        const char* priceCode;
        bool deviated;
        bool matrixPlus;
        float price;
        const char* code;
    } cases[] = {
        {"margin 100", 'M', 100, 'S', false, "", false, false,
         static_cast<float>(10 / static_cast<double>(0.0001f)), "FM  "},
        {"margin 99.5", 'M', 99.5f, 'S', false, "", false, false, 2000, "FM  "},
        {"amount", 'C', 1.25f, 'S', false, "", false, false, 11.25f, "FC  "},
        {"markup", 'P', 10, 'S', false, "", false, false, 11, "F%  "},
        {"O cost", 'C', 0, 'O', false, "", false, false, 8, "FC  "},
        {"I cost", 'C', 0, 'I', false, "", false, false, 9, "FC  "},
        {"A is not a letter here: S", 'C', 0, 'A', false, "", false, false, 10, "FC  "},
        {"second cost S", 'C', 0, 'S', true, "", false, false, 5, "FC  "},
        {"second cost other", 'C', 0, 'O', true, "", false, false, 6, "FC  "},
        {"deviated O", 'C', 0, 'O', true, "", true, false, 2, "FC  "},
        {"deviated other", 'C', 0, 'A', false, "", true, false, 4, "FC  "},
        {"matrix", 'C', 10, 'S', false, "AB", false, false, 8, "FBAB"},
        {"matrix plus", 'C', 10, 'S', false, "AB", false, true, 8.8f, "FBAB"},
        {"matrix plus, v 0", 'C', 0, 'S', false, "AB", false, true, 8, "FBAB"},
        {"matrix code not priced", 'C', 1, 'S', false, "QQ", false, false, 11, "FC  "},
    };
    int n = 0;
    for (const Case& c : cases) {
        AddItem(++n);
        CWhsMarkup row = Row(n, kCustomer, kCategory, c.v);
        row.m_methodLetter = c.method;
        row.m_costLetter = c.costLetter;
        row.m_secondCost = c.secondCost;
        row.m_priceCode = c.priceCode;
        AddRow(row);
    }
    DeviatedCostData dev = Deviated();
    n = 0;
    for (const Case& c : cases) {
        // Matrix plus is a global parameter, so it is set per case. With it on, the row's value is
        // a percentage on the matrix price: 8 * 1.1 = 8.8.
        Param()->m_bEnableMatrixPlus = c.matrixPlus;
        // The deviated costs replace the unit's costs: 4 for S, and 2 for O with the second-cost
        // flag.
        WhsMarkupPriceData r = Price(++n, "CH1 ", "GRP1    ", nullptr, c.deviated ? &dev : nullptr);
        EXPECT_EQ(r.found, 1) << c.name;
        EXPECT_FLOAT_EQ(r.price, c.price) << c.name;
        EXPECT_STREQ(r.methodCode, c.code) << c.name;
    }
}

// A row keyed to units with the C flag set is passed over for m_unit until its flag is set, then
// prices 10 + 3.
TEST_F(WhsMarkupPriceTest, UnitClassFlagChoosesTheKey) {
    AddItem(1);
    CWhsMarkup row = Row(1, kCustomer, kCategory, 3);
    row.m_unitFlagClear = 0;
    row.m_unitFlagSet = 1;
    AddRow(row);
    EXPECT_EQ(Price(1).found, 0);
    m_unit.m_unitFlagC = true;
    EXPECT_FLOAT_EQ(Price(1).price, 13);
}

// Missing tables, an unknown item, the product-line-markup flag off, or a zero cost-plus sequence
// all return 0 with nothing found and an empty method code.
TEST_F(WhsMarkupPriceTest, PassesWithoutStepMarkupsItemOrTable) {
    WhsMarkupPriceData r = Price(1);  // no ITEM.DB, no WHSMRKUP.DB
    EXPECT_EQ(r.found, 0);
    EXPECT_STREQ(r.methodCode, "");

    AddItem(1);
    AddRow(Row(1, kCustomer, kCategory, 1));
    EXPECT_EQ(Price(1).found, 1);
    EXPECT_EQ(Price(2).found, 0);  // no such item

    Context().m_bProductLineMarkup = false;
    EXPECT_EQ(Price(1).found, 0);
    Context().m_bProductLineMarkup = true;
    Context().m_seqCostPlus = 0;
    EXPECT_EQ(Price(1).found, 0);
}

// A request with no item unit makes WhsMarkupPrice fail with -1.
TEST_F(WhsMarkupPriceTest, MissingItemUnitFails) {
    WhsMarkupPriceData request{};
    std::strcpy(request.itemNumber, "W1");
    std::strcpy(request.unit, "CS");
    EXPECT_EQ(pricing::WhsMarkupPrice(Env(), &request, nullptr), -1);
}

}  // namespace
}  // namespace tarvel_test
