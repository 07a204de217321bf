// ITEM.DB: update lines of every layout, the note, dates, and the lookups.
#include "tables/CItemDB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"
#include "tests/tables/SameMembers.h"
#include "tests/tables/UpdateFileTestUtil.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;
using tarvel_test::RawRecord;
using tarvel_test::RewriteRaw;
using tarvel_test::Signed;
using tarvel_test::WithTail;

namespace {

// The item number, the record key, is 12 columns wide, as the padded keys below show.
constexpr size_t kItemColumn = 143;
constexpr size_t kDateColumn = 356;

// An add-or-change line of the layout of length (369, 484 or 538).
ColumnLine ItemLine(size_t length, const std::string& itemNumber) {
    ColumnLine line(length);
    line.Put(kItemColumn, itemNumber);
    return line;
}

// Drops trailing blanks. For an all-blank text, find_last_not_of gives npos, and npos + 1 wraps to
// 0, so the result is empty.
std::string Trimmed(const CString& text) {
    std::string s = text.str();
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

class ItemTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(items.Create("ITEM.DB"), 0); }

    // EXPECT rather than ASSERT: a failed lookup is recorded, and the default item is still
    // returned so the checks that follow can run.
    CItem Read(const char* number) {
        CItem item;
        EXPECT_EQ(items.GetItem(number, item), 0) << number;
        return item;
    }

    tarvel_test::TestFolder folder;
    CItemDB items;
};

// Below 777 lines are 369 bytes with the description at 101. From 777 they are 484 bytes with a
// new description at 368. From 1025 they are 538 bytes, adding charC at 483, an amount at 484 and
// a 25-column text at 512.
TEST_F(ItemTable, LineLayoutFollowsTheVersion) {
    struct Case {
        int version;
        size_t length;
        const char* number;
        const char* note;
        const char* description;  // from column 101 below 777, from 368 after
        char charC;               // column 483, carried from 1025 on
    };
    // clang-format off
    const Case cases[] = {
        {776, 369, "V776", "", "OLD DESCRIPTION", ' '},
        {777, 484, "V777", "", "NEW DESCRIPTION", ' '},
        // 1024 lines are 484 bytes: what follows column 482 is the note.
        {1024, 484, "V1024", "Q tail", "NEW DESCRIPTION", ' '},
        {1025, 538, "V1025", "", "NEW DESCRIPTION", 'Q'},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ColumnLine line = ItemLine(c.length, c.number);
        line.Put(101, "OLD DESCRIPTION");
        // Column 418 is stored upper-cased, as TEXT FIFTY in the check below.
        if (c.length >= 484) line.Put(368, "NEW DESCRIPTION").Put(418, "text fifty");
        // The lower-case q at 483 comes back as Q, while the text at 512 keeps its case.
        if (c.length == 538) line.Put(483, "q").Put(484, Signed(2.5, 10)).Put(512, "Twenty Five");
        EXPECT_TRUE(ApplyUpdate(items, WithTail(line, c.note), c.version).empty());
        CItem item = Read(c.number);
        EXPECT_EQ(Trimmed(item.m_description), c.description);
        EXPECT_EQ(item.m_note, c.note);
        EXPECT_EQ(item.m_charC, c.charC);
        EXPECT_EQ(item.m_amountX, c.version >= 1025 ? 2.5f : 0.0f);
        EXPECT_EQ(Trimmed(item.m_text50), c.length >= 484 ? "TEXT FIFTY" : "");
        EXPECT_EQ(Trimmed(item.m_text25), c.version >= 1025 ? "Twenty Five" : "");
    }
}

TEST_F(ItemTable, ColumnsBecomeFields) {
    ColumnLine line = ItemLine(538, "abc-1");
    line.Put(0, Signed(-12.5, 10))            // m_amount[0], sign column '-'
        .Put(11, "Y")                         // m_flagA
        .Put(12, Signed(3.25, 10, 2, '+'))    // m_amount[1], '+' is positive
        .Put(23, "ab")                        // m_code4, stored upper
        .Put(32, Signed(123, 5, 0))           // m_numberB
        .Put(38, Signed(-45, 5, 0))           // m_numberC
        .Put(44, "Mixed Case")                // m_text15, case kept
        .Put(83, Signed(-123456, 6, 0))       // m_numberA
        .Put(131, "y")                        // m_flagB: only 'Y' sets a flag
        .Put(160, "x")                        // m_charA, stored upper
        .Put(169, Signed(5.5, 10))            // m_amount[5], stored at 164
        .Put(206, "Y")                        // m_priceByWeight
        .Put(273, "cs ea bx ")                // m_pairCode[0..2]
        .Put(303, "pl")                       // m_productLine
        .Put(315 + 2 * 11, Signed(-7.5, 10))  // m_pairValue[2]
        .Put(348, "grp")                      // m_groupCode
        .Put(351, "cat01");                   // m_categoryCode
    EXPECT_TRUE(ApplyUpdate(items, line, 1026).empty());

    CItem item = Read("ABC-1");
    EXPECT_EQ(item.m_amount[0], -12.5f);
    EXPECT_TRUE(item.m_flagA);
    EXPECT_EQ(item.m_amount[1], 3.25f);
    EXPECT_EQ(item.m_code4, "AB  ");
    EXPECT_EQ(item.m_numberB, 123);
    EXPECT_EQ(item.m_numberC, -45);
    EXPECT_EQ(item.m_text15, "Mixed Case     ");
    EXPECT_EQ(item.m_numberA, -123456);
    EXPECT_FALSE(item.m_flagB);
    EXPECT_EQ(item.m_charA, 'X');
    EXPECT_EQ(item.m_amount[5], 5.5f);
    EXPECT_TRUE(item.m_priceByWeight);
    EXPECT_EQ(item.m_pairCode[0], "CS ");
    EXPECT_EQ(item.m_pairCode[2], "BX ");
    EXPECT_EQ(item.m_productLine, "PL");
    EXPECT_EQ(item.m_pairValue[2], -7.5f);
    EXPECT_EQ(item.m_groupCode, "GRP");
    EXPECT_EQ(item.m_categoryCode, "CAT01");

    // The key is the item number padded to 12 columns; 0 selects the first raw record helper
    // index.
    std::string raw = RawRecord(items, "ABC-1       ", 0);
    EXPECT_EQ(tarvel_test::At<float>(raw, 164), 5.5f);  // m_amount[5] sits after [6] and [7]

    // The pricing terms are the same members, and no others.
    CItem terms;
    terms.m_text15 = "untouched";
    ASSERT_EQ(items.GetPricingTerms("abc-1", terms), 0);
    tarvel_test::ExpectSameMembers(terms, item, &CItem::m_itemNumber, &CItem::m_groupCode,
                                   &CItem::m_categoryCode, &CItem::m_productLine,
                                   &CItem::m_priceByWeight, &CItem::m_matrixFlag);
    EXPECT_EQ(terms.m_text15, "untouched");
    EXPECT_EQ(items.GetPricingTerms("NONE", terms), 4);
}

// Noon local time of a date text, by time zone.
struct DateCase {
    const char* text;
    int64_t utc;
    int64_t newYork;
};

class ItemDates : public ::testing::TestWithParam<const char*> {
  protected:
    // Each instance runs in a folder given the zone name, and the expected times follow that zone.
    tarvel_test::TestFolder folder{GetParam()};
};

TEST_P(ItemDates, DateTextsFollowTheDateRule) {
    const bool utc = std::string(GetParam()) == "UTC";
    // clang-format off
    const DateCase cases[] = {
        {"01/15/05", 1105790400, 1105808400},  // two-digit year below 40: 2005
        {"01/15/55", 32788800, 32806800},      // 40..70: held at 1971
        {"  7/4/99", 931089600, 931104000},    // 1999, daylight saving in New York
        {"12/31/37", 2145873600, 2145891600},  // the last year held
        {"          ", -1, -1},                // blank: no date
        {"011505", 0, 0},                      // no slashes: the value a new item has
    };
    // clang-format on
    const char* invalid[] = {"13/15/05", "02/30/05", "01/00/05"};

    CItemDB items;
    ASSERT_EQ(items.Create("ITEM.DB"), 0);
    std::string file;
    int n = 0;
    for (const DateCase& c : cases)
        file += ItemLine(369, "D" + std::to_string(n++)).Put(kDateColumn, c.text);
    for (const char* text : invalid)
        file += ItemLine(369, "BAD" + std::string(text, 2)).Put(kDateColumn, text);
    file += ItemLine(369, "AFTER");

    std::vector<std::string> messages = ApplyUpdate(items, file, 776);
    // One message per bad date. Unlike a format error, a bad date does not end the run: AFTER, the
    // last line, is still stored.
    ASSERT_EQ(messages.size(), std::size(invalid));
    // rfind with a start position of 0 can match only at the front, so this checks that the
    // message begins with the prefix.
    for (const std::string& m : messages) EXPECT_EQ(m.rfind("Invalid Date at offset ", 0), 0u);

    n = 0;
    for (const DateCase& c : cases) {
        CItem item;
        ASSERT_EQ(items.GetItem(("D" + std::to_string(n++)).c_str(), item), 0) << c.text;
        EXPECT_EQ(item.m_date, utc ? c.utc : c.newYork) << c.text;
    }
    CItem item;
    for (const char* text : invalid)
        EXPECT_EQ(items.GetItem(("BAD" + std::string(text, 2)).c_str(), item), 4) << text;
    EXPECT_EQ(items.GetItem("AFTER", item), 0);
}

INSTANTIATE_TEST_SUITE_P(TimeZones, ItemDates, ::testing::Values("UTC", "America/New_York"));

TEST_F(ItemTable, DeleteLines) {
    ASSERT_TRUE(ApplyUpdate(items, ItemLine(538, "GONE"), 1026).empty());
    // A delete matches without regard to case; an absent item is no error.
    EXPECT_TRUE(ApplyUpdate(items, "gone        \nnever       \n", 1026).empty());
    CItem item;
    EXPECT_EQ(items.GetItem("GONE", item), 4);
}

// The gap offsets are record bytes that no field covers. They are set to Z directly in the stored
// record. After a change line they must still be Z, which shows the change rewrites fields over
// the stored bytes and does not build a fresh record.
TEST_F(ItemTable, ChangeKeepsTheBytesNoFieldCovers) {
    const size_t gaps[] = {30,  31,  45,  46,  47,  73,  74,  75,  82,  83,  147,
                           173, 174, 175, 183, 257, 258, 259, 343, 373, 374, 375};
    ASSERT_TRUE(ApplyUpdate(items, ItemLine(538, "KEEP").Put(368, "FIRST"), 1026).empty());
    std::string raw = RawRecord(items, "KEEP        ", 0);
    for (size_t offset : gaps) raw[offset] = 'Z';
    RewriteRaw(items, raw, "KEEP        ", 0);

    ASSERT_TRUE(ApplyUpdate(items, ItemLine(538, "KEEP").Put(368, "SECOND"), 1026).empty());
    raw = RawRecord(items, "KEEP        ", 0);
    for (size_t offset : gaps) EXPECT_EQ(raw[offset], 'Z') << offset;
    EXPECT_EQ(Trimmed(Read("KEEP").m_description), "SECOND");

    CItem changed = Read("KEEP"), old;
    changed.m_description = "THIRD";
    // Given a pointer, UpdateItem also hands back the record as it stood before the change.
    ASSERT_EQ(items.UpdateItem(changed, &old), 0);
    EXPECT_EQ(Trimmed(old.m_description), "SECOND");
}

TEST_F(ItemTable, NoteBreaksAndLength) {
    // In a note, this byte stands for a line break and is stored as CR LF.
    const std::string breakByte(1, '\xFE');
    struct Case {
        const char* number;
        std::string tail;
        std::string note;
    };
    // The note is capped at 4096 bytes. In EDGE the break falls at 4096: its CR fits as the last
    // byte, its LF would be the 4097th, so the LF and the text after it are dropped.
    const Case cases[] = {
        {"BREAK", "line one" + breakByte + "line two", "line one\r\nline two"},
        {"LONG", std::string(5000, 'n'), std::string(4096, 'n')},
        // A break counted past 4096 is cut after its CR.
        {"EDGE", std::string(4095, 'e') + breakByte + "lost", std::string(4095, 'e') + "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_TRUE(ApplyUpdate(items, WithTail(ItemLine(538, c.number), c.tail), 1026).empty());
        EXPECT_EQ(Read(c.number).m_note, c.note);
        std::string key = std::string(c.number) + std::string(12 - strlen(c.number), ' ');
        // The stored record is 388 bytes plus the note, so its length follows the note.
        EXPECT_EQ(RawRecord(items, key, 0).size(), 388 + c.note.size());
    }
    // A shorter note shortens the stored record.
    EXPECT_TRUE(ApplyUpdate(items, WithTail(ItemLine(538, "LONG"), "short"), 1026).empty());
    EXPECT_EQ(Read("LONG").m_note, "short");
    std::string raw = RawRecord(items, "LONG        ", 0);
    EXPECT_EQ(raw.size(), 388u + 5);
    // 388 + 5 = 393 bytes: 384 fixed bytes, the five note bytes, then the four zero bytes checked
    // here from offset 389.
    EXPECT_EQ(raw.substr(384 + 5), std::string(4, '\0'));
}

TEST(ItemTableRun, MalformedLineEndsTheRun) {
    const std::string good = ItemLine(538, "GOOD");
    const std::string later = ItemLine(538, "LATER");
    // 200 bytes of a 538-byte line, so it has no newline.
    const std::string cut = std::string(ItemLine(538, "CUT")).substr(0, 200);
    struct Case {
        const char* name;
        std::string file;
        size_t offset;  // where the run stopped
    };
    // Each offset is where the rejected read ended. Case 1 is the 538-byte line plus "no" with no
    // newline. Case 2 ends at the end of the file, 738. Case 3 reads the full 537-byte fixed part,
    // 538 to 1075, which holds the newline at its 200th byte.
    const Case cases[] = {
        {"note without its newline", good + WithTail(ItemLine(538, "CUT"), "note").substr(0, 540),
         538 + 540},
        {"fixed part cut by the end of the file", good + cut, 538 + 200},
        // The fixed part is read whole (537 bytes) and holds a newline.
        {"short line before another", good + cut + "\n" + later, 538 + 537},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own folder and table, so a stored line from one case cannot leak
        // into the next.
        tarvel_test::TestFolder folder;
        CItemDB items;
        ASSERT_EQ(items.Create("ITEM.DB"), 0);
        std::vector<std::string> messages = ApplyUpdate(items, c.file, 1026);
        EXPECT_EQ(messages, std::vector<std::string>{"Invalid Record Format at offset " +
                                                     std::to_string(c.offset)});
        CItem item;
        EXPECT_EQ(items.GetItem("GOOD", item), 0);
        EXPECT_EQ(items.GetItem("CUT", item), 4);
        EXPECT_EQ(items.GetItem("LATER", item), 4);
    }
}

TEST_F(ItemTable, LookupsAndWrites) {
    ASSERT_TRUE(ApplyUpdate(items, ItemLine(538, "FROMLINE"), 1026).empty());
    CItem item;
    // Case and padding do not matter: the line's number is blank-padded.
    EXPECT_EQ(items.GetItem("fromline", item), 0);

    CItem fresh;
    fresh.m_itemNumber = "short";
    fresh.m_description = "Made here";
    ASSERT_EQ(items.InsertItem(fresh), 0);
    // InsertItem upper-cases the number in the caller's object too. A second insert of the same
    // key returns 5.
    EXPECT_EQ(fresh.m_itemNumber, "SHORT");
    EXPECT_EQ(items.InsertItem(fresh), 5);
    EXPECT_EQ(Trimmed(Read("SHORT       ").m_description), "Made here");

    CItem missing;
    missing.m_itemNumber = "NOPE";
    EXPECT_EQ(items.UpdateItem(missing), 4);
    item.m_description = "unchanged";
    // A missed lookup leaves the caller's item as it was.
    EXPECT_EQ(items.GetItem("NOPE", item), 4);
    EXPECT_EQ(item.m_description, "unchanged");

    EXPECT_EQ(items.DeleteItem("short"), 0);
    EXPECT_EQ(items.GetItem("SHORT", item), 4);
    items.Close();
    // After Close, lookups return 3 rather than the 4 for an absent key.
    EXPECT_EQ(items.GetItem("FROMLINE", item), 3);
}

}  // namespace
