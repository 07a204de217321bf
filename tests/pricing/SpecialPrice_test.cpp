/*
 * Checks pricing::CalcSpecialPriceAt, which gathers the specials for an item, unit and customer at
 * a given moment. Deal amounts are summed into dealAmount, and each price special overwrites
 * specialPrice and restricted. Specials are linked by special number to a header, which gives the
 * start/end window and all-customers flag, and to customer-list entries for a customer, chain or
 * group. Ask prefills the host's output values and asks at the fixed time kNow, so each test shows
 * which values the call overwrote.
 */
#include "pricing/SpecialPrice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tables/CSpecialCustDB.h"
#include "tables/CSpecialDB.h"
#include "tables/CSpecialHdrDB.h"
#include "tests/pricing/PricingFixture.h"

namespace tarvel_test {
namespace {

// A fixed clock keeps the window tests deterministic. kEarlier and kLater lie one day (86400 s) on
// either side of it. As cases T6 and T7 show, kNoDate as a start means since 1970 and as an end
// means never ending.
constexpr int64_t kNow = 1700000000;
constexpr int64_t kEarlier = kNow - 86400;
constexpr int64_t kLater = kNow + 86400;
constexpr int64_t kNoDate = -1;

class SpecialPriceTest : public PricingTest {
  protected:
    // A false price flag makes the amount a deal that adds up; a true flag makes it a special
    // price. A special with a blank number counts without any header, as the 1.0 in the 1.5 total
    // below shows.
    void AddSpecial(const char* number, const char* item, const char* unit, float amount,
                    bool price, int64_t end = kLater, bool restricted = false) {
        CSpecial s;
        s.m_specialNumber = number;
        s.m_itemNumber = item;
        s.m_unit = unit;
        s.m_specialAmount = amount;
        s.m_bSpecialPrice = price;
        s.m_endTime = end;
        s.m_bRestricted = restricted;
        Insert(&CSpecialDB::InsertSpecial, s);
    }
    // The header's window and all-customers flag decide whether specials with this number apply to
    // the asking customer.
    void AddHeader(const char* number, bool all, int64_t start = kEarlier, int64_t end = kLater) {
        CSpecialHdr h;
        h.m_specialNumber = number;
        h.m_bAllCustomers = all;
        h.m_startTime = start;
        h.m_endTime = end;
        Insert(&CSpecialHdrDB::InsertHeader, h);
    }
    // One customer-list entry keyed by customer, chain or group; whether its include flag is read
    // depends on the header's all-customers flag.
    void AddEntry(const char* number, const char* customer, const char* chain, const char* group,
                  bool include) {
        CSpecialCust e;
        e.m_specialNumber = number;
        e.m_customerNumber = customer;
        e.m_chainCode = chain;
        e.m_groupCode = group;
        e.m_bInclude = include;
        Insert(&CSpecialCustDB::InsertEntry, e);
    }

    // Asks for the specials of item/CS for customer C1 of chain CH1 (or the
    // chain given) and group GRP1.
    static SpecialPriceData Ask(const char* item, const char* chain = "CH1 ",
                                unsigned char includeRestricted = 0) {
        SpecialPriceData request{};
        std::strcpy(request.itemNumber, item);
        std::strcpy(request.unit, "CS");
        std::strcpy(request.chainCode, chain);
        std::strcpy(request.groupCode, "GRP1    ");
        std::strcpy(request.customerNumber, "C1    ");
        request.includeRestricted = includeRestricted;
        request.specialPrice = -5;  // the host's values, untouched when nothing applies
        request.restricted = 9;
        request.dealAmount = 99;
        // Every ask is expected to succeed with 0, whether or not anything applied.
        EXPECT_EQ(pricing::CalcSpecialPriceAt(&request, kNow, nullptr), 0);
        return request;
    }
};

// The deals from the blank special (1.0) and S2 (0.5) add up to 1.5, and the BX and I2 rows are
// skipped. Asking with "i1" still matches item I1.
TEST_F(SpecialPriceTest, DealsAddUpAndTheLastPriceWins) {
    AddSpecial("", "I1", "CS", 1.0f, false);
    AddSpecial("S2", "I1", "CS", 0.5f, false);
    AddSpecial("S3", "I1", "CS", 7.0f, true);
    AddSpecial("S4", "I1", "CS", 6.0f, true, kLater, true);
    AddSpecial("", "I1", "BX", 100.0f, false);  // another unit: never considered
    AddSpecial("", "I2", "CS", 200.0f, false);  // another item
    for (const char* number : {"S2", "S3", "S4"}) AddHeader(number, true);

    // With restricted specials allowed, S4 (6.0, restricted) comes after S3 and its price and
    // restricted flag stand.
    SpecialPriceData r = Ask("i1", "CH1 ", 1);
    EXPECT_EQ(r.dealFound, 1);
    EXPECT_FLOAT_EQ(r.dealAmount, 1.5f);
    EXPECT_EQ(r.specialFound, 1);
    EXPECT_FLOAT_EQ(r.specialPrice, 6.0f);
    EXPECT_EQ(r.restricted, 1);  // the last special applied

    // Restricted specials need the request's consent: S3 prices then.
    r = Ask("I1");
    EXPECT_FLOAT_EQ(r.specialPrice, 7.0f);
    EXPECT_EQ(r.restricted, 0);
}

// Only a BX special exists, so nothing applies. dealAmount is cleared from 99 to 0, while
// specialPrice (-5) and restricted (9) keep the host's values.
TEST_F(SpecialPriceTest, NothingAppliesLeavesPriceAndReportAlone) {
    AddSpecial("", "I1", "BX", 1.0f, true);
    SpecialPriceData r = Ask("I1");
    EXPECT_EQ(r.specialFound, 0);
    EXPECT_EQ(r.dealFound, 0);
    EXPECT_FLOAT_EQ(r.dealAmount, 0.0f);
    EXPECT_FLOAT_EQ(r.specialPrice, -5.0f);
    EXPECT_EQ(r.restricted, 9);
}

// Each case has its own item and special number, so the rows cannot affect one another. All rows
// are stored before any ask.
TEST_F(SpecialPriceTest, EndAndStartTimes) {
    struct Case {
        const char* item;
        int64_t specialEnd;
        int64_t headerStart;
        int64_t headerEnd;
        bool applies;
    } cases[] = {
        {"T1", kNow, kEarlier, kLater, false},  // a special must end after now
        {"T2", kNow + 1, kEarlier, kLater, true},
        {"T3", kLater, kEarlier, kNow, true},  // a header may end at now
        {"T4", kLater, kEarlier, kNow - 1, false},
        {"T5", kLater, kNow, kLater, false},       // a header must start before now
        {"T6", kLater, kNoDate, kLater, true},     // no start: since 1970
        {"T7", kNoDate, kEarlier, kNoDate, true},  // no end: never ends
    };
    for (const Case& c : cases) {
        AddSpecial(c.item, c.item, "CS", 1.0f, false, c.specialEnd);
        AddHeader(c.item, true, c.headerStart, c.headerEnd);
    }
    for (const Case& c : cases) EXPECT_EQ(Ask(c.item).dealFound, c.applies) << c.item;
}

// A special with no end time adds its 1.0, and S2 still adds 2.0, for a total of 3.
TEST_F(SpecialPriceTest, SpecialWithoutEndTimeDoesNotHideTheOthers) {
    AddSpecial("", "I1", "CS", 1.0f, false, kNoDate);
    AddSpecial("S2", "I1", "CS", 2.0f, false, kLater);
    AddHeader("S2", true, kEarlier, kNoDate);
    EXPECT_FLOAT_EQ(Ask("I1").dealAmount, 3.0f);
}

// For a header not for all customers, any list entry for the customer, chain or group admits it.
// For an all-customers header, the customer's entry decides through its include flag, and having
// no entry admits it.
TEST_F(SpecialPriceTest, CustomerListAndAllCustomersFlag) {
    enum Entry { kNone, kCustomer, kChain, kGroup };
    struct Case {
        const char* item;  // also the special number
        bool all;
        Entry entry;
        bool include;
        const char* chain;
        bool applies;
    } cases[] = {
        {"L1", false, kCustomer, false, "CH1 ", true},  // listed: include flag not asked
        {"L2", false, kNone, false, "CH1 ", false},
        {"L3", true, kCustomer, true, "CH1 ", true},
        {"L4", true, kCustomer, false, "CH1 ", false},
        {"L5", true, kNone, false, "CH1 ", true},
        {"L6", false, kChain, false, "CH1 ", true},
        {"L7", false, kGroup, false, "    ", true},  // no chain: the group is still asked
    };
    for (const Case& c : cases) {
        AddSpecial(c.item, c.item, "CS", 1.0f, false);
        AddHeader(c.item, c.all);
        if (c.entry == kCustomer) AddEntry(c.item, "C1", "", "", c.include);
        if (c.entry == kChain) AddEntry(c.item, "", "CH1", "", c.include);
        if (c.entry == kGroup) AddEntry(c.item, "", "", "GRP1", c.include);
    }
    for (const Case& c : cases) EXPECT_EQ(Ask(c.item, c.chain).dealFound, c.applies) << c.item;

    // The customer's own entry is asked before the chain's.
    AddSpecial("L9", "L9", "CS", 1.0f, false);
    AddHeader("L9", true);
    AddEntry("L9", "C1", "", "", false);
    AddEntry("L9", "", "CH1", "", true);
    // C1's exclusion wins over the chain's inclusion because the customer's entry is asked first.
    EXPECT_EQ(Ask("L9").dealFound, 0);
}

// Without a header table a numbered special never applies. Without a list table only all-customers
// headers admit.
TEST_F(SpecialPriceTest, MissingHeaderOrListTable) {
    AddSpecial("N1", "I1", "CS", 1.0f, false);  // no SPCLHDR.DB: does not apply
    EXPECT_EQ(Ask("I1").dealFound, 0);

    // Without SPCLCST.DB a header applies exactly when it is for all customers.
    AddHeader("N1", true);
    AddSpecial("N2", "I2", "CS", 1.0f, false);
    AddHeader("N2", false);
    EXPECT_EQ(Ask("I1").dealFound, 1);
    EXPECT_EQ(Ask("I2").dealFound, 0);
}

TEST_F(SpecialPriceTest, NoSpecialsTableOrNullRequest) {
    EXPECT_EQ(Ask("I1").dealFound, 0);
    // The untimed CalcSpecialPrice refuses a null request with -1.
    EXPECT_EQ(pricing::CalcSpecialPrice(nullptr), -1);
}

}  // namespace
}  // namespace tarvel_test
