/*
 * Checks how update files fill ALLOW.DB. The fixture creates ALLOW.DB in a fresh test folder
 * before each test, and AllowanceLine builds the 33-column lines. One test shows that a second
 * line with the same customer, item and unit is reported as "Error 5" while the first line's
 * amount is kept. The other shows that applying an update file drops every record left from the
 * one before.
 */
#include "tables/CAllowanceDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

namespace {

using tarvel_test::ApplyUpdate;
using Messages = std::vector<std::string>;

// Every line has the same item ITEM1 and unit CS, so two lines collide exactly when their
// customers (column 0) match.
std::string AllowanceLine(const std::string& customer, double amount) {
    return tarvel_test::ColumnLine(33)
        .Put(0, customer)
        .Put(6, "ITEM1")
        .Put(18, "CS")
        .Amount(21, amount);
}

class AllowanceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("ALLOW.DB"), 0); }

    tarvel_test::TestFolder folder;
    CAllowanceDB table;
};

TEST_F(AllowanceTest, SecondLineForTheSameItemUnitIsReported) {
    std::string text =
        AllowanceLine("C1", 1.25) + AllowanceLine("C1", 9) + AllowanceLine("C2", -0.5);
    EXPECT_EQ(ApplyUpdate(table, text), Messages{"Error 5 writing to Allowance database\n"});
    CAllowance a;
    // The lookup is given lower-case keys and still finds the record stored from upper-case
    // columns, so FindAllowance ignores case.
    ASSERT_EQ(table.FindAllowance("c1", "item1", "cs", a), 0);
    EXPECT_FLOAT_EQ(a.m_amount, 1.25f);  // the first line's value stays
    ASSERT_EQ(table.FindAllowance("C2", "ITEM1", "CS", a), 0);
    EXPECT_FLOAT_EQ(a.m_amount, -0.5f);
}

// After the second file, C1 from the first file is gone and only C2 is left, so the record count
// is 1.
TEST_F(AllowanceTest, EveryUpdateFileReplacesTheTable) {
    ASSERT_EQ(ApplyUpdate(table, AllowanceLine("C1", 1)), Messages{});
    ASSERT_EQ(ApplyUpdate(table, AllowanceLine("C2", 2)), Messages{});
    CAllowance a;
    EXPECT_EQ(table.FindAllowance("C1", "ITEM1", "CS", a), recman::kKeyNotFound);
    EXPECT_EQ(table.GetRecordCount(), 1u);
}

}  // namespace
