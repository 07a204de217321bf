/*
 * Tests special-customer entries loaded from 26-byte update lines, each naming one party (a
 * customer at 0, a chain at 6 or a group at 10), a special number at 18 and an include flag at 24.
 * MakeListKey builds the same 24-byte key the line holds, and FindByListKey looks it up. The
 * export reproduces the loaded lines, and a 25-byte line without the flag deletes an entry.
 */
#include "tables/CSpecialCustDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

namespace {

using tarvel_test::ApplyUpdate;
using Messages = std::vector<std::string>;

class SpecialCustTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("SPCLCST.DB"), 0); }

    tarvel_test::TestFolder folder;
    CSpecialCustDB table;
};

TEST_F(SpecialCustTest, EntriesByPartyExportAndDelete) {
    const std::string lines =
        "C00001            S1    Y\n"   // a customer
        "      CH01        S1    N\n"   // a chain
        "          GROUP1  S1    Y\n";  // a customer group
    ASSERT_EQ(ApplyUpdate(table, lines), Messages{});

    struct Case {
        const char* customer;
        const char* chain;
        const char* group;
        int status;
        bool include;
    } cases[] = {
        {"c00001", "", "", 0, true},
        {"", "ch01", "", 0, false},
        {"", "", "group1", 0, true},
        {"C00002", "", "", 4, false},
    };
    for (const Case& c : cases) {
        // Lower-case parts still find the upper-case entries.
        CString key = CSpecialCustDB::MakeListKey(c.customer, c.chain, c.group, "s1");
        SCOPED_TRACE(key.str());
        CSpecialCust entry;
        EXPECT_EQ(table.FindByListKey(key, entry), c.status);
        EXPECT_EQ(entry.m_bInclude, c.include);
    }

    EXPECT_EQ(tarvel_test::ExportAll(table), lines);  // loads back as it was

    // Both key-only lines are deletes; the absent CH09 raises no message, and two entries remain.
    EXPECT_EQ(ApplyUpdate(table, "      CH01        S1    \n      CH09        S1    \n"),
              Messages{});
    CSpecialCust entry;
    EXPECT_EQ(table.FindByListKey("      CH01        S1    ", entry), recman::kKeyNotFound);
    EXPECT_EQ(table.GetRecordCount(), 2u);
}

}  // namespace
