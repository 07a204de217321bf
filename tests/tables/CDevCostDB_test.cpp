/*
 * Checks that CDevCostDB reads update files correctly. Line length must follow the version, each
 * update file replaces the whole table, and a line of the wrong length stops the run. SetUp
 * creates a fresh table inside its own TestFolder before each test. The text then goes through
 * ApplyUpdate, whose returned messages must be empty on success.
 */
#include "tables/CDevCostDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

namespace {

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;
using Messages = std::vector<std::string>;

// A line of the given version: costs 1.5, -2, 3; from 1026 on amounts 4, 5, -6.
std::string DevCostLine(const std::string& customer, int version) {
    // Each amount is 11 columns wide. In the 1025 layout the last amount ends at column 54, so the
    // line is 55 bytes with its newline. The three amounts added from 1026 end at 87, which gives
    // 88.
    ColumnLine line(version < 1026 ? 55 : 88);
    line.Put(0, customer).Put(6, "item1").Put(18, "cs");
    line.Amount(21, 1.5).Amount(32, -2).Amount(43, 3);
    if (version >= 1026) line.Amount(54, 4).Amount(65, 5).Amount(76, -6);
    return line;
}

class DevCostTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("DEVCOST.DB"), 0); }

    // Members are destroyed in reverse order of declaration, so the table goes before the folder
    // it lives in.
    tarvel_test::TestFolder folder;
    CDevCostDB table;
};

TEST_F(DevCostTest, LinesOfEachVersion) {
    struct Case {
        int version;
        bool amounts;
        float amount[3];
    } cases[] = {{1025, false, {0, 0, 0}}, {1026, true, {4, 5, -6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The line carries the customer in lower case, yet the upper-case key finds it. The field
        // is stored upper-cased and blank-padded to six columns.
        ASSERT_EQ(ApplyUpdate(table, DevCostLine("c1", c.version), c.version), Messages{});
        CDevCost d;
        ASSERT_EQ(table.FindDevCost("C1", "ITEM1", "CS", d), 0);
        EXPECT_EQ(d.m_customerNumber.str(), "C1    ");
        EXPECT_EQ(d.m_bAmounts, c.amounts);
        EXPECT_FLOAT_EQ(d.m_costI, 1.5f);
        EXPECT_FLOAT_EQ(d.m_costO, -2.0f);
        EXPECT_FLOAT_EQ(d.m_costS, 3.0f);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(d.m_amount[i], c.amount[i]);
    }
}

TEST_F(DevCostTest, EveryUpdateFileReplacesTheTable) {
    ASSERT_EQ(ApplyUpdate(table, DevCostLine("C1", 1026) + DevCostLine("C2", 1026)), Messages{});
    // Without asking for a rebuild: the old records go all the same.
    ASSERT_EQ(ApplyUpdate(table, DevCostLine("C3", 1026), 1026, false), Messages{});
    CDevCost d;
    EXPECT_EQ(table.FindDevCost("C1", "ITEM1", "CS", d), recman::kKeyNotFound);
    EXPECT_EQ(table.FindDevCost("c3", "item1", "cs", d), 0);
    EXPECT_EQ(table.GetRecordCount(), 1u);
}

TEST_F(DevCostTest, LineOfTheWrongLengthEndsTheRun) {
    std::string text = DevCostLine("C1", 1025) + DevCostLine("C2", 1026) + DevCostLine("C3", 1025);
    // Read as 1025, the 88-byte second line is taken as 55 bytes starting at offset 55, so the
    // check fails at 110, where that read ends. The valid third line is never reached, so only C1
    // stays.
    EXPECT_EQ(ApplyUpdate(table, text, 1025), Messages{"Invalid Record Format at offset 110"});
    EXPECT_EQ(table.GetRecordCount(), 1u);
}

}  // namespace
