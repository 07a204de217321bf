// ITEMUNIT.DB: update lines of every layout, deletes, the history switch-off
// and the lookups.
#include "tables/CItemUnitDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/CVelocityDB.h"
#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"
#include "tests/tables/UpdateFileTestUtil.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;
using tarvel_test::RawRecord;
using tarvel_test::RewriteRaw;
using tarvel_test::Signed;

namespace {

// An add-or-change line of length bytes for item and unit, keeping history.
ColumnLine UnitLine(size_t length, const std::string& item, const std::string& unit,
                    char keepHistory = 'Y') {
    // The item number is 12 columns at 61 and the unit 3 columns at 159, matching the 15-byte keys
    // used with RawRecord. Column 134 is the keep-history flag.
    ColumnLine line(length);
    line.Put(61, item).Put(159, unit).Put(134, std::string(1, keepHistory));
    return line;
}

// An all-blank text gives npos + 1, which wraps to 0, so the result is empty.
std::string Trimmed(const CString& text) {
    std::string s = text.str();
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

class ItemUnitTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(units.Create("ITEMUNIT.DB"), 0); }

    CItemUnit Read(const char* item, const char* unit) {
        CItemUnit record;
        EXPECT_EQ(units.GetItemUnit(record, item, unit), 0) << item << " " << unit;
        return record;
    }

    tarvel_test::TestFolder folder;
    CItemUnitDB units;
};

// Lengths by version: 452 below 770, 463 from 770 (min price at 451), 504 from 777 (amount G at
// 462, text at 473), 524 from 1024 (text at 503) and 544 from 1025 (text at 523).
TEST_F(ItemUnitTable, LineLayoutFollowsTheVersion) {
    struct Case {
        int version;
        size_t length;
        bool minPrice, amountG, text20A, text20B;  // which late fields the version carries
    };
    // clang-format off
    const Case cases[] = {
        {769, 452, false, false, false, false}, {770, 463, true, false, false, false},
        {776, 463, true, false, false, false},  {777, 504, true, true, false, false},
        {1023, 504, true, true, false, false},  {1024, 524, true, true, true, false},
        {1025, 544, true, true, true, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string item = "V" + std::to_string(c.version);
        ColumnLine line = UnitLine(c.length, item, "CS");
        // Column 440 plus 11 ends at 451, so in the 452-byte layout the newline follows this field
        // directly.
        line.Put(440, Signed(8.5, 10));  // m_altCost2, the last field of every layout
        if (c.length > 462) line.Put(451, Signed(1.5, 10));
        if (c.length > 503) line.Put(462, Signed(2.5, 10)).Put(473, "text8d");
        if (c.length > 523) line.Put(503, "text20a");
        if (c.length > 543) line.Put(523, "text20b");
        EXPECT_TRUE(ApplyUpdate(units, line, c.version).empty());
        CItemUnit unit = Read(item.c_str(), "CS");
        EXPECT_EQ(unit.m_altCost2, 8.5f);
        EXPECT_EQ(unit.m_minPrice, c.minPrice ? 1.5f : 0.0f);
        EXPECT_EQ(unit.m_unitAmountG, c.amountG ? 2.5f : 0.0f);
        // The 8-column text keeps its case, while both 20-column texts come back upper-cased.
        EXPECT_EQ(Trimmed(unit.m_unitText8D), c.amountG ? "text8d" : "");
        EXPECT_EQ(Trimmed(unit.m_unitText20A), c.text20A ? "TEXT20A" : "");
        EXPECT_EQ(Trimmed(unit.m_unitText20B), c.text20B ? "TEXT20B" : "");
    }
    // A 463-byte line read as version 769 has no newline at 451.
    EXPECT_EQ(ApplyUpdate(units, UnitLine(463, "WRONG", "CS"), 769),
              std::vector<std::string>{"Invalid Record Format at offset 452"});
}

TEST_F(ItemUnitTable, ColumnsBecomeFields) {
    ColumnLine line = UnitLine(544, "abc-1", "cs");
    line.Put(0, "key ten")                     // m_unitKey10, stored upper
        .Put(10, "Y")                          // m_unitFlagC
        .Put(79, Signed(-3.25, 10))            // m_costO
        .Put(101, "Case Kept")                 // m_unitDescription
        .Put(146, Signed(4.5, 10, 2, '+'))     // m_salesCost
        .Put(158, "k")                         // m_unitKeyChar, stored upper
        .Put(162, Signed(12.0, 10))            // m_weight
        .Put(173 + 3 * 8, "level 3")           // m_levelCode[3]
        .Put(261 + 3 * 11, Signed(-9.75, 10))  // m_levelPrice[3]
        .Put(261 + 9 * 11, Signed(19.5, 10))   // m_levelPrice[9]
        .Put(393, Signed(6.0, 10))             // m_costI
        .Put(404, Signed(0.5, 10))             // m_freight
        .Put(415, "a")                         // m_roundingCode, upper-cased
        .Put(416, "matrix")                    // m_matrixCode
        .Put(429, Signed(7.25, 10))            // m_altCost
        .Put(440, Signed(8.5, 10));            // m_altCost2
    EXPECT_TRUE(ApplyUpdate(units, line, 1025).empty());

    // The lookup matches the unit without regard to case.
    CItemUnit unit = Read("ABC-1", "cs");
    EXPECT_EQ(unit.m_unitKey10, "KEY TEN   ");
    EXPECT_TRUE(unit.m_unitFlagC);
    EXPECT_EQ(unit.m_costO, -3.25f);
    EXPECT_EQ(Trimmed(unit.m_unitDescription), "Case Kept");
    EXPECT_EQ(unit.m_salesCost, 4.5f);
    EXPECT_EQ(unit.m_unitKeyChar, 'K');
    EXPECT_EQ(unit.m_weight, 12.0f);
    EXPECT_EQ(unit.m_levelCode[3], "level 3 ");
    EXPECT_EQ(unit.m_levelPrice[3], -9.75f);
    EXPECT_EQ(unit.m_levelPrice[9], 19.5f);
    EXPECT_EQ(unit.m_costI, 6.0f);
    EXPECT_EQ(unit.m_freight, 0.5f);
    EXPECT_EQ(unit.m_roundingCode, 'A');
    EXPECT_EQ(Trimmed(unit.m_matrixCode), "MATRIX");
    EXPECT_EQ(unit.m_altCost, 7.25f);
    EXPECT_EQ(unit.m_altCost2, 8.5f);
    EXPECT_TRUE(unit.m_keepHistory);

    // The stored record for this line holds three blanks at 128 and four zero bytes at 132.
    std::string raw = RawRecord(units, "ABC-1       CS ", 2);
    EXPECT_EQ(raw.substr(128, 3), "   ");
    EXPECT_EQ(raw.substr(132, 4), std::string(4, '\0'));
}

TEST_F(ItemUnitTable, DeleteLinesAndUncoveredBytes) {
    std::string first =
        std::string(UnitLine(544, "KEEP", "CS")) + std::string(UnitLine(544, "GONE", "EA"));
    ASSERT_TRUE(ApplyUpdate(units, first, 1025).empty());

    // These record bytes lie outside every field; setting them to Z checks that a change line
    // leaves them as they are.
    const size_t gaps[] = {26, 27, 121, 122, 123, 285, 286, 287};
    std::string raw = RawRecord(units, "KEEP        CS ", 2);
    for (size_t offset : gaps) raw[offset] = 'Z';
    RewriteRaw(units, raw, "KEEP        CS ", 2);

    // A 16-byte line deletes (case aside); an absent unit is no error.
    std::string file = std::string(UnitLine(544, "KEEP", "CS").Put(101, "Changed")) +
                       "gone        ea \n" + "never       cs \n";
    EXPECT_TRUE(ApplyUpdate(units, file, 1025).empty());

    CItemUnit unit;
    EXPECT_EQ(units.GetItemUnit(unit, "GONE", "EA"), 4);
    raw = RawRecord(units, "KEEP        CS ", 2);
    for (size_t offset : gaps) EXPECT_EQ(raw[offset], 'Z') << offset;
    EXPECT_EQ(Trimmed(Read("KEEP", "CS").m_unitDescription), "Changed");
}

// An N in the keep-history flag clears m_historyFlag in VELOCITY.DB for every customer's record of
// that item and unit. It matches itemx/cs to ITEMX/CS. Records of another unit or item keep their
// flag, and the Y line for EA leaves it set.
TEST_F(ItemUnitTable, UnitLineSwitchesItsHistoryOff) {
    struct History {
        const char* customer;
        const char* item;
        const char* unit;
        bool onAfter;
    };
    // clang-format off
    const History records[] = {
        {"C1", "ITEMX", "CS", false},
        {"C2", "ITEMX", "CS", false},
        {"C1", "ITEMX", "EA", true},
        {"C1", "ITEMY", "CS", true},
    };
    // clang-format on
    {
        CVelocityDB history;
        ASSERT_EQ(history.Create("VELOCITY.DB"), 0);
        for (const History& h : records) {
            CVelocity record;
            record.m_customerNumber = h.customer;
            record.m_itemNumber = h.item;
            record.m_unit = h.unit;
            record.m_historyFlag = true;
            ASSERT_EQ(history.InsertHistory(record), 0);
        }
    }
    std::string file = std::string(UnitLine(544, "itemx", "cs", 'N')) +
                       std::string(UnitLine(544, "ITEMX", "EA", 'Y'));
    EXPECT_TRUE(ApplyUpdate(units, file, 1025).empty());

    CVelocityDB history;
    ASSERT_EQ(history.Open(), 0);
    for (const History& h : records) {
        CVelocity record;
        ASSERT_EQ(history.GetHistory(h.customer, h.item, h.unit, record), 0);
        EXPECT_EQ(record.m_historyFlag, h.onAfter) << h.customer << h.item << h.unit;
    }
}

TEST(ItemUnitTableRun, NoHistoryFileIsNoError) {
    tarvel_test::TestFolder folder;
    CItemUnitDB units;
    ASSERT_EQ(units.Create("ITEMUNIT.DB"), 0);
    // With no VELOCITY.DB in the folder, an N line still applies and yields no message.
    EXPECT_TRUE(ApplyUpdate(units, UnitLine(544, "ITEMX", "CS", 'N'), 1025).empty());
}

TEST_F(ItemUnitTable, LookupsAndWrites) {
    CItemUnit unit;
    unit.m_itemNumber = "short";
    unit.m_unit = "cs";
    unit.m_altCost = 1.25f;
    unit.m_altCost2 = 2.5f;
    // InsertItemUnit upper-cases the item number in the caller's object. A second insert of the
    // same key returns 5.
    ASSERT_EQ(units.InsertItemUnit(unit), 0);
    EXPECT_EQ(unit.m_itemNumber, "SHORT");
    EXPECT_EQ(units.InsertItemUnit(unit), 5);

    // Full-width, blank-padded texts (as hosts give them) meet short ones.
    CItemUnit read = Read("SHORT       ", "CS ");
    EXPECT_EQ(read.m_altCost, 1.25f);
    EXPECT_EQ(read.m_altCost2, 2.5f);

    read.m_costO = 9.0f;
    EXPECT_EQ(units.UpdateItemUnit(read), 0);
    EXPECT_EQ(Read("short", "cs").m_costO, 9.0f);

    CItemUnit missing;
    missing.m_itemNumber = "NOPE";
    missing.m_unit = "CS";
    EXPECT_EQ(units.UpdateItemUnit(missing), 4);
    // Called with 1, DeleteItemUnit removes the record and returns 0. The same call with 7 returns
    // 6.
    EXPECT_EQ(units.DeleteItemUnit("short", 1), 0);
    EXPECT_EQ(units.GetItemUnit(read, "SHORT", "CS"), 4);
    EXPECT_EQ(units.DeleteItemUnit("short", 7), 6);
    units.Close();
    // After Close, the lookup returns 3, not the 4 for an absent key.
    EXPECT_EQ(units.GetItemUnit(read, "SHORT", "CS"), 3);
}

TEST_F(ItemUnitTable, LineCutShortAtTheEnd) {
    std::string good = UnitLine(544, "GOOD", "CS");
    // 544 + 300 = 844 bytes. The cut line ends the run with the offset at the end of the file, and
    // the earlier GOOD record stays readable.
    std::string file = good + good.substr(0, 300);
    EXPECT_EQ(
        ApplyUpdate(units, file, 1025),
        std::vector<std::string>{"Invalid Record Format at offset " + std::to_string(file.size())});
    Read("GOOD", "CS");
}

}  // namespace
