// MNPRICE.DB: quote lines, deletes by quote number, the value clamp, quote
// retirement and quote numbers.
#include "tables/CManualPriceDB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"
#include "tests/tables/UpdateFileTestUtil.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;
using tarvel_test::RawRecord;
using tarvel_test::RewriteRaw;
using tarvel_test::Signed;

namespace {

// Customer, item and unit are padded to their full column widths of 6, 12 and 3, so that kKey, the
// delete lines and the 21-character prefix checked in RetireQuote match the stored fields byte for
// byte; the 12 leading blanks of kKey line up with the 4-column chain and 8-column group that Find
// passes.
const char kCustomer[] = "C00001";
const char kItem[] = "ITEM1       ";
const char kUnit[] = "CS ";
// Key 0 of the customer's own quote: no chain, no group.
const std::string kKey = std::string(12, ' ') + kCustomer + kItem + kUnit;

// Builds a 73-column quote line: customer at 0, item at 6, unit at 18, a 35-column quote number at
// 21, the method letter at 56, the value as Signed writes it for width 10 at 57 and the price code
// at 68. Lower-case letters in it are upper-cased on storage ('m' reads back as 'M', "pc01" as
// "PC01").
std::string QuoteLine(const std::string& quoteNumber, double value = 10, char method = 'M') {
    ColumnLine line(73);
    line.Put(0, kCustomer).Put(6, kItem).Put(18, kUnit).Put(21, quoteNumber);
    line.Put(56, std::string(1, method)).Put(57, Signed(value, 10)).Put(68, "pc01");
    return line;
}

// The 33-character key plus the quote number padded to width, then a newline: 69 characters by
// default, and 57 with width 23, which is the length the delete test takes as a version 515 line.
std::string DeleteLine(const std::string& quoteNumber, size_t width = 35) {
    std::string number = quoteNumber;
    number.resize(width, ' ');
    return kKey + number + "\n";
}

// The folder is declared before the table, so it is built first and destroyed last, around the
// whole life of the open file.
class ManualPriceTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(quotes.Create("MNPRICE.DB"), 0); }

    // Stores the customer's quote with a quote number and no-quote flag.
    void Store(const char* quoteNumber, bool noQuote = false) {
        // No chain or group is set, so the quote lands under the same blank chain and group key
        // that Find searches.
        CManualPrice quote;
        quote.m_customerNumber = kCustomer;
        quote.m_itemNumber = kItem;
        quote.m_unit = kUnit;
        quote.m_quoteNumber = quoteNumber;
        quote.m_bNoQuote = noQuote;
        // A marker that RetireQuote is expected to carry over unchanged.
        quote.m_number = 7;
        ASSERT_EQ(quotes.UpdateManualPrice(quote), 0);
    }

    int Find(CManualPrice& quote) {
        return quotes.GetManualPrice("    ", "        ", kCustomer, kItem, kUnit, quote);
    }

    tarvel_test::TestFolder folder;
    CManualPriceDB quotes;
};

// ApplyUpdate returns the error messages of the run; an empty vector means every line was taken.
// 1026 is the format version handed to it.
TEST_F(ManualPriceTable, AddLineWritesTheCustomersQuote) {
    EXPECT_TRUE(
        ApplyUpdate(quotes, QuoteLine("c00001ITEM1       CS 20050115120000", 12.5, 'm'), 1026)
            .empty());
    CManualPrice quote;
    // Found with blank chain and group (as quote pricing searches) and with empty ones.
    ASSERT_EQ(Find(quote), 0);
    // Lookup keys are padded and upper-cased before the search, so short lower-case arguments
    // reach the same record.
    EXPECT_EQ(quotes.GetManualPrice("", "", "c00001", "item1", "cs", quote), 0);
    EXPECT_EQ(quote.m_chainCode, "    ");
    EXPECT_EQ(quote.m_groupCode, "        ");
    EXPECT_EQ(quote.m_quoteNumber, std::string(35, ' '));  // written without its number
    EXPECT_EQ(quote.m_methodLetter, 'M');
    EXPECT_EQ(quote.m_value, 12.5f);
    EXPECT_EQ(quote.m_priceCode, "PC01");
    EXPECT_FALSE(quote.m_bNoQuote);
}

// Each value passes through an update line and is read back; anything beyond ±9999.99 is held at
// the limit, for example 12345.0 is stored as 9999.99, while 9999.98 and -50.25 stay as given.
// Each line carries no quote number, so it replaces the record left by the case before it.
TEST_F(ManualPriceTable, ValuesAreHeldWithinLimits) {
    struct Case {
        double value;
        float stored;
    };
    const Case cases[] = {
        {12345.0, 9999.99f}, {-12345.0, -9999.99f}, {9999.99, 9999.99f},
        {9999.98, 9999.98f}, {-50.25, -50.25f},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ApplyUpdate(quotes, QuoteLine("", c.value), 1026).empty());
        CManualPrice quote;
        ASSERT_EQ(Find(quote), 0);
        EXPECT_EQ(quote.m_value, c.stored) << c.value;
    }
    // A value stored beyond the limits by another writer reads held too.
    std::string raw = RawRecord(quotes, kKey, 0);
    float beyond = -20000.0f;
    std::memcpy(&raw[76], &beyond, sizeof beyond);
    RewriteRaw(quotes, raw, kKey, 0);
    CManualPrice quote;
    ASSERT_EQ(Find(quote), 0);
    EXPECT_EQ(quote.m_value, -9999.99f);
}

TEST_F(ManualPriceTable, AddLineMeetsTheStoredQuoteNumber) {
    struct Case {
        const char* name;
        const char* stored;  // null: no stored quote
        const char* line;
        bool applied;
    };
    // clang-format off
    const Case cases[] = {
        {"no stored quote", nullptr, "Q2", true},
        {"stored quote without number", "", "Q2", true},
        {"same number, case aside", "Q1", "q1", true},
        {"another number", "Q1", "Q2", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passing true removes the customer's quote, so every case starts from an empty key; the
        // status is ignored because on the first case there is nothing to remove.
        quotes.RetireQuote("", "", kCustomer, kItem, kUnit, true);
        if (c.stored) Store(c.stored);
        EXPECT_TRUE(ApplyUpdate(quotes, QuoteLine(c.line, 42), 1026).empty());
        CManualPrice quote;
        ASSERT_EQ(Find(quote), 0);
        // A refused line leaves the stored quote alone: the value never becomes 42 and the stored
        // number stays in place of the 35 blanks that an applied line writes.
        EXPECT_EQ(quote.m_value == 42.0f, c.applied);
        EXPECT_EQ(quote.m_quoteNumber == std::string(35, ' '), c.applied);
    }
}

TEST_F(ManualPriceTable, DeleteLineRemovesOnlyItsQuote) {
    struct Case {
        const char* name;
        const char* stored;
        bool noQuote;
        std::string line;
        bool deleted;
    };
    // clang-format off
    const Case cases[] = {
        {"another number", "Q1", false, DeleteLine("Q2"), false},
        {"its number", "Q1", false, DeleteLine("q1"), true},
        {"stored without number", "", false, DeleteLine("Q2"), true},
        {"retired quote", "Q1", true, DeleteLine("Q2"), true},
        {"short number of version 515", "Q1", false, DeleteLine("Q1", 23), true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stores its quote afresh, replacing whatever the previous case kept or
        // recreating what it deleted.
        Store(c.stored, c.noQuote);
        // Only the 23-column number makes a 57-character line, so that case is applied as format
        // 515 and every other case as 516.
        int version = c.line.size() == 57 ? 515 : 516;
        EXPECT_TRUE(ApplyUpdate(quotes, c.line, version).empty());
        CManualPrice quote;
        // 4 is the status Find returns once the quote is gone; 0 means it survived.
        EXPECT_EQ(Find(quote), c.deleted ? 4 : 0);
    }
    // A quote that is not there: nothing to report.
    ASSERT_EQ(quotes.DeleteManualPrice(kKey.c_str(), ""), 0);
    EXPECT_TRUE(ApplyUpdate(quotes, DeleteLine("Q1"), 1026).empty());
}

TEST_F(ManualPriceTable, RetireQuote) {
    // With nothing stored, retiring fails with 4.
    EXPECT_EQ(quotes.RetireQuote("", "", kCustomer, kItem, kUnit, false), 4);

    Store("OLD NUMBER");
    // Stamps taken just before and after the retirement bracket the number it writes; the 14-digit
    // stamps are fixed width, so string order follows time order.
    std::string before = CManualPriceDB::MakeQuoteNumber(kCustomer, kItem, kUnit).str();
    ASSERT_EQ(quotes.RetireQuote("", "", kCustomer, kItem, kUnit, false), 0);
    std::string after = CManualPriceDB::MakeQuoteNumber(kCustomer, kItem, kUnit).str();
    CManualPrice quote;
    ASSERT_EQ(Find(quote), 0);
    EXPECT_TRUE(quote.m_bNoQuote);
    EXPECT_EQ(quote.m_number, 7);
    std::string number = quote.m_quoteNumber.str();
    EXPECT_EQ(number.substr(0, 21), std::string(kCustomer) + kItem + kUnit);
    // The retired number is the 21-character customer, item and unit prefix followed by a stamp
    // between the two bracketing numbers.
    EXPECT_GE(number, before);
    EXPECT_LE(number, after);

    // Retired already: the quote stays as it is.
    std::string retired = number;
    Store(retired.c_str(), true);
    ASSERT_EQ(quotes.RetireQuote("", "", kCustomer, kItem, kUnit, false), 0);
    ASSERT_EQ(Find(quote), 0);
    EXPECT_EQ(quote.m_quoteNumber.str(), retired);

    // Blank chain and group of full width behave like the empty ones; true removes the record
    // outright, so Find then gives 4.
    ASSERT_EQ(quotes.RetireQuote("    ", "        ", kCustomer, kItem, kUnit, true), 0);
    EXPECT_EQ(Find(quote), 4);
}

// Runs under each zone name given to the folder; the expected stamps differ by zone, so the zone
// governs the local time MakeQuoteNumber formats.
class QuoteNumbers : public ::testing::TestWithParam<const char*> {
  protected:
    tarvel_test::TestFolder folder{GetParam()};
};

TEST_P(QuoteNumbers, StampIsLocalTime) {
    // 1105790400 is 2005-01-15 12:00:00 UTC, 07:00:00 in New York.
    const std::string stamp =
        std::string(GetParam()) == "UTC" ? "20050115120000" : "20050115070000";
    // The fields are padded to 6, 12 and 3 columns ("C1" becomes "C1    ") and followed by the
    // stamp as YYYYMMDDhhmmss in local time.
    EXPECT_EQ(CManualPriceDB::MakeQuoteNumber("C1", "ITEM", "CS", 1105790400).str(),
              "C1    ITEM        CS " + stamp);
}

// Two zones are used, so that a stamp written in UTC would fail in the second one.
INSTANTIATE_TEST_SUITE_P(TimeZones, QuoteNumbers, ::testing::Values("UTC", "America/New_York"));

}  // namespace
