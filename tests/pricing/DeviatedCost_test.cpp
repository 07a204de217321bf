/*
 * Checks how GetDeviatedCostData and GetAllowanceData look up a customer, item and unit key in
 * DEVCOST.DB and ALLOWANCE.DB. Keys are matched whatever their case or padding. Found records fill
 * the request's fields. A missing table or record clears `found` and keeps the caller's values,
 * and a null request returns -1.
 */
#include "pricing/DeviatedCost.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tables/CAllowanceDB.h"
#include "tables/CDevCostDB.h"
#include "tests/pricing/PricingFixture.h"

namespace tarvel_test {
namespace {

// A DEVCOST.DB line of version 1026 (costs and three amounts).
std::string DevCostLine(const char* customer, const char* item, const char* unit, double i,
                        double o, double s) {
    // Fields sit at columns 0 (customer, 6 wide), 6 (item, 12 wide) and 18 (unit, 3 wide). Each
    // number then takes 10 columns plus a sign column: 21, 32, 43, 54, 65, 76. So 76 + 11 = 87,
    // plus the newline, makes 88. The fixed -2.5 amount exercises the sign column.
    return UpdateLine(88)
        .Text(0, customer)
        .Text(6, item)
        .Text(18, unit)
        .Number(21, i)
        .Number(32, o)
        .Number(43, s)
        .Number(54, 1.5)
        .Number(65, -2.5)
        .Number(76, 3.5);
}

template <class Block>
Block Request(const char* customer, const char* item, const char* unit) {
    // Value-initialised, so every field the caller does not set starts at zero.
    Block block{};
    std::strcpy(block.customerNumber, customer);
    std::strcpy(block.itemNumber, item);
    std::strcpy(block.unit, unit);
    return block;
}

class DeviatedCostTest : public PricingTest {};

TEST_F(DeviatedCostTest, FoundRecordFillsCostsAndAmounts) {
    Load<CDevCostDB>(DevCostLine("C1", "I1", "CS", 3, 2, 4));
    // Lower case and texts that end early find the blank-padded upper-case record.
    auto request = Request<DeviatedCostData>("c1", "i1", "cs");
    // A found record returns 0 and sets `found`. Costs come from i, o and s in that order, and the
    // three amounts come with `amountsFlag` set.
    EXPECT_EQ(pricing::GetDeviatedCostData(&request), 0);
    EXPECT_EQ(request.found, 1);
    EXPECT_EQ(request.costI, 3.0f);
    EXPECT_EQ(request.costO, 2.0f);
    EXPECT_EQ(request.costS, 4.0f);
    EXPECT_EQ(request.amountsFlag, 1);
    EXPECT_EQ(request.amount[0], 1.5f);
    EXPECT_EQ(request.amount[1], -2.5f);
    EXPECT_EQ(request.amount[2], 3.5f);
}

TEST_F(DeviatedCostTest, AmountsFlagClearGivesZeroAmounts) {
    CDevCost record;
    record.m_customerNumber = "C1";
    record.m_itemNumber = "I1";
    record.m_unit = "CS";
    record.m_costS = 4;
    record.m_amount[0] = record.m_amount[1] = record.m_amount[2] = 9;  // stored, not carried
    Insert(&CDevCostDB::InsertDevCost, record);
    // Keys padded with blanks to the record's widths (6, 12, 3) must match as well as short ones
    // do.
    auto request = Request<DeviatedCostData>("C1    ", "I1          ", "CS ");
    request.amount[0] = request.amount[1] = request.amount[2] = 7;
    // The record was inserted without its amounts flag. The stored 9s are not copied, and the
    // caller's 7s are overwritten with zero.
    EXPECT_EQ(pricing::GetDeviatedCostData(&request), 0);
    EXPECT_EQ(request.found, 1);
    EXPECT_EQ(request.amountsFlag, 0);
    EXPECT_EQ(request.amount[0], 0.0f);
    EXPECT_EQ(request.amount[1], 0.0f);
    EXPECT_EQ(request.amount[2], 0.0f);
}

TEST_F(DeviatedCostTest, MissingRecordOrTableLeavesTheCallersValues) {
    auto request = Request<DeviatedCostData>("C1", "I1", "CS");
    request.found = 1;
    request.amountsFlag = 1;
    request.costS = 42;
    // A missing table still returns 0. It clears `found` and `amountsFlag` but keeps the caller's
    // costs.
    EXPECT_EQ(pricing::GetDeviatedCostData(&request), 0);  // no DEVCOST.DB at all
    EXPECT_EQ(request.found, 0);
    EXPECT_EQ(request.amountsFlag, 0);
    EXPECT_EQ(request.costS, 42.0f);

    Load<CDevCostDB>(DevCostLine("C1", "I1", "BX", 3, 2, 4));  // another unit
    request.found = 1;
    EXPECT_EQ(pricing::GetDeviatedCostData(&request), 0);
    EXPECT_EQ(request.found, 0);
    EXPECT_EQ(request.costS, 42.0f);
    EXPECT_EQ(pricing::GetDeviatedCostData(nullptr), -1);
}

TEST_F(DeviatedCostTest, AllowanceFoundOrNot) {
    // Line of 33 bytes: the key in columns 0 to 20, then the amount at 21 in 10 columns plus a
    // sign column, then the newline.
    Load<CAllowanceDB>(UpdateLine(33).Text(0, "C1").Text(6, "I1").Text(18, "CS").Number(21, 0.75));
    auto found = Request<AllowanceData>("c1", "i1", "cs");
    EXPECT_EQ(pricing::GetAllowanceData(&found), 0);
    EXPECT_EQ(found.found, 1);
    EXPECT_EQ(found.amount, 0.75f);

    auto missing = Request<AllowanceData>("C2", "I1", "CS");
    missing.found = 1;
    missing.amount = 5;
    // A key with no record clears `found` and leaves `amount` as the caller set it.
    EXPECT_EQ(pricing::GetAllowanceData(&missing), 0);
    EXPECT_EQ(missing.found, 0);
    EXPECT_EQ(missing.amount, 5.0f);
}

}  // namespace
}  // namespace tarvel_test
