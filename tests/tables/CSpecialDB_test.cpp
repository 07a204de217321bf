/*
 * Tests SPECIAL.DB, whose records come from 87-byte update lines and are read back with FindFirst
 * for an item and unit and with FindNext along the item key. A special whose end time has passed
 * is dropped when its line loads. It is reported as not found unless the caller asks to ignore end
 * times. The update run keeps going past a bad date and reports each one, but a line that does not
 * end where the layout says it should stops the run.
 */
#include "tables/CSpecialDB.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

namespace {

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;
using tarvel_test::DateFromToday;
using Messages = std::vector<std::string>;

// Amounts at 8, 31, 42 and 53; item at 19, unit at 65, end date at 69 and special number at 79;
// the Y at 64, n at 68 and y at 85 set the three flags.
std::string RecordLine(const std::string& special, const std::string& item, const std::string& unit,
                       const std::string& end, double amount = 2.5) {
    return ColumnLine(87)
        .Amount(8, 1)
        .Put(19, item)
        .Amount(31, 2)
        .Amount(42, amount)
        .Amount(53, 4)
        .Put(64, "Y")
        .Put(65, unit)
        .Put(68, "n")
        .Put(69, end)
        .Put(79, special)
        .Put(85, "y");
}

class SpecialTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("SPECIAL.DB"), 0); }

    tarvel_test::TestFolder folder;
    CSpecialDB table;
};

TEST_F(SpecialTest, LineFillsTheSpecial) {
    ASSERT_EQ(ApplyUpdate(table, RecordLine("s1", "item1", "cs", "", -7.25)), Messages{});
    CSpecial s;
    // Only the item and unit are given; passing false means end times are honoured.
    ASSERT_EQ(table.FindFirst("ITEM1", "CS", false, s), 0);
    EXPECT_EQ(s.m_specialNumber.str(), "S1    ");
    EXPECT_EQ(s.m_itemNumber.str(), "ITEM1       ");
    EXPECT_EQ(s.m_unit.str(), "CS ");
    EXPECT_EQ(s.m_endTime, -1);  // no end: the special does not end
    EXPECT_TRUE(s.m_bRestricted);
    EXPECT_FALSE(s.m_bSecondFlag);
    EXPECT_TRUE(s.m_bSpecialPrice);
    EXPECT_FLOAT_EQ(s.m_firstAmount, 1);
    EXPECT_FLOAT_EQ(s.m_secondAmount, 2);
    EXPECT_FLOAT_EQ(s.m_specialAmount, -7.25f);
    EXPECT_FLOAT_EQ(s.m_fourthAmount, 4);
}

TEST_F(SpecialTest, FindFirstAndNextWalkTheSpecialsOfAnItemUnit) {
    std::string lines = RecordLine("S2", "ITEM1", "CS", DateFromToday(10)) +
                        RecordLine("S1", "ITEM1", "CS", DateFromToday(10)) +
                        RecordLine("S3", "ITEM1", "EA", DateFromToday(10)) +
                        RecordLine("S4", "ITEM3", "CS", DateFromToday(-1));  // ended: dropped
    ASSERT_EQ(ApplyUpdate(table, lines), Messages{});

    struct Case {
        const char* item;
        const char* unit;
        int status;
        const char* special;
    } cases[] = {
        {"item1", "cs", 0, "S2    "},  // short and lower case; duplicates in insertion order
        {"ITEM1", "EA", 0, "S3    "}, {"ITEM0", "CS", 4, ""},  // not the next item's special
        {"ITEM1", "BX", 4, ""},       {"ITEM3", "CS", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + "/" + c.unit);
        CSpecial s;
        EXPECT_EQ(table.FindFirst(c.item, c.unit, false, s), c.status);
        EXPECT_EQ(s.m_specialNumber.str(), c.special);
    }

    CSpecial s;
    ASSERT_EQ(table.FindFirst("ITEM1", "CS", false, s), 0);
    // FindNext continues along the item key from the record FindFirst left, giving S1 after S2 and
    // then S3 under EA.
    ASSERT_EQ(table.FindNext(CSpecialDB::kItemKey, false, s), 0);
    EXPECT_EQ(s.m_specialNumber.str(), "S1    ");
    ASSERT_EQ(table.FindNext(CSpecialDB::kItemKey, false, s), 0);
    EXPECT_EQ(s.m_unit.str(), "EA ");  // the caller stops at another unit
    // Past the last record the walk answers recman::kEndOfFile, not the not-found status.
    EXPECT_EQ(table.FindNext(CSpecialDB::kItemKey, false, s), recman::kEndOfFile);
}

TEST_F(SpecialTest, EndedSpecialAnswersNotFoundUnlessEndTimeIsIgnored) {
    CSpecial ended;
    ended.m_specialNumber = "S9";
    ended.m_itemNumber = "ITEM1";
    ended.m_unit = "CS";
    ended.m_endTime = std::time(nullptr) - 3600;
    ASSERT_EQ(table.InsertSpecial(ended), 0);

    CSpecial s;
    // The record is read and unpacked before the end-time check turns the answer into not-found.
    EXPECT_EQ(table.FindFirst("ITEM1", "CS", false, s), recman::kKeyNotFound);
    EXPECT_EQ(s.m_specialNumber.str(), "S9    ");  // still unpacked
    EXPECT_EQ(table.FindFirst("ITEM1", "CS", true, s), 0);

    // An ended line also ends the stored special.
    EXPECT_EQ(ApplyUpdate(table, RecordLine("S9", "ITEM1", "CS", DateFromToday(-2))), Messages{});
    // Even with end times ignored, S9 is no longer found, so the ended line removed the stored
    // record.
    EXPECT_EQ(table.FindFirst("ITEM1", "CS", true, s), recman::kKeyNotFound);
}

TEST_F(SpecialTest, DeleteLinesAndBadLines) {
    ASSERT_EQ(ApplyUpdate(
                  table, RecordLine("S1", "ITEM1", "CS", "") + RecordLine("S2", "ITEM2", "CS", "")),
              Messages{});
    const std::string lines[] = {
        "s1    item1       cs \n",                     // delete, any case
        "S7    ITEM1       CS \n",                     // not there: no message
        RecordLine("S3", "ITEM3", "CS", "2/30/2030"),  // no such day
        RecordLine("S4", "ITEM4", "CS", "1230"),       // no month/day/year
        "S5    short line\n",                          // ends the run
        RecordLine("S6", "ITEM6", "CS", ""),
    };
    std::string text;
    std::vector<size_t> ends;
    // Each entry is the running length of the text, that is, the offset just past that line.
    for (const std::string& line : lines) ends.push_back((text += line).size());
    // A bad date is reported at the end of its line and the run goes on; the 17-byte short line
    // starts an 87-byte read that runs 70 bytes into S6's line and finds no line feed, so the
    // offset is ends[3] + 87 and S6 is never added.
    EXPECT_EQ(ApplyUpdate(table, text),
              (Messages{"Invalid Date at offset " + std::to_string(ends[2]),
                        "Invalid Date at offset " + std::to_string(ends[3]),
                        "Invalid Record Format at offset " + std::to_string(ends[3] + 87)}));
    CSpecial s;
    EXPECT_EQ(table.FindFirst("ITEM1", "CS", true, s), recman::kKeyNotFound);
    EXPECT_EQ(table.FindFirst("ITEM2", "CS", true, s), 0);
    // Only S2 is left: S1 was deleted, and S3 to S6 were all refused.
    EXPECT_EQ(table.GetRecordCount(), 1u);
}

}  // namespace
