// PRICESEQ.DB: update lines and the pricing lookup (customer, then chain).
#include "tables/CPriceSeqDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;

namespace {

// The width of every record line; the malformed-line test expects reading to stop after this many
// columns.
constexpr size_t kLineLength = 125;

// A record line; positions holds the nine number fields as written (five
// digits and a sign column each).
std::string SeqLine(const std::string& chain, const std::string& customer,
                    const std::string& description, const std::vector<std::string>& positions,
                    const std::string& program = "") {
    // Chain at 0, customer at 4, a 30-column description at 10, the nine six-column number fields
    // from 40 to 93 and the program name at 94.
    ColumnLine line(kLineLength);
    line.Put(0, chain).Put(4, customer).Put(10, description).Put(94, program);
    // Field i starts at 40 + 6i, so the ninth, with i = 8, starts at 88.
    for (size_t i = 0; i < positions.size(); ++i) line.Put(40 + 6 * i, positions[i]);
    return line;
}

std::string SeqLine(const std::string& chain, const std::string& customer,
                    const std::string& description) {
    // Only the first number field is filled; the rest stay blank.
    return SeqLine(chain, customer, description, {"00001 "});
}

class PriceSeqTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("PRICESEQ.DB"), 0); }

    tarvel_test::TestFolder folder;
    CPriceSeqDB table;
};

TEST_F(PriceSeqTable, LineFillsTheRecord) {
    // "   03 " reads as 3 despite its leading blanks, and "00004" leaves its sign column blank.
    // "-----" has no digits and reads as 0. The program name is upper-cased and its trailing
    // blanks are dropped.
    ASSERT_TRUE(ApplyUpdate(table, SeqLine("", "c00001", "Own sequence",
                                           {"00001 ", "00002-", "   03 ", "00004", "-----",
                                            "00006 ", "00007 ", "00008 ", "00009-"},
                                           "dp_bidpri.p   "))
                    .empty());
    CPriceSeq seq;
    ASSERT_EQ(table.GetPriceSeq("", "C00001", seq), 0);
    EXPECT_EQ(seq.m_customerNumber, "C00001");
    EXPECT_EQ(seq.m_chainCode, "    ");
    EXPECT_EQ(seq.m_description.Left(12), "Own sequence");
    EXPECT_EQ(seq.m_customProgram, "DP_BIDPRI.P");
    // Five digits and a sign column: '-' negates, anything else does not.
    EXPECT_EQ(seq.m_costPlus, 1);
    EXPECT_EQ(seq.m_lastMargin, -2);
    EXPECT_EQ(seq.m_marketCost, 3);
    EXPECT_EQ(seq.m_matrix, 4);
    EXPECT_EQ(seq.m_priceContract, 0);  // no digits
    EXPECT_EQ(seq.m_purchaseContract, 6);
    EXPECT_EQ(seq.m_steps, 7);
    EXPECT_EQ(seq.m_specialPrice, 8);
    EXPECT_EQ(seq.m_custom, -9);
}

// The customer's own record wins over its chain's; a blank chain code looks
// at the customer's record only.
TEST_F(PriceSeqTable, LookupTakesCustomerThenChain) {
    // One customer record, one chain record and one record carrying both a chain and a customer.
    ASSERT_TRUE(ApplyUpdate(table, SeqLine("", "C00001", "OWN") + SeqLine("CH01", "", "CHAIN") +
                                       SeqLine("CH02", "C00003", "PAIR"))
                    .empty());
    struct Case {
        const char* chain;
        const char* customer;
        int status;
        const char* description;
    } cases[] = {
        {"CH01", "C00001", 0, "OWN"},   {"CH01", "C00002", 0, "CHAIN"},
        {"ch01", "c00002", 0, "CHAIN"}, {"    ", "C00001", 0, "OWN"},
        {"    ", "C00002", 4, ""},      {"", "C00002", 4, ""},
        {"CH02", "C00002", 4, ""},  // a chain-and-customer record applies to neither
        {"CH03", "C00003", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.chain << "' " << c.customer);
        CPriceSeq seq;
        // Preset so that a failed lookup can be seen to leave the record untouched.
        seq.m_description = "untouched";
        ASSERT_EQ(table.LookupSequence(c.chain, c.customer, seq), c.status);
        // Five characters cover the longest expected description, "CHAIN", and nine cover
        // "untouched".
        EXPECT_EQ(seq.m_description.Left(c.status == 0 ? 5 : 9).TrimRight(),
                  c.status == 0 ? c.description : "untouched");
    }
    CPriceSeqDB closed;
    CPriceSeq seq;
    // A table that was never created answers 3.
    EXPECT_EQ(closed.LookupSequence("CH01", "C00001", seq), 3);
}

TEST_F(PriceSeqTable, DeleteLines) {
    ASSERT_TRUE(
        ApplyUpdate(table, SeqLine("", "C00001", "OWN") + SeqLine("CH01", "", "CHAIN")).empty());
    // A delete line is the 10-column chain and customer key; the absent "ZZZZ999999" raises no
    // message.
    EXPECT_TRUE(ApplyUpdate(table, "    C00001\nZZZZ999999\n").empty());
    CPriceSeq seq;
    EXPECT_EQ(table.GetPriceSeq("", "C00001", seq), 4);
    EXPECT_EQ(table.GetPriceSeq("CH01", "", seq), 0);
}

// A malformed line is reported and dropped; the run goes on with the line
// after it, whether the bad line was too short or too long.
TEST_F(PriceSeqTable, MalformedLineIsSkipped) {
    std::string good = SeqLine("", "C00002", "GOOD");
    // 60 columns plus a newline on one side, and five extra columns before the newline on the
    // other.
    std::string tooShort = SeqLine("", "C00001", "SHORT").substr(0, 60) + "\n";
    std::string tooLong = SeqLine("", "C00003", "LONG");
    tooLong.insert(tooLong.size() - 1, "EXTRA");
    struct Case {
        const char* name;
        std::string bad;
        long offset;  // where the reading of the bad line stopped
    } cases[] = {
        {"short", tooShort, 125},
        {"long", tooLong, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good record is removed before each case, so finding it afterwards shows that the
        // line after the bad one was applied. Deleting it when it is absent still gives 0.
        ASSERT_EQ(table.DeletePriceSeq("    C00002"), 0);
        std::vector<std::string> messages = ApplyUpdate(table, c.bad + good);
        ASSERT_EQ(messages.size(), 1u);
        // In both cases the reader has consumed one full 125-column record before rejecting it, so
        // the offset is 125.
        EXPECT_EQ(messages[0], "Invalid Record Format at offset " + std::to_string(c.offset));
        CPriceSeq seq;
        EXPECT_EQ(table.GetPriceSeq("", "C00002", seq), 0);
        // A malformed line does not change the line length used for the lines that follow.
        EXPECT_EQ(table.GetUpdateLineLength(), 125);
    }
    CPriceSeq seq;
    EXPECT_EQ(table.GetPriceSeq("", "C00001", seq), 4);
    EXPECT_EQ(table.GetPriceSeq("", "C00003", seq), 4);
}

// InsertPriceSeq normalises the record passed to it in place: the chain is upper-cased and padded
// to four columns, the customer becomes six blanks, and the program is upper-cased and trimmed.
TEST_F(PriceSeqTable, TableClassWritesNormalisedRecords) {
    CPriceSeq seq;
    seq.m_chainCode = "ch9";
    seq.m_customProgram = "custom.p   ";
    seq.m_steps = 3;
    ASSERT_EQ(table.InsertPriceSeq(seq), 0);
    EXPECT_EQ(seq.m_chainCode, "CH9 ");
    EXPECT_EQ(seq.m_customerNumber, "      ");
    EXPECT_EQ(seq.m_customProgram, "CUSTOM.P");
    // A second insert under the same key is refused with 5.
    EXPECT_EQ(table.InsertPriceSeq(seq), 5);

    CPriceSeq found;
    // An unknown customer in chain CH9 falls back to the chain record.
    ASSERT_EQ(table.LookupSequence("CH9", "C00009", found), 0);
    EXPECT_EQ(found.m_steps, 3);
    EXPECT_EQ(found.m_customProgram, "CUSTOM.P");

    seq.m_steps = 4;
    ASSERT_EQ(table.UpdatePriceSeq(seq), 0);
    ASSERT_EQ(table.GetPriceSeq("CH9", "", found), 0);
    EXPECT_EQ(found.m_steps, 4);

    CPriceSeq other;
    other.m_customerNumber = "NONE";
    // Updating a key that is not stored gives 4 and writes nothing.
    EXPECT_EQ(table.UpdatePriceSeq(other), 4);
}

}  // namespace
