/*
 * Checks pricing::QuotePrice, which prices item I1 in unit CS from a manual quote row. Quote
 * builds the quote row and Request builds the QuotePriceData that carries the item unit, deviated
 * costs and quote. The tests cover three things: which stored quote wins for a chain, group and
 * customer; how each method letter turns the cost into a price and method code; and when the call
 * refuses with -1. Request pointers left null make QuotePrice read the matching tables instead.
 */
#include "pricing/QuotePrice.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tables/CDevCostDB.h"
#include "tables/CManualPriceDB.h"
#include "tables/CPriceCodeDB.h"
#include "tables/CPricingDB.h"
#include "tests/pricing/PricingFixture.h"

namespace tarvel_test {
namespace {

// Every quote is for item I1 in unit CS. An empty chain, group or customer leaves that key blank.
// The price code is only read by method letters that look one up.
CManualPrice Quote(const char* chain, const char* group, const char* customer, char method,
                   float value, const char* priceCode = "") {
    CManualPrice quote;
    quote.m_chainCode = chain;
    quote.m_groupCode = group;
    quote.m_customerNumber = customer;
    quote.m_itemNumber = "I1";
    quote.m_unit = "CS";
    quote.m_methodLetter = method;
    quote.m_value = value;
    quote.m_priceCode = priceCode;
    return quote;
}

class QuotePriceTest : public PricingTest {
  protected:
    // The chain and group are copied into the request as given, so the tests pass them
    // blank-padded ("CH1 ", "GRP1    ") to show that padding still matches the unpadded stored
    // codes. The method code starts as "xxxx" so a refusal can be seen to leave it untouched.
    QuotePriceData Request(const char* chain, const char* group, CItemUnit* unit,
                           DeviatedCostData* dev, CManualPrice* quote = nullptr) {
        QuotePriceData request{};
        std::strcpy(request.itemNumber, "I1");
        std::strcpy(request.unit, "CS");
        std::strcpy(request.customerNumber, "C1");
        std::strcpy(request.chainCode, chain);
        std::strcpy(request.groupCode, group);
        request.itemUnit = unit;
        request.devCost = dev;
        request.manualPrice = quote;
        std::strcpy(request.methodCode, "xxxx");
        return request;
    }
    // A zeroed deviated-cost record passed when no deviation should apply; passing null instead
    // lets QuotePrice look in the deviated-cost table.
    DeviatedCostData m_noDev{};
};

// Three stored quotes, each with a different fixed price, show the lookup order. A chain quote is
// tried first, then the chain-and-group quote, then the customer's own.
TEST_F(QuotePriceTest, ChainThenChainAndGroupThenCustomer) {
    Insert(&CManualPriceDB::InsertManualPrice, Quote("CH1", "", "", 'F', 5));
    Insert(&CManualPriceDB::InsertManualPrice, Quote("CH2", "GRP1", "", 'F', 6));
    Insert(&CManualPriceDB::InsertManualPrice, Quote("", "", "C1", 'F', 7));
    struct Case {
        const char* chain;
        const char* group;
        float price;
    } cases[] = {
        {"CH1 ", "GRP1    ", 5},  // the chain's quote beats the customer's
        {"CH2 ", "GRP1    ", 6},  // no chain quote: the chain and group's
        {"CH2 ", "        ", 7},  // no group: straight to the customer's
        {"CH3 ", "GRP1    ", 7},
        {"    ", "GRP1    ", 7},  // a blank chain asks only for the customer's
        {"", "", 7},
    };
    // Unit() gives the item unit whose S cost is 10, the base of the prices in the next test.
    CItemUnit unit = Unit();
    for (const Case& c : cases) {
        QuotePriceData r = Request(c.chain, c.group, &unit, &m_noDev);
        EXPECT_EQ(pricing::QuotePrice(Env(), &r), 0) << c.chain << c.group;
        EXPECT_FLOAT_EQ(r.price, c.price) << c.chain << c.group;
        EXPECT_STREQ(r.methodCode, "MN  ");
    }
}

// With the cost 10, the method letter sets the price. M 20 gives 10 / 0.8 = 12.5, and C adds its
// value. Price code XY takes matrix MX's C value 0.126, giving 10.126, which rounds to 10.13.
TEST_F(QuotePriceTest, PriceByMethodLetter) {
    Load<CPriceCodeDB>(PriceCodeLine("XY", 1));
    CPricing row;
    row.m_matrixCode = "MX";
    row.m_methodLetter[0] = 'C';
    row.m_value[0] = 0.126f;
    Insert(&CPricingDB::InsertPricing, row);

    struct Case {
        char method;
        float value;
        const char* priceCode;
        bool deviated;
        bool editQuote;
        float price;
        const char* code;
    } cases[] = {
        {'M', 20, "", false, false, 12.5f, "MN  "},             // 10 / 0.8
        {'M', 100, "", false, false, 10.0f / 0.0001f, "MN  "},  // single-precision divisor
        {'P', 12.345f, "", false, false, (12.345f / 100 + 1) * 10.0f, "MN  "},  // unrounded
        {'C', 1.25f, "", false, true, 11.25f, "QU  "},
        {'F', 3.333f, "", false, false, 3.333f, "MN  "},
        {'X', 0, "    ", false, false, 10, "MN  "},    // no price code: the cost
        {'X', 0, "XY", false, false, 10.13f, "XY  "},  // 10.126 to cents, the code shown
        {'X', 0, "XY", false, true, 10.13f, "QU  "},
        {'X', 0, "QQ", false, false, 10, "MN  "},  // code not found: the cost
        {'P', 10, "", true, false, 4.4f, "MN  "},  // deviated S cost 4
        {'X', 0, "XY", true, false, 4.13f, "XY  "},
    };
    // With the edit-quote parameter set, the method code reports "QU  " instead of "MN  " or the
    // price code.
    CItemUnit unit = Unit();
    DeviatedCostData dev = Deviated();
    for (const Case& c : cases) {
        // The parameter is global, so every case sets it rather than inheriting the previous
        // case's value.
        Param()->m_bEditQuote = c.editQuote;
        CManualPrice quote = Quote("", "", "C1", c.method, c.value, c.priceCode);
        // Deviated() replaces the S cost with 4, so P 10 gives 4 * 1.1 = 4.4 and XY gives 4 +
        // 0.126, rounded to 4.13.
        QuotePriceData r = Request("", "", &unit, c.deviated ? &dev : &m_noDev, &quote);
        EXPECT_EQ(pricing::QuotePrice(Env(), &r), 0) << c.method << c.priceCode;
        EXPECT_FLOAT_EQ(r.price, c.price) << c.method << c.priceCode;
        EXPECT_STREQ(r.methodCode, c.code) << c.method << c.priceCode;
    }
}

// Each block is one refusal: method X with price code LM12, a quote flagged no-quote, cost level
// 0, no quote and no quote table, and no item unit and no item-unit table. Every one returns -1.
TEST_F(QuotePriceTest, NoQuotePrice) {
    CItemUnit unit = Unit();
    CManualPrice lastMargin = Quote("", "", "C1", 'X', 0, "LM12");
    QuotePriceData r = Request("", "", &unit, &m_noDev, &lastMargin);
    EXPECT_EQ(pricing::QuotePrice(Env(), &r), -1);
    EXPECT_FLOAT_EQ(r.price, -1);

    CManualPrice retired = Quote("", "", "C1", 'F', 5);
    retired.m_bNoQuote = true;
    r = Request("", "", &unit, &m_noDev, &retired);
    EXPECT_EQ(pricing::QuotePrice(Env(), &r), -1);
    EXPECT_STREQ(r.methodCode, "xxxx");

    CManualPrice fixed = Quote("", "", "C1", 'F', 5);
    Param()->m_costLevel = 0;
    r = Request("", "", &unit, &m_noDev, &fixed);
    EXPECT_EQ(pricing::QuotePrice(Env(), &r), -1);
    EXPECT_FLOAT_EQ(r.price, -1);
    // The cost level goes back to 1 so that the last two requests fail only for their missing
    // tables.
    Param()->m_costLevel = 1;

    r = Request("", "", &unit, &m_noDev);  // no MNPRICE.DB
    EXPECT_EQ(pricing::QuotePrice(Env(), &r), -1);
    r = Request("", "", nullptr, &m_noDev, &fixed);  // no ITEMUNIT.DB
    EXPECT_EQ(pricing::QuotePrice(Env(), &r), -1);
}

// The item unit and the quote are stored in tables and the deviated cost is loaded from a
// fixed-width line. The request passes none of them, so QuotePrice must read all three to reach 4
// + 1.
TEST_F(QuotePriceTest, ReadsWhatTheRequestDoesNotCarry) {
    Insert(&CItemUnitDB::InsertItemUnit, Unit());
    Insert(&CManualPriceDB::InsertManualPrice, Quote("", "", "C1", 'C', 1));
    Load<CDevCostDB>(UpdateLine(55)
                         .Text(0, "C1")
                         .Text(6, "I1")
                         .Text(18, "CS")
                         .Number(21, 3)
                         .Number(32, 2)
                         .Number(43, 4),
                     1025);
    QuotePriceData r = Request("", "", nullptr, nullptr);
    EXPECT_EQ(pricing::QuotePrice(Env(), &r), 0);
    EXPECT_FLOAT_EQ(r.price, 5);  // deviated S cost 4 + 1
}

}  // namespace
}  // namespace tarvel_test
