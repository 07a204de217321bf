/*
 * Checks how LoadContext fills the process-wide customer context from CUST.DB. Fields are
 * upper-cased and blank-padded, and asking again for the customer already held reads nothing. The
 * tests also check the pricing sequence (customer's, else chain's, else system's), the markup
 * (customer's, else chain's), and the product-line markup flag from WHSMARKUP rows keyed by chain,
 * group or customer. The helpers insert records through the table classes before each LoadContext
 * call.
 */
#include "pricing/LoadCustomerContext.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tables/CChainDB.h"
#include "tables/CCustomerDB.h"
#include "tables/CPriceSeqDB.h"
#include "tables/CWhsMarkupDB.h"
#include "tests/pricing/PricingFixture.h"

namespace tarvel_test {
namespace {

class CustomerContextTest : public PricingTest {
  protected:
    // A markup of 0 leaves the customer's markup off, so the chain's markup can apply.
    void AddCustomer(const char* number, const char* chain, const char* group = "",
                     float markup = 0) {
        CCustomer customer;
        customer.m_customerNumber = number;
        customer.m_chainCode = chain;
        customer.m_customerGroup = group;
        customer.m_priceCode = "pc1";
        customer.m_flagSource = 'R';
        if (markup != 0) {
            customer.m_markupOn = true;
            customer.m_markupValue = markup;
            customer.m_markupAddOn = 0.5f;
            customer.m_markupMethod = 'C';
            customer.m_markupCost = 'O';
        }
        Insert(&CCustomerDB::InsertCustomer, customer);
    }
    void AddChain(const char* code, float markup) {
        CChain chain;
        chain.m_chainCode = code;
        // A chain given 0 has its markup off, so customers using it get no markup.
        chain.m_markupOn = markup != 0;
        chain.m_markupValue = markup;
        chain.m_zeroPrice = true;
        chain.m_markupMethod = 'P';
        chain.m_markupCost = 'I';
        Insert(&CChainDB::InsertChain, chain);
    }
    // A sequence whose every position is `position`, with that many steps.
    void AddSequence(const char* chain, const char* customer, int position) {
        CPriceSeq seq;
        seq.m_chainCode = chain;
        seq.m_customerNumber = customer;
        seq.m_customProgram = "KA_PRICE.P";
        seq.m_costPlus = seq.m_lastMargin = seq.m_marketCost = seq.m_matrix = position;
        seq.m_priceContract = seq.m_purchaseContract = seq.m_specialPrice = seq.m_custom = position;
        seq.m_steps = position;
        Insert(&CPriceSeqDB::InsertPriceSeq, seq);
    }
    void AddMarkupRow(const char* chain, const char* group, const char* customer) {
        CWhsMarkup row;
        row.m_chainCode = chain;
        row.m_customerGroup = group;
        row.m_customerNumber = customer;
        row.m_categoryCode = "CAT";
        Insert(&CWhsMarkupDB::InsertMarkup, row);
    }
};

TEST_F(CustomerContextTest, LoadsTheCustomerOnce) {
    AddCustomer("C1", "ch1", "grp1", 20);
    ASSERT_TRUE(LoadContext("c1"));
    // Fields come back upper-cased and padded to their widths: 6 for the customer, 4 for the
    // chain, 8 for the group and 4 for the price code.
    EXPECT_STREQ(Context().m_customerNumber, "C1    ");
    EXPECT_STREQ(Context().m_chainCode, "CH1 ");
    EXPECT_STREQ(Context().m_groupCode, "GRP1    ");
    EXPECT_STREQ(Context().m_priceCode, "PC1 ");
    EXPECT_EQ(Context().m_flagSource, 'R');

    // The same customer again reads nothing: the table may be gone.
    std::remove("CUST.DB");
    // A marker value: if it survives the next call, the context was not reloaded.
    Context().m_seqMatrix = 42;
    EXPECT_TRUE(LoadContext("C1    "));
    EXPECT_EQ(Context().m_seqMatrix, 42);

    // A customer that cannot be read: the system sequence, the rest as it was.
    EXPECT_FALSE(LoadContext("C2"));
    EXPECT_EQ(Context().m_seqMatrix, Param()->m_seqMatrix);
    EXPECT_STREQ(Context().m_customerNumber, "C1    ");
    EXPECT_STREQ(Context().m_chainCode, "CH1 ");
    EXPECT_TRUE(Context().m_bMarkupOn);
}

TEST_F(CustomerContextTest, BlankCustomerRightAfterAResetReadsNothing) {
    Context().m_seqMatrix = 42;
    // SetUp reset the context, so a blank customer counts as the one held. It returns true without
    // opening CUST.DB.
    EXPECT_TRUE(LoadContext("      "));  // no CUST.DB at all
    EXPECT_EQ(Context().m_seqMatrix, 42);
}

TEST_F(CustomerContextTest, SequenceOfTheCustomerElseItsChainElseTheSystems) {
    AddSequence("", "C1", 3);
    AddSequence("CH1", "", 4);
    AddCustomer("C1", "CH1");
    AddCustomer("C2", "CH1");
    AddCustomer("C3", "CH2");
    AddCustomer("C4", "");
    struct Case {
        const char* customer;
        int position;
    } cases[] = {{"C1", 3}, {"C2", 4}, {"C3", Param()->m_seqMatrix}, {"C4", Param()->m_seqMatrix}};
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadContext(c.customer));
        EXPECT_EQ(Context().m_seqMatrix, c.position) << c.customer;
        EXPECT_EQ(Context().m_seqCount,
                  c.position == Param()->m_seqMatrix ? Param()->m_seqCount : c.position)
            << c.customer;
        // The system's custom program is the empty text set in SetUp.
        EXPECT_STREQ(Context().m_strCustomProgram,
                     c.position == Param()->m_seqMatrix ? "" : "KA_PRICE.P")
            << c.customer;
    }
}

TEST_F(CustomerContextTest, MarkupOfTheCustomerElseItsChain) {
    AddChain("CH1", 15);
    AddChain("CH2", 0);
    AddCustomer("C1", "CH1", "", 20);  // its own markup, though its chain has one
    AddCustomer("C2", "CH1");          // its chain's
    AddCustomer("C3", "CH2");          // chain without markup
    ASSERT_TRUE(LoadContext("C1"));
    EXPECT_TRUE(Context().m_bMarkupOn);
    EXPECT_FLOAT_EQ(Context().m_markupValue, 20);
    EXPECT_FLOAT_EQ(Context().m_markupAddOn, 0.5f);
    // Zero-price comes from the record whose markup is used. The customer's record sets none, so
    // it stays false even though CH1 has it.
    EXPECT_FALSE(Context().m_bZeroPrice);
    EXPECT_EQ(Context().m_markupMethodLetter, 'C');
    EXPECT_EQ(Context().m_markupCostLetter, 'O');

    ASSERT_TRUE(LoadContext("C2"));
    EXPECT_TRUE(Context().m_bMarkupOn);
    EXPECT_FLOAT_EQ(Context().m_markupValue, 15);
    EXPECT_TRUE(Context().m_bZeroPrice);
    EXPECT_EQ(Context().m_markupMethodLetter, 'P');
    EXPECT_EQ(Context().m_markupCostLetter, 'I');

    ASSERT_TRUE(LoadContext("C3"));
    EXPECT_FALSE(Context().m_bMarkupOn);
}

TEST_F(CustomerContextTest, ProductLineMarkupsForChainGroupOrCustomer) {
    AddMarkupRow("CH1", "", "");
    AddMarkupRow("", "GRPX", "");
    AddMarkupRow("", "", "C5");
    AddCustomer("C2", "CH1");
    AddCustomer("C3", "CH2", "GRPY");
    AddCustomer("C4", "", "GRPX");
    AddCustomer("C5", "");
    // Rows 253 and 254 carry a blank group and a blank chain. C6's blank chain and group must not
    // match those blanks.
    AddCustomer("C6", "");  // a blank chain or group must not match the rows above
    struct Case {
        const char* customer;
        bool exists;
    } cases[] = {{"C2", true}, {"C3", false}, {"C4", true}, {"C5", true}, {"C6", false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadContext(c.customer));
        EXPECT_EQ(Context().m_bProductLineMarkup, c.exists) << c.customer;
    }
}

}  // namespace
}  // namespace tarvel_test
