// VELOCITY.DB: history lines of every layout, new records completed from the
// item, the merge with its quote rule, switch-off lines, resynchronisation
// after a bad line, the date key and the export line.
#include "tables/CVelocityDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/CControlDB.h"
#include "tables/CItemDB.h"
#include "tables/CManualPriceDB.h"
#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"
#include "tests/tables/UpdateFileTestUtil.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;
using tarvel_test::RawRecord;
using tarvel_test::Signed;

namespace {

// The item number is padded to its 12-byte field, so it serves both as line text and as part of a
// raw key.
const char kItem[] = "WIDGET      ";

// A history line of length bytes for customer, item and unit.
ColumnLine HistoryLine(size_t length, const std::string& customer, const std::string& unit,
                       double amount = 10, const char* method = "LM  ") {
    // Customer at 0, item at 6, first amount at 36, method at 47, unit at 111, the flag Y at 114
    // and the date 01/15/05 at 115; the other columns stay blank unless a test fills them.
    ColumnLine line(length);
    line.Put(0, customer).Put(6, kItem).Put(111, unit).Put(114, "Y");
    line.Put(36, Signed(amount, 10)).Put(47, method).Put(115, "01/15/05");
    return line;
}

// The customer is padded to 6 bytes, then the 12-byte item and the unit exactly as given, so
// callers pass a three-byte unit such as CS followed by a blank.
std::string Key(const std::string& customer, const std::string& unit) {
    std::string key = customer;
    key.resize(6, ' ');
    return key + kItem + unit;
}

// Strips trailing blanks; for a field of only blanks, find_last_not_of gives npos, and npos + 1
// wraps to 0, so the result is empty.
std::string Trimmed(const CString& text) {
    std::string s = text.str();
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

class HistoryTable : public ::testing::Test {
  protected:
    // Every test here gets the item WIDGET with units CS, EA and BX in ITEM.DB, because new
    // history records are completed from that item.
    void SetUp() override {
        ASSERT_EQ(history.Create("VELOCITY.DB"), 0);
        CItemDB items;
        ASSERT_EQ(items.Create("ITEM.DB"), 0);
        CItem item;
        item.m_itemNumber = kItem;
        item.m_description = "Widget, blue";
        item.m_categoryCode = "CAT01";
        item.m_groupCode = "GRP";
        item.m_pairCode[0] = "CS";
        item.m_pairCode[1] = "EA";
        item.m_pairCode[2] = "BX";
        ASSERT_EQ(items.InsertItem(item), 0);
    }

    CVelocity Read(const std::string& customer, const char* unit) {
        CVelocity record;
        // EXPECT rather than ASSERT lets a missing record show up as a failure and still return a
        // default record.
        EXPECT_EQ(history.GetHistory(customer.c_str(), kItem, unit, record), 0) << customer;
        return record;
    }

    tarvel_test::TestFolder folder;
    CVelocityDB history;
};

TEST_F(HistoryTable, LineLayoutFollowsTheVersion) {
    struct Case {
        int version;
        size_t length;
        bool amounts, countC;  // columns 135-156 (773), 157-162 (1026)
    };
    // Each case's length is the line width for that version: 126 bytes below 521, 136 from 521,
    // 158 from 773 and 164 from 1026.
    const Case cases[] = {
        {520, 126, false, false}, {521, 136, false, false}, {772, 136, false, false},
        {773, 158, true, false},  {1025, 158, true, false}, {1026, 164, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string customer = "V" + std::to_string(c.version);
        ColumnLine line = HistoryLine(c.length, customer, "EA");
        // Lines longer than 135 bytes carry a second date at 125, yet m_date2 matches m_date1 in
        // every case.
        if (c.length > 135) line.Put(125, "02/20/06");
        if (c.length > 157) line.Put(135, Signed(2.5, 10)).Put(146, Signed(-3.5, 10));
        if (c.length > 163) line.Put(157, Signed(-77, 5, 0));
        // The wider versions' extra columns land in m_histAmount[2], m_histAmount[3] and
        // m_histCountC; the shorter lines leave those fields 0.
        EXPECT_TRUE(ApplyUpdate(history, line, c.version).empty());
        CVelocity record = Read(customer, "EA");
        EXPECT_EQ(record.m_histAmount[0], 10.0f);
        EXPECT_EQ(record.m_histAmount[2], c.amounts ? 2.5f : 0.0f);
        EXPECT_EQ(record.m_histAmount[3], c.amounts ? -3.5f : 0.0f);
        EXPECT_EQ(record.m_histCountC, c.countC ? -77 : 0);
        EXPECT_EQ(record.m_date1, 1105790400);  // noon, 15 January 2005 (UTC)
        EXPECT_EQ(record.m_date2, record.m_date1);
    }
}

TEST_F(HistoryTable, NewRecordsAreCompletedFromTheItem) {
    ColumnLine other = HistoryLine(164, "C2", "CS");
    other.Put(6, "NOITEM      ");
    std::string file = std::string(HistoryLine(164, "C1", "ea")) +
                       std::string(HistoryLine(164, "C1", "PL")) + std::string(other);
    EXPECT_TRUE(ApplyUpdate(history, file, 1026).empty());

    // The unit ea, given in lower case, matches the item's second pair code, so m_unitIndex is 1,
    // counting CS as 0.
    CVelocity record = Read("C1", "EA");
    EXPECT_EQ(record.m_unitIndex, 1);
    EXPECT_EQ(Trimmed(record.m_description), "Widget, blue");
    EXPECT_EQ(record.m_categoryCode, "CAT01");
    EXPECT_EQ(record.m_groupCode, "GRP");
    EXPECT_TRUE(record.m_historyFlag);
    // A unit the item does not have, or an item that is not there: dropped.
    EXPECT_EQ(history.GetHistory("C1", kItem, "PL", record), 4);
    EXPECT_EQ(history.GetHistory("C2", "NOITEM", "CS", record), 4);
}

TEST_F(HistoryTable, MergeKeepsTheStoredItemDetails) {
    // This line creates the record from the item; the second line below merges into it.
    ASSERT_TRUE(ApplyUpdate(history, HistoryLine(164, "C1", "BX"), 1026).empty());
    {
        CItemDB items;
        ASSERT_EQ(items.Open(), 0);
        CItem item;
        ASSERT_EQ(items.GetItem(kItem, item), 0);
        item.m_description = "Renamed";
        item.m_categoryCode = "CAT02";
        // The item is renamed after the record exists, to see whether a merge copies the item
        // details again.
        ASSERT_EQ(items.UpdateItem(item), 0);
    }
    ColumnLine line = HistoryLine(164, "C1", "BX");
    line.Put(63, Signed(5, 5, 0));  // m_histCount[0]
    ASSERT_TRUE(ApplyUpdate(history, line, 1026).empty());
    // The merge took the new count but kept the description and category stored with the record,
    // and BX stays index 2.
    CVelocity record = Read("C1", "BX");
    EXPECT_EQ(Trimmed(record.m_description), "Widget, blue");
    EXPECT_EQ(record.m_categoryCode, "CAT01");
    EXPECT_EQ(record.m_unitIndex, 2);
    EXPECT_EQ(record.m_histCount[0], 5);
}

struct QuoteRuleCase {
    const char* name;
    double amount;       // the line's first amount (the stored one is 10)
    const char* method;  // the line's method
    bool editQuote;      // "CALL_REMOTE.EDIT_QUOTE"
    bool quoteKept;
    float amount4;      // m_histAmount[4] afterwards
    const char* code4;  // m_histCode4 afterwards
};

class HistoryQuoteRule : public ::testing::TestWithParam<QuoteRuleCase> {};

TEST_P(HistoryQuoteRule, MergeRetiresTheCustomersQuote) {
    const QuoteRuleCase& c = GetParam();
    tarvel_test::TestFolder folder;
    {
        // These tables go out of scope at the end of the block, before the history table is
        // created; ITEM.DB stays empty, yet the line still changes the stored record, because it
        // merges rather than creating one.
        CItemDB items;
        ASSERT_EQ(items.Create("ITEM.DB"), 0);
        CControlDB control;
        ASSERT_EQ(control.Create("CONTROL.DB"), 0);
        CControl setting;
        setting.m_strKey = "CALL_REMOTE.EDIT_QUOTE";
        setting.m_type = 'B';
        setting.m_bValue = c.editQuote;
        ASSERT_EQ(control.InsertRecord(setting), 0);
        CManualPriceDB quotes;
        ASSERT_EQ(quotes.Create("MNPRICE.DB"), 0);
        CManualPrice quote;
        quote.m_customerNumber = "C1";
        quote.m_itemNumber = kItem;
        quote.m_unit = "CS";
        ASSERT_EQ(quotes.InsertManualPrice(quote), 0);
    }
    CVelocityDB history;
    ASSERT_EQ(history.Create("VELOCITY.DB"), 0);
    CVelocity stored;
    stored.m_customerNumber = "C1";
    stored.m_itemNumber = kItem;
    stored.m_unit = "CS";
    stored.m_histAmount[0] = 10;
    stored.m_histAmount[4] = 3.5f;
    stored.m_histCode4 = "QC01";
    // The stored record carries the amount 10, plus a quote in m_histAmount[4] and m_histCode4 for
    // the rule to keep or clear.
    ASSERT_EQ(history.InsertHistory(stored), 0);

    EXPECT_TRUE(
        ApplyUpdate(history, HistoryLine(164, "C1", "CS", c.amount, c.method), 1026).empty());

    CVelocity record;
    ASSERT_EQ(history.GetHistory("C1", kItem, "CS", record), 0);
    EXPECT_EQ(record.m_histAmount[4], c.amount4);
    EXPECT_EQ(record.m_histCode4, c.code4);
    CManualPriceDB quotes;
    ASSERT_EQ(quotes.Open(), 0);
    CManualPrice quote;
    EXPECT_EQ(quotes.GetManualPrice("", "", "C1", kItem, "CS", quote), c.quoteKept ? 0 : 4);
}

// Only the same amount with method LM keeps the quote and its stored amount and code; a new amount
// or a PC01, fm or BT method retires them, lower-case fm included. With EDIT_QUOTE set, the manual
// price survives a new amount, yet the stored amount and code are still cleared.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryQuoteRule,
    ::testing::Values(QuoteRuleCase{"SameAmount", 10, "LM  ", false, true, 3.5f, "QC01"},
                      QuoteRuleCase{"NewAmount", 11, "LM  ", false, false, 0, "    "},
                      QuoteRuleCase{"PriceContract", 10, "PC01", false, false, 0, "    "},
                      QuoteRuleCase{"FixedMarkup", 10, "fm  ", false, false, 0, "    "},
                      QuoteRuleCase{"BidPrice", 10, "BT  ", false, false, 0, "    "},
                      QuoteRuleCase{"EditQuoteKeepsIt", 11, "LM  ", true, true, 0, "    "}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HistoryTable, SwitchOffLine) {
    ASSERT_TRUE(ApplyUpdate(history, HistoryLine(164, "C1", "CS"), 1026).empty());
    // Customer, item, unit, one more character and a newline; "C9" has no record.
    std::string file = Key("C1", "CS ") + "x\n" + Key("C9", "CS ") + "x\n";
    EXPECT_TRUE(ApplyUpdate(history, file, 1026).empty());
    // The record survives with its history flag cleared.
    EXPECT_FALSE(Read("C1", "CS").m_historyFlag);
}

TEST_F(HistoryTable, BadLineCostsOnlyItself) {
    const std::string a = HistoryLine(164, "CA", "CS");
    const std::string b = HistoryLine(164, "CB", "CS");
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> messages;
        bool bApplied;
    };
    // Each error offset is where a 164-byte read starting at the bad line ends without a line
    // feed: 164 + 164 = 328 for the short and long lines, 164 + 50 = 214 for the cut one. After
    // the short and long lines the run still applies CB; after a non-text byte it gives up with a
    // second message.
    const Case cases[] = {
        {"short line",
         a + "garbage\n" + b,
         {"Error Reading item history file at offset " + std::to_string(164 + 164)},
         true},
        {"long line",
         a + b.substr(0, 100) + "extra" + b.substr(100) + b,
         {"Error Reading item history file at offset " + std::to_string(164 + 164)},
         true},
        {"cut at the end",
         a + b.substr(0, 50),
         {"Error Reading item history file at offset " + std::to_string(164 + 50)},
         false},
        {"not text",
         a + "gar\xFF" + "bage\n" + b,
         {"Error Reading item history file at offset " + std::to_string(164 + 164),
          "Couldn't recover from previous errors"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Creating the table again for each case starts it empty, so records from one case do not
        // reach the next.
        ASSERT_EQ(history.Create("VELOCITY.DB"), 0);
        EXPECT_EQ(ApplyUpdate(history, c.file, 1026), c.messages);
        CVelocity record;
        EXPECT_EQ(history.GetHistory("CA", kItem, "CS", record), 0);
        EXPECT_EQ(history.GetHistory("CB", kItem, "CS", record), c.bApplied ? 0 : 4);
    }
}

class HistoryDates : public ::testing::TestWithParam<const char*> {
  protected:
    // The time zone name is handed to the test folder, and the expected key bytes depend on it.
    tarvel_test::TestFolder folder{GetParam()};
};

TEST_P(HistoryDates, DateKeyIsTheLocalDate) {
    const bool utc = std::string(GetParam()) == "UTC";
    struct Case {
        const char* customer;
        int64_t date1;
        std::string key;  // bytes 29-32: day, month, year (little-endian)
    };
    // A date of -1 leaves all four key bytes zero.
    const Case cases[] = {
        {"NODATE", -1, std::string(4, '\0')},
        // 2005-01-16 00:00 UTC is still the 15th in New York.
        {"LATE", 1105833600, std::string{utc ? '\x10' : '\x0F', '\x01', '\xD5', '\x07'}},
    };
    CVelocityDB history;
    ASSERT_EQ(history.Create("VELOCITY.DB"), 0);
    for (const Case& c : cases) {
        CVelocity record;
        record.m_customerNumber = c.customer;
        record.m_itemNumber = kItem;
        record.m_unit = "CS";
        record.m_date1 = c.date1;
        ASSERT_EQ(history.InsertHistory(record), 0);
        // Key number 1 is read raw, and bytes 29-32 hold the local date, so the same instant gives
        // day 16 under UTC and day 15 in New York.
        EXPECT_EQ(RawRecord(history, Key(c.customer, "CS "), 1).substr(29, 4), c.key) << c.customer;
    }
}

INSTANTIATE_TEST_SUITE_P(TimeZones, HistoryDates, ::testing::Values("UTC", "America/New_York"));

TEST_F(HistoryTable, ExportLine) {
    ColumnLine line = HistoryLine(164, "C1", "EA", 12.5, "LM  ");
    line.Put(27, "text nine").Put(51, Signed(-3.25, 10));
    // Four five-byte counts start at 63, the second of them negative.
    line.Put(63, Signed(4, 5, 0) + Signed(-5, 5, 0) + Signed(6, 5, 0) + Signed(7, 5, 0));
    ASSERT_TRUE(ApplyUpdate(history, line, 1026).empty());
    // The export writes the date with a four-digit year, upper-cases the text and shows amounts
    // with two decimals and a trailing minus; the unit ends the line.
    EXPECT_EQ(
        tarvel_test::ExportAll(history),
        "C1    WIDGET      01/15/2005TEXT NINE     12.50 LM        3.25-    4     5-    6 EA \n");
}

}  // namespace
