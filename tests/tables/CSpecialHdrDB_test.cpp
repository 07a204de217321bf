/*
 * Tests special headers read from 58-byte update lines: special number at 0, a 30-byte description
 * at 6, an all-customers flag at 36, a start date at 37 and an end date at 47. The headers are
 * looked up with FindHeader, exported, and deleted by key-only lines of six bytes and a line feed.
 */
#include "tables/CSpecialHdrDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/DateText.h"
#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

namespace {

using tarvel_test::ApplyUpdate;
using Messages = std::vector<std::string>;

std::string HeaderLine(const std::string& special, const std::string& start,
                       const std::string& end) {
    return tarvel_test::ColumnLine(58)
        .Put(0, special)
        .Put(6, "SUMMER SALE")
        .Put(36, "Y")
        .Put(37, start)
        .Put(47, end);
}

class SpecialHdrTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("SPCLHDR.DB"), 0); }

    tarvel_test::TestFolder folder;
    CSpecialHdrDB table;
};

TEST_F(SpecialHdrTest, LineExportAndDelete) {
    const std::string lines = HeaderLine("S1", "", "08/31/2030") +  // empty start: no date
                              HeaderLine("S2", "06/01/2005", "");
    ASSERT_EQ(ApplyUpdate(table, lines), Messages{});

    CSpecialHdr h;
    ASSERT_EQ(table.FindHeader("s1", h), 0);
    EXPECT_EQ(h.m_description.str(), "SUMMER SALE                   ");
    EXPECT_TRUE(h.m_bAllCustomers);
    EXPECT_EQ(h.m_startTime, -1);
    // The end date is stored as noon local time on that day.
    EXPECT_EQ(h.m_endTime, store::LocalSeconds(2030, 8, 31, 12, 0, 0));

    // The export line has the update line's columns: it loads back as it was.
    EXPECT_EQ(tarvel_test::ExportAll(table), lines);

    // A key-only line deletes the header; the absent S9 raises no message.
    EXPECT_EQ(ApplyUpdate(table, "S1    \nS9    \n"), Messages{});  // present, absent
    EXPECT_EQ(table.FindHeader("S1", h), recman::kKeyNotFound);
    EXPECT_EQ(table.FindHeader("S2", h), 0);
}

}  // namespace
