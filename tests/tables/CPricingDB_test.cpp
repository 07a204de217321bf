// PRICING.DB: matrix records from update lines and their lookup.
#include "tables/CPricingDB.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;

namespace {

// The line is this long so that the method letters written at 355 fit; the cost letter sits at 134
// and the amounts are 11 bytes apart from 135.
constexpr size_t kLineLength = 376;

// A record line with value k+1 (column k+1) negated in odd columns, method
// letters from letters and the cost letter cost.
std::string MatrixLine(const std::string& code, char cost, const std::string& letters) {
    ColumnLine line(kLineLength);
    // The code takes the first 13 bytes, so the text at 13 lies outside every field the tests
    // check.
    line.Put(0, code).Put(13, "not read").Put(134, std::string(1, cost)).Put(355, letters);
    for (int k = 0; k < CPricing::kColumns; ++k)
        line.Amount(135 + 11 * k, (k % 2 ? -1 : 1) * (k + 1 + 0.5));
    return line;
}

class PricingTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("PRICING.DB"), 0); }

    tarvel_test::TestFolder folder;
    CPricingDB table;
};

TEST_F(PricingTable, LineFillsTheRecord) {
    // Lower-case input comes back upper-cased: the code is padded to 13 bytes, the cost letter o
    // is stored as O, and each method letter is C, M or X in turn.
    ASSERT_TRUE(ApplyUpdate(table, MatrixLine("mx1", 'o', "cmxcmxcmxcmxcmxcmxcm")).empty());
    CPricing pricing;
    ASSERT_EQ(table.GetPricing("mx1", pricing), 0);
    EXPECT_EQ(pricing.m_matrixCode, "MX1          ");
    EXPECT_EQ(pricing.m_costLetter, 'O');
    for (int k = 0; k < CPricing::kColumns; ++k) {
        SCOPED_TRACE(k);
        // Column 0 holds 1.5 and column 1 holds -2.5, because the sign follows k % 2 exactly as
        // MatrixLine wrote it.
        EXPECT_FLOAT_EQ(pricing.m_value[k], (k % 2 ? -1 : 1) * (k + 1.5f));
        EXPECT_EQ(pricing.m_methodLetter[k], "CMX"[k % 3]);
    }
}

// Lookups pad the code with blanks to 13 and upper-case it.
TEST_F(PricingTable, LookupNormalisesTheCode) {
    // An empty letters string leaves every method-letter column blank.
    ASSERT_TRUE(ApplyUpdate(table, MatrixLine("MX1", 'S', "")).empty());
    struct Case {
        const char* code;
        int status;
    } cases[] = {
        {"MX1", 0}, {"mx1", 0}, {"MX1          ", 0}, {"MX1          TOO LONG", 0},  // cut to 13
        {"MX2", 4}, {"", 4},
    };
    // The long code matches because only its first 13 bytes, MX1 and ten blanks, are compared; MX2
    // and the empty code both answer 4.
    for (const Case& c : cases) {
        CPricing pricing;
        EXPECT_EQ(table.GetPricing(c.code, pricing), c.status) << c.code;
    }
}

TEST_F(PricingTable, ChangeAndDeleteLines) {
    ASSERT_TRUE(
        ApplyUpdate(table, MatrixLine("MX1", 'S', "") + MatrixLine("MX2", 'S', "")).empty());
    // A change line carries only the code, the cost letter and the first amount; the minus at 145
    // is the sign byte after that amount's ten bytes, and the letter columns stay blank.
    ColumnLine change(kLineLength);
    change.Put(0, "MX1").Put(134, "A").Amount(135, 12.5).Put(145, "-");
    // After the change, two 13-byte code-only lines follow: one deletes MX2, and the other asks to
    // delete the absent NOPE, which raises no message.
    ASSERT_TRUE(ApplyUpdate(table, std::string(change) + "MX2          \nNOPE         \n").empty());

    CPricing pricing;
    ASSERT_EQ(table.GetPricing("MX1", pricing), 0);
    EXPECT_FLOAT_EQ(pricing.m_value[0], -12.5f);  // 12.50 and a minus sign
    EXPECT_EQ(pricing.m_costLetter, 'A');
    EXPECT_EQ(pricing.m_methodLetter[0], ' ');  // a blank letter column
    EXPECT_EQ(table.GetPricing("MX2", pricing), 4);
}

// A fresh record has cost letter S, and in every column the method letter M and the value 0.
TEST(PricingRecord, NewRecordDefaults) {
    CPricing pricing;
    EXPECT_EQ(pricing.m_costLetter, 'S');
    for (int k = 0; k < CPricing::kColumns; ++k) {
        EXPECT_EQ(pricing.m_methodLetter[k], 'M');
        EXPECT_EQ(pricing.m_value[k], 0.0f);
    }
}

}  // namespace
