#include "pricing/Round.h"

#include <gtest/gtest.h>

#include "tables/CRoundDB.h"
#include "tests/pricing/PricingFixture.h"

namespace tarvel_test {
namespace {

class RoundTest : public PricingTest {
  protected:
    void SetUp() override {
        PricingTest::SetUp();
        Load<CRoundDB>(RoundLine('A', 5, true) + RoundLine('B', 5, false) +
                       RoundLine('C', 100, true) + RoundLine('D', 99, true) +
                       RoundLine('E', 10, true) + RoundLine('F', 0, true) +
                       RoundLine('G', -5, true));
    }

    static double Rounded(char code, double price) {
        CItemUnit unit;
        unit.m_roundingCode = code;
        EXPECT_EQ(pricing::Round(&unit, &price), 0);
        return price;
    }
};

struct RoundCase {
    char code;
    double price;
    double expected;
};

TEST_F(RoundTest, RoundsByTheItemUnitsRule) {
    // clang-format off
    const RoundCase cases[] = {
        {' ', 3.14159, 3.14},  // blank code: cents only
        {' ', 0.005, 0.01},    // cents half up
        {'A', 1.23, 1.25},     // 5, ceiling
        {'A', 1.25, 1.25},
        {'a', 1.23, 1.25},  // the code in any case
        {'B', 1.22, 1.20},  // 5, nearest
        {'B', 1.225, 1.25},
        {'B', 1.23, 1.25},
        {'C', 2.96, 3.00},  // 100, ceiling: the next whole unit
        {'C', 2.00, 2.00},
        {'D', 2.50, 2.99},  // 99, ceiling
        {'D', 2.00, 2.00},
        // 1.15f reads as 1.1499999761...; cut to five decimals it is 15
        // cents, which rounds up to 20, not to 1.15's neighbour below.
        {'E', static_cast<double>(1.15f), 1.20},
        {'F', 1.234, 1.23},  // increment 0: cents only
        {'G', 1.234, 1.23},  // negative increment: cents only
        {'Z', 1.236, 1.24},  // no such rule: cents only
    };
    // clang-format on
    for (const RoundCase& c : cases)
        EXPECT_DOUBLE_EQ(Rounded(c.code, c.price), c.expected) << c.code << " " << c.price;
}

TEST_F(RoundTest, WithoutTheTableRoundsToCents) {
    std::remove("ROUND.DB");
    EXPECT_DOUBLE_EQ(Rounded('A', 1.231), 1.23);
}

TEST_F(RoundTest, PricesBeyondTheIntegerRangeRoundTheSameWay) {
    EXPECT_DOUBLE_EQ(Rounded('C', 30000000.5), 30000001.0);
    EXPECT_DOUBLE_EQ(Rounded(' ', 1e12 + 0.004), 1e12);
}

TEST_F(RoundTest, NullArgumentsAreRefused) {
    double price = 1.234;
    CItemUnit unit;
    EXPECT_EQ(pricing::Round(nullptr, &price), -1);
    EXPECT_EQ(price, 1.234);
    EXPECT_EQ(pricing::Round(&unit, nullptr), -1);
}

}  // namespace
}  // namespace tarvel_test
