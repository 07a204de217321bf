/*
 * Checks MatrixPrice and MatrixCost. The price code gives a column of the item unit's pricing row.
 * That column's method letter and value are applied to the cost named by the row's cost letter,
 * and the result is rounded by the item unit's rounding rule. MatrixCost chooses that cost by
 * letter, deviated cost, alternate cost and freight. The fixture's item unit I1/CS has S cost 10,
 * so row MX prices from 10 unless a case changes it.
 */
#include "pricing/MatrixPrice.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tables/CPriceCodeDB.h"
#include "tables/CPricingDB.h"
#include "tables/CRoundDB.h"
#include "tests/pricing/PricingFixture.h"

namespace tarvel_test {
namespace {

class MatrixPriceTest : public PricingTest {
  protected:
    // Price codes K1 to K6 name columns 1 to 6, K0 and K21 columns outside
    // the record. Row MX (cost letter S): 1 C 1.5, 2 M 20, 3 M 100, 4 M 120,
    // 5 P 10, 6 C 1.51.
    void SetUp() override {
        PricingTest::SetUp();
        std::string codes;
        // Each code Kk names column k, so K0 and K21 test the lower and upper bounds.
        for (int k : {0, 1, 2, 3, 4, 5, 6, 21}) codes += PriceCodeLine("K" + std::to_string(k), k);
        Load<CPriceCodeDB>(codes);
        CPricing row;
        row.m_matrixCode = "MX";
        row.m_costLetter = 'S';
        const char methods[] = "CMMMPC";
        const float values[] = {1.5f, 20, 100, 120, 10, 1.51f};
        for (int i = 0; i < 6; ++i) {
            row.m_methodLetter[i] = methods[i];
            row.m_value[i] = values[i];
        }
        Insert(&CPricingDB::InsertPricing, row);
    }

    // Item and unit match the fixture's Unit(), so the pricing row is found through its matrix
    // code MX.
    MatrixPriceData Request(const char* priceCode, CItemUnit* unit) {
        MatrixPriceData request{};
        std::strcpy(request.itemNumber, "I1");
        std::strcpy(request.unit, "CS");
        std::strcpy(request.priceCode, priceCode);
        request.itemUnit = unit;
        request.found = 7;  // the host's value, to see whether it is touched
        return request;
    }
};

TEST_F(MatrixPriceTest, ColumnMethodAppliedToTheRowsCost) {
    struct Case {
        const char* code;
        unsigned char found;
        float price;
    } cases[] = {
        {"K1", 1, 11.50f},  // C: 10 + 1.5
        {"K2", 1, 12.50f},  // M: 10 / 0.8
        {"K3", 1, 0.0f},    // M 100: 1 - V/100 is exactly 0
        // M 120: 10 / (1 - 1.2) is -50.00000000000001 in double; cents cut
        // toward zero after adding 0.5 give -49.99.
        {"K4", 1, -49.99f},
        {"K5", 1, 11.00f},  // other: (10 / 100 + 1) * 10
        {"K0", 0, 0.0f},    // column 0 names no column
        {"K21", 0, 0.0f},   // nor does column 21
        {"NONE", 0, 0.0f},  // no such price code
    };
    CItemUnit unit = Unit();
    for (const Case& c : cases) {
        MatrixPriceData request = Request(c.code, &unit);
        // Every case returns 0. A column outside the row or an unknown code only leaves `found` at
        // 0, overwriting the host's 7.
        EXPECT_EQ(pricing::MatrixPrice(Env(), &request, nullptr), 0) << c.code;
        EXPECT_EQ(request.found, c.found) << c.code;
        if (c.found) {
            EXPECT_FLOAT_EQ(request.price, c.price) << c.code;
        }
    }
}

TEST_F(MatrixPriceTest, PriceIsRoundedByTheItemUnitsRule) {
    Load<CRoundDB>(RoundLine('A', 5, true));
    CItemUnit unit = Unit();
    unit.m_roundingCode = 'A';
    MatrixPriceData request = Request("K6", &unit);
    EXPECT_EQ(pricing::MatrixPrice(Env(), &request, nullptr), 0);
    // K6 gives 10 + 1.51 = 11.51. Rule A, with increment 5 and ceiling, raises that to 11.55.
    EXPECT_FLOAT_EQ(request.price, 11.55f);  // 11.51 up to the next 5 cents
}

TEST_F(MatrixPriceTest, CostChoiceByLetterDeviatedCostAndAlternateCost) {
    struct Case {
        char letter;
        bool deviated;
        bool altCost;
        bool freight;
        double cost;
    } cases[] = {
        {'O', false, false, false, 8},  {'A', false, false, false, 7},
        {'I', false, false, false, 9},  {'I', false, false, true, 10},   // I cost + freight
        {'S', false, false, false, 10}, {'X', false, false, false, 10},  // other: S
        {'O', false, true, false, 6},   {'S', false, true, false, 6},    // alternate cost
        {'O', true, false, false, 2},   {'I', true, false, true, 3},     // deviated I: no freight
        {'S', true, false, false, 4},   {'X', true, false, false, 4},
        {'A', true, false, false, 7},  // A stays the item unit's own
        {'O', true, true, false, 2},   // a deviated cost beats the alternate cost
    };
    CItemUnit unit = Unit();
    DeviatedCostData dev = Deviated();
    for (const Case& c : cases) {
        // Param is process-wide, so each case sets freight itself rather than keeping the last
        // case's value.
        Param()->m_bAddFreight = c.freight;
        EXPECT_DOUBLE_EQ(pricing::MatrixCost(Env().params, unit, c.letter,
                                             c.deviated ? &dev : nullptr, c.altCost),
                         c.cost)
            << c.letter << c.deviated << c.altCost << c.freight;
    }
}

TEST_F(MatrixPriceTest, TraceTellsWhatWasLookedAtWithoutChangingThePrice) {
    CItemUnit unit = Unit();
    MatrixPriceData plain = Request("K2", &unit);
    MatrixPriceData traced = Request("K2", &unit);
    NoteList notes;
    EXPECT_EQ(pricing::MatrixPrice(Env(), &plain, nullptr), 0);
    EXPECT_EQ(pricing::MatrixPrice(Env(), &traced, nullptr, &notes), 0);
    EXPECT_EQ(traced.price, plain.price);
    // The trace pads the price code to 4 columns and prints values with four decimals.
    EXPECT_NE(notes.all.find("price code 'K2  ': status 0"), std::string::npos) << notes.all;
    EXPECT_NE(notes.all.find("matrix column 2: value 20.0000, method 'M'"), std::string::npos)
        << notes.all;
}

TEST_F(MatrixPriceTest, MissingRowLeavesFoundClear) {
    CItemUnit unit = Unit();
    // No pricing row has this matrix code, so the column is never looked at.
    unit.m_matrixCode = "OTHER";
    MatrixPriceData request = Request("K1", &unit);
    EXPECT_EQ(pricing::MatrixPrice(Env(), &request, nullptr), 0);
    EXPECT_EQ(request.found, 0);
}

TEST_F(MatrixPriceTest, NoMatrixStepLeavesTheRequestAlone) {
    // A negative matrix position means the method is not in the sequence. The call returns at once
    // without touching `found`.
    Context().m_seqMatrix = -1;
    CItemUnit unit = Unit();
    MatrixPriceData request = Request("K1", &unit);
    EXPECT_EQ(pricing::MatrixPrice(Env(), &request, nullptr), 0);
    EXPECT_EQ(request.found, 7);
}

TEST_F(MatrixPriceTest, ItemUnitReadWhenNotGiven) {
    MatrixPriceData request = Request("K1", nullptr);
    // With no item unit given, MatrixPrice reads ITEMUNIT.DB. A failed read returns -1.
    EXPECT_EQ(pricing::MatrixPrice(Env(), &request, nullptr), -1);  // no ITEMUNIT.DB

    Insert(&CItemUnitDB::InsertItemUnit, Unit());
    request = Request("K1", nullptr);
    EXPECT_EQ(pricing::MatrixPrice(Env(), &request, nullptr), 0);
    EXPECT_EQ(request.found, 1);
    // The item unit read from the table prices K1 the same way as the given one: 10 + 1.5.
    EXPECT_FLOAT_EQ(request.price, 11.50f);
}

}  // namespace
}  // namespace tarvel_test
