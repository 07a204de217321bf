/*
 * Tests the price contract table: record lines of two format versions filling a contract, and the
 * lookup that falls back from customer to group to chain. It also covers delete lines by chain or
 * customer, the dropping of ended, badly dated and malformed lines, replacement by contract
 * number, export to a text line and the answer of a table that was never created. Each test builds
 * its input with the ColumnLine helpers and feeds it through ApplyUpdate. It then reads results
 * back through FindContract, which the fixture's Find turns into the trimmed contract number or
 * "status N".
 */
#include "tables/CPriceContractDB.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "store/DateText.h"
#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

namespace {

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;
using tarvel_test::DateFromToday;
using Messages = std::vector<std::string>;

// The fields a test varies in a record line; designated initializers set only those a case needs.
// Item and unit default to lower case to show that they are upper-cased on storage.
struct Contract {
    std::string number{};
    std::string customer{};
    std::string chain{};
    std::string group{};
    std::string start = "01/15/2005";
    std::string end{};  // blank: never ends
    std::string item = "item1";
    std::string unit = "cs";
};

// A record line of the given format version with fixed amounts and letters.
std::string RecordLine(const Contract& c, int version = 1026) {
    // Lines before version 515 are 158 columns wide with a two-column price code at 105; from 515
    // on they are 162, with four more columns holding the price code at 157. Amounts use 11
    // columns each, with the sign last.
    ColumnLine line(version < 515 ? 158 : 162);
    line.Put(5, c.customer).Put(11, c.chain).Amount(31, 1.25).Put(42, c.item).Amount(54, -2.5);
    line.Amount(65, 10).Amount(76, 3).Put(88, "y").Amount(89, 9.99).Put(100, c.unit);
    line.Put(103, "i").Put(104, "M").Put(105, "P1").Put(113, c.end).Put(123, c.start);
    line.Put(133, c.group).Put(141, "C").Put(142, c.number);
    if (version >= 515) line.Put(157, "pc04");
    return line;
}

// A 34-column delete line: chain at 0, customer at 4, item at 10 and unit at 22.
std::string DeleteLine(const std::string& chain, const std::string& customer) {
    return ColumnLine(34).Put(0, chain).Put(4, customer).Put(10, "ITEM1").Put(22, "CS");
}

class PriceContractTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("PCONT.DB"), 0); }

    // The number of the contract FindContract gives, or "status N".
    std::string Find(const char* chain, const char* group, const char* customer) {
        CPriceContract found;
        int rc = table.FindContract(chain, group, customer, "ITEM1", "CS", found);
        if (rc != 0) return "status " + std::to_string(rc);
        CString number = found.m_contractNumber;
        return number.TrimRight().str();
    }

    tarvel_test::TestFolder folder;
    CPriceContractDB table;
};

TEST_F(PriceContractTest, RecordLineOfEachVersionFillsTheContract) {
    struct Case {
        int version;
        const char* customer;
        const char* priceCode;  // two columns before 515, four from 515 on
    } cases[] = {{514, "C514", "P1  "}, {515, "C515", "PC04"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The number "k514" reads back as "K514" padded to 15 columns, and the customer is padded
        // to six.
        Contract line{.number = "k" + std::to_string(c.version), .customer = c.customer};
        EXPECT_EQ(ApplyUpdate(table, RecordLine(line, c.version), c.version), Messages{});

        CPriceContract k;
        ASSERT_EQ(table.FindContract("", "", c.customer, "item1", "cs", k), 0);
        EXPECT_EQ(k.m_contractNumber.str(), "K" + std::to_string(c.version) + "           ");
        EXPECT_EQ(k.m_customerNumber.str(), std::string(c.customer) + "  ");
        EXPECT_EQ(k.m_itemCode.str(), "ITEM1       ");
        EXPECT_EQ(k.m_unit.str(), "CS ");
        EXPECT_EQ(k.m_chainCode.str(), "    ");
        EXPECT_EQ(k.m_groupCode.str(), "        ");
        // The 514 line's price code is the two-column "P1" padded to four; the 515 line's comes
        // from the added columns.
        EXPECT_EQ(k.m_priceCode.str(), c.priceCode);
        EXPECT_FLOAT_EQ(k.m_costI, 1.25f);
        EXPECT_FLOAT_EQ(k.m_costO, -2.5f);  // '-' in the sign column
        EXPECT_FLOAT_EQ(k.m_value, 10.0f);
        EXPECT_FLOAT_EQ(k.m_cost, 3.0f);
        EXPECT_FLOAT_EQ(k.m_fixedPrice, 9.99f);
        EXPECT_TRUE(k.m_bFixedPrice);
        EXPECT_EQ(k.m_costLetter, 'I');
        EXPECT_EQ(k.m_methodLetter, 'M');
        EXPECT_EQ(k.m_costType, 'C');
        // A start date is stored as noon local time of that day. A blank end date is stored as -1,
        // and EndDate() turns it into the last second of 2037.
        EXPECT_EQ(k.m_startDate, store::LocalSeconds(2005, 1, 15, 12, 0, 0));
        EXPECT_EQ(k.m_endDate, -1);
        EXPECT_EQ(k.EndDate(), store::LocalSeconds(2037, 12, 31, 23, 59, 59));
    }
}

TEST_F(PriceContractTest, LookupGoesFromCustomerToGroupToChain) {
    std::string lines =
        RecordLine({.number = "KCUST", .customer = "C1"}) +
        RecordLine({.number = "KFUT", .customer = "C3", .start = DateFromToday(30)}) +
        RecordLine({.number = "KGRP", .chain = "CH1", .group = "G1"}) +
        RecordLine({.number = "KCHN", .chain = "CH1"});
    ASSERT_EQ(ApplyUpdate(table, lines), Messages{});
    // An ended contract only reaches the table through the table class.
    CPriceContract ended;
    ended.m_contractNumber = "KEXP";
    ended.m_customerNumber = "C2";
    ended.m_itemCode = "ITEM1";
    ended.m_unit = "CS";
    // An end date one day before now makes the contract already ended when the lookups run.
    ended.m_endDate = std::time(nullptr) - 86400;
    ASSERT_EQ(table.InsertContract(ended), 0);

    struct Case {
        const char* customer;
        const char* group;
        const char* chain;
        const char* expected;
    } cases[] = {
        {"C1", "G1", "CH1", "KCUST"}, {"c1", "", "", "KCUST"},  // short, lower case
        {"C2", "G1", "CH1", "KGRP"},                            // ended customer contract
        {"C2", "", "CH1", "KCHN"},                              // ended customer contract, no group
        {"C3", "", "CH1", "KCHN"},                              // customer contract not started yet
        {"C3", "", "", "status 4"},   {"C9", "G9", "ch1", "KCHN"},  // no contract for that group
        {"", "", "CH2", "status 4"},  // a blank customer is no customer
        {"", "G1", "CH1", "KGRP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.customer) + "/" + c.group + "/" + c.chain);
        EXPECT_EQ(Find(c.chain, c.group, c.customer), c.expected);
    }
}

// A contract that names a customer serves only that customer, even when it also carries a chain
// code, so C2 in chain CH1 falls through to the chain contract.
TEST_F(PriceContractTest, CustomerContractCarryingAChainCodeIsNoChainContract) {
    std::string lines = RecordLine({.number = "KC1", .customer = "C1", .chain = "CH1"}) +
                        RecordLine({.number = "KCHN", .chain = "CH1"});
    ASSERT_EQ(ApplyUpdate(table, lines), Messages{});
    EXPECT_EQ(Find("CH1", "", "C2"), "KCHN");
    EXPECT_EQ(Find("CH1", "", "C1"), "KC1");
}

TEST_F(PriceContractTest, DeleteLinesRemoveByChainOrByCustomer) {
    std::string lines = RecordLine({.number = "KC1", .customer = "C1"}) +
                        RecordLine({.number = "KC2", .customer = "C2"}) +
                        RecordLine({.number = "KGRP", .chain = "CH1", .group = "G1"}) +
                        RecordLine({.number = "KCHN", .chain = "CH1"}) +
                        RecordLine({.number = "KCH2", .chain = "CH2"});
    ASSERT_EQ(ApplyUpdate(table, lines), Messages{});

    // A delete line with a chain removes every contract of that chain, group contracts included.
    // One with a customer removes that customer's. Neither one matching anything nor one blank in
    // both raises a message.
    std::string deletes = DeleteLine("CH1", "") +  // the chain's contracts, group's included
                          DeleteLine("", "C1") +   // one customer's
                          DeleteLine("", "C7") +   // none there: no message
                          DeleteLine("", "");      // names nobody: deletes nothing
    EXPECT_EQ(ApplyUpdate(table, deletes), Messages{});
    EXPECT_EQ(Find("CH1", "G1", ""), "status 4");
    EXPECT_EQ(Find("", "", "C1"), "status 4");
    EXPECT_EQ(Find("", "", "C2"), "KC2");
    EXPECT_EQ(Find("CH2", "", ""), "KCH2");
}

TEST_F(PriceContractTest, EndedBadlyDatedAndMalformedLines) {
    ASSERT_EQ(ApplyUpdate(table, RecordLine({.number = "KEND", .customer = "C5"})), Messages{});

    // At 100 and 170 columns, these are shorter and longer than the 162-column record.
    const std::string shortLine = std::string(100, 'x') + "\n";
    const std::string longLine = std::string(170, 'x') + "\n";
    const std::string lines[] = {
        RecordLine({.number = "KOLD", .customer = "C1", .end = DateFromToday(-1)}),
        RecordLine({.number = "KEND", .customer = "C5", .end = DateFromToday(-1)}),
        RecordLine({.number = "KBAD", .customer = "C2", .end = "13/01/2030"}),
        RecordLine({.number = "KNOS", .customer = "C3", .end = "20300115"}),
        shortLine,
        RecordLine({.number = "KA", .customer = "C4"}),
        longLine,
        RecordLine({.number = "KB", .customer = "C6"}),
    };
    std::string text;
    std::vector<size_t> ends;  // offset after each line
    // ends[i] is the offset just past line i, which is where the messages report most bad lines.
    for (const std::string& line : lines) ends.push_back((text += line).size());

    // KBAD has month 13 and KNOS has no slashes, so both raise Invalid Date after their lines. The
    // short line is reported at its end. The long line is reported 162 columns into itself, where
    // one record's worth of reading stopped. A line whose end date has passed raises no message.
    EXPECT_EQ(ApplyUpdate(table, text),
              (Messages{"Invalid Date at offset " + std::to_string(ends[2]),
                        "Invalid Date at offset " + std::to_string(ends[3]),
                        "Invalid Record Format at offset " + std::to_string(ends[4]),
                        "Invalid Record Format at offset " + std::to_string(ends[5] + 162)}));
    EXPECT_EQ(Find("", "", "C1"), "status 4");  // ended: not stored
    // An ended line for a number already stored removes the stored contract as well as not storing
    // its own.
    EXPECT_EQ(Find("", "", "C5"), "status 4");  // ended: the stored one goes too
    EXPECT_EQ(Find("", "", "C2"), "status 4");
    EXPECT_EQ(Find("", "", "C3"), "status 4");
    EXPECT_EQ(Find("", "", "C4"), "KA");  // the lines after a malformed one apply
    EXPECT_EQ(Find("", "", "C6"), "KB");
    // Only KA and KB remain, showing that reading resumes correctly after each malformed line.
    EXPECT_EQ(table.GetRecordCount(), 2u);
}

TEST_F(PriceContractTest, ChangeLineReplacesTheContractOfThatNumber) {
    // The second line carries the same number with another customer, so it replaces the first
    // record rather than adding one.
    ASSERT_EQ(ApplyUpdate(table, RecordLine({.number = "K1", .customer = "C1"}) +
                                     RecordLine({.number = "K1", .customer = "C2"})),
              Messages{});
    EXPECT_EQ(Find("", "", "C1"), "status 4");
    EXPECT_EQ(Find("", "", "C2"), "K1");
    EXPECT_EQ(table.GetRecordCount(), 1u);
}

TEST_F(PriceContractTest, ExportWritesTheTextLine) {
    ASSERT_EQ(
        ApplyUpdate(table,
                    RecordLine({.number = "K12345678", .customer = "C00001", .chain = "CH01"})),
        Messages{});
    // The export writes the fields in an order of its own: dates in 10 columns, blank when absent,
    // and amounts right-aligned in 10 columns followed by a sign column. The fixed-price flag is
    // written as "Y", and the price code is cut to two columns.
    EXPECT_EQ(tarvel_test::ExportAll(table),
              "K1234"
              "C00001"
              "CH01"
              "          "  // no end date
              "01/15/2005"
              "      1.25 "
              "ITEM1       "
              "      2.50-"
              "     10.00 "
              "      3.00 "
              "C"
              "Y"
              "      9.99 "
              "CS "
              "I"
              "M"
              "PC"
              "K12345"
              "\n");
}

TEST_F(PriceContractTest, ClosedTableAnswersNotOpen) {
    // The table is never created, so every lookup on it answers recman::kFileNotOpen.
    CPriceContractDB closed;
    CPriceContract k;
    EXPECT_EQ(closed.FindContract("CH1", "G1", "C1", "ITEM1", "CS", k), recman::kFileNotOpen);
}

}  // namespace
