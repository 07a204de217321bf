/*
 * Tests purchase contracts loaded from fixed-column update lines into a new PRCHCONT.DB for each
 * test, and FindContract's lookup by chain, customer, item and unit. RecordLine writes a full
 * 53-byte record line and DeleteLine a 26-byte key-only line. ApplyUpdate feeds them through the
 * table's update path and returns its messages, which every run here expects to be empty. A lookup
 * tries a contract for the customer first, then one for the chain whose customer field is blank.
 */
#include "tables/CPurchContractDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

namespace {

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;
using Messages = std::vector<std::string>;

// Chain at 0, customer at 4, item at 10, unit at 22 and contract number at 25; quantity and price
// are amounts at 30 and 41.
std::string RecordLine(const std::string& number, const std::string& chain,
                       const std::string& customer, double quantity, double price) {
    return ColumnLine(53)
        .Put(0, chain)
        .Put(4, customer)
        .Put(10, "item1")
        .Put(22, "cs")
        .Put(25, number)
        .Amount(30, quantity)
        .Amount(41, price);
}

// Only the four key fields and the line feed: 22 bytes up to the unit, 3 for the unit and the
// newline make 26.
std::string DeleteLine(const std::string& chain, const std::string& customer) {
    return ColumnLine(26).Put(0, chain).Put(4, customer).Put(10, "ITEM1").Put(22, "CS");
}

class PurchContractTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("PRCHCONT.DB"), 0); }

    // The number of the contract FindContract gives, or "status N".
    std::string Find(const char* chain, const char* customer) {
        CPurchContract found;
        int rc = table.FindContract(chain, customer, "ITEM1", "CS", found);
        return rc == 0 ? found.m_contractNumber.str() : "status " + std::to_string(rc);
    }

    tarvel_test::TestFolder folder;
    CPurchContractDB table;
};

TEST_F(PurchContractTest, LookupTakesTheCustomerThenTheChain) {
    std::string lines = RecordLine("P1", "", "C1", 0, 4.5) +     // nothing left: still found
                        RecordLine("P2", "CH1", "C2", 5, 4.0) +  // a customer's, naming its chain
                        RecordLine("P3", "CH1", "", 12, -1.25);
    ASSERT_EQ(ApplyUpdate(table, lines), Messages{});

    CPurchContract p;
    // Lower-case c1, item1 and cs still find the upper-case record, so the lookup upper-cases its
    // arguments.
    ASSERT_EQ(table.FindContract("", "c1", "item1", "cs", p), 0);
    EXPECT_EQ(p.m_contractNumber.str(), "P1   ");
    EXPECT_EQ(p.m_itemCode.str(), "ITEM1       ");
    EXPECT_FLOAT_EQ(p.m_remainingQuantity, 0.0f);
    EXPECT_FLOAT_EQ(p.m_contractPrice, 4.5f);

    struct Case {
        const char* chain;
        const char* customer;
        const char* expected;
    } cases[] = {
        {"CH1", "C1", "P1   "}, {"CH1", "C2", "P2   "},
        {"CH1", "C9", "P3   "},  // P2 names a customer: not the chain's
        {"", "C9", "status 4"}, {"CH9", "", "status 4"},
    };
    // For CH1/C9 there is no customer contract, so the chain's blank-customer contract P3 answers;
    // P2 carries CH1 but names C2, so it is never used as the chain's.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chain) + "/" + c.customer);
        EXPECT_EQ(Find(c.chain, c.customer), c.expected);
    }
    // A chain-only lookup with a blank customer reaches P3 directly, and its negative price
    // survives the load.
    ASSERT_EQ(table.FindContract("CH1", "", "ITEM1", "CS", p), 0);
    EXPECT_FLOAT_EQ(p.m_contractPrice, -1.25f);
}

TEST_F(PurchContractTest, DeleteAndChangeLines) {
    std::string contracts = RecordLine("P1", "", "C1", 1, 1) + RecordLine("P2", "", "C2", 1, 1) +
                            RecordLine("P3", "CH1", "", 1, 1);
    ASSERT_EQ(ApplyUpdate(table, contracts), Messages{});
    // Delete lines match chain, customer, item and unit, and the absent C8 adds no message; a
    // record line with an existing contract number changes that contract instead of adding a new
    // one.
    std::string lines = DeleteLine("CH1", "") + DeleteLine("", "C1") + DeleteLine("", "C8") +
                        RecordLine("P2", "", "C2", 7, 2);  // change by contract number
    EXPECT_EQ(ApplyUpdate(table, lines), Messages{});
    EXPECT_EQ(Find("CH1", ""), "status 4");
    EXPECT_EQ(Find("", "C1"), "status 4");
    CPurchContract p;
    ASSERT_EQ(table.FindContract("", "C2", "ITEM1", "CS", p), 0);
    EXPECT_FLOAT_EQ(p.m_remainingQuantity, 7.0f);
    // Of the three contracts, two were deleted, which leaves only P2.
    EXPECT_EQ(table.GetRecordCount(), 1u);
}

}  // namespace
