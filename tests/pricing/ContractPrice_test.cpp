/*
 * Checks pricing::ContractPrice, which fills a ContractPriceData request from its contract and
 * item unit: the price, the found flag, the method code and the contract's own costs. The fixture
 * loads two price codes and one matrix row MX, and each contract is built with its own costs so
 * that the price shows which cost was taken. With method letter C and value 0 the price equals the
 * chosen cost, which lets the cost cases read the cost straight off the price. An optional
 * deviated cost stands in for the costs. A null item unit is read by the contract's item, and a
 * null contract gives -1.
 */
#include "pricing/ContractPrice.h"

#include <gtest/gtest.h>

#include <string>

#include "tables/CPriceCodeDB.h"
#include "tables/CPricingDB.h"
#include "tests/pricing/PricingFixture.h"

namespace tarvel_test {
namespace {

class ContractPriceTest : public PricingTest {
  protected:
    // Price code XY names column 1 of row MX (C 0.126), ZZ column 2 (M 100).
    void SetUp() override {
        PricingTest::SetUp();
        // Only XY and ZZ are loaded, so the contract naming QQ finds no price code.
        Load<CPriceCodeDB>(PriceCodeLine("XY", 1) + PriceCodeLine("ZZ", 2));
        CPricing row;
        row.m_matrixCode = "MX";
        row.m_methodLetter[0] = 'C';
        row.m_value[0] = 0.126f;
        row.m_methodLetter[1] = 'M';
        row.m_value[1] = 100;
        Insert(&CPricingDB::InsertPricing, row);
    }

    // A contract for I1/CS with its own costs I 1.5, O 1.25, plain 2.
    static CPriceContract Contract(char costType, char costLetter, char method, float value) {
        CPriceContract contract;
        contract.m_contractNumber = "K1";
        contract.m_itemCode = "I1";
        contract.m_unit = "CS";
        contract.m_costType = costType;
        contract.m_costLetter = costLetter;
        contract.m_methodLetter = method;
        contract.m_value = value;
        contract.m_costI = 1.5f;
        contract.m_costO = 1.25f;
        contract.m_cost = 2;
        return contract;
    }

    // Each call checks the return value against expectedResult, so the failing cases can pass -1.
    ContractPriceData Price(CPriceContract& contract, CItemUnit* unit,
                            DeviatedCostData* dev = nullptr, int expectedResult = 0) {
        ContractPriceData request{};
        request.itemUnit = unit;
        request.contract = &contract;
        // The request is zero-filled, so copying four bytes leaves methodCode ended. Seeding it
        // with junk shows that ContractPrice writes or clears the code and does not leave it as it
        // was.
        std::string("junk").copy(request.methodCode, 4);
        EXPECT_EQ(pricing::ContractPrice(Env(), &request, dev), expectedResult);
        return request;
    }
};

// Worked cases on O cost 8. A margin of 20 gives 8 / 0.8 = 10. A markup of 10 % gives 8.8. An
// amount of 1.25 gives 9.25. The fixed price overrides the method letter.
TEST_F(ContractPriceTest, PriceByMethodLetter) {
    struct Case {
        const char* name;
        CPriceContract contract;
        unsigned char found;
        float price;
        const char* code;
    };
    CPriceContract fixed = Contract('I', 'O', 'M', 20);
    fixed.m_bFixedPrice = 1;
    fixed.m_fixedPrice = 7.25f;
    CPriceContract matrix = Contract('C', 'X', ' ', 0);  // plain cost 2
    matrix.m_priceCode = "XY  ";
    CPriceContract hundred = matrix;
    hundred.m_priceCode = "ZZ";
    // A price code with no record gives found 0 and an empty code.
    CPriceContract missing = matrix;
    missing.m_priceCode = "QQ";
    // With method blank and a blank or empty price code, the contract's value is the price itself,
    // not an addition to the cost.
    CPriceContract blankCode = Contract('I', 'S', ' ', 3.5f);
    blankCode.m_priceCode = "  ";
    Case cases[] = {
        {"margin", Contract('I', 'O', 'M', 20), 1, 10.00f, "PC^ "},  // 8 / 0.8
        // 8 / 0.0001f: large and finite, no division by zero.
        {"margin 100", Contract('I', 'O', 'M', 100), 1, static_cast<float>(8 / 0.0001f), "PC^ "},
        {"markup", Contract('I', 'O', 'P', 10), 1, 8.80f, "PC% "},
        {"amount", Contract('I', 'O', 'C', 1.25f), 1, 9.25f, "PC+ "},
        {"fixed price", fixed, 1, 7.25f, "PC1 "},
        {"matrix", matrix, 1, 2.13f, "PCXY"},  // 2 + 0.126 = 2.126, to cents
        {"matrix margin 100", hundred, 1, 0.0f, "PCZZ"},
        {"matrix code missing", missing, 0, 0.0f, ""},
        {"contract value", blankCode, 1, 3.5f, "PC  "},
        {"empty price code", Contract('I', 'S', ' ', 3.5f), 1, 3.5f, "PC  "},
    };
    CItemUnit unit = Unit();
    for (Case& c : cases) {
        ContractPriceData r = Price(c.contract, &unit);
        EXPECT_EQ(r.found, c.found) << c.name;
        EXPECT_FLOAT_EQ(r.price, c.price) << c.name;
        EXPECT_STREQ(r.methodCode, c.code) << c.name;
    }
}

TEST_F(ContractPriceTest, CostByTypeAndLetter) {
    struct Case {
        char type;
        char letter;
        bool deviated;
        float cost;
    } cases[] = {
        {'C', 'O', false, 1.25f}, {'C', 'I', false, 1.5f}, {'C', 'S', false, 2},  // own costs
        {'F', 'O', false, 8},     {'F', 'S', false, 5},    {'F', 'I', false, 6},  // alternates
        {'I', 'O', false, 8},     {'I', 'I', false, 9},    {'I', 'A', false, 7},
        {'I', 'S', false, 10},    {'X', 'Q', false, 10},  // any other type and letter: S
        {'C', 'O', true, 2},      {'F', 'I', true, 3},     {'I', 'A', true, 4},  // deviated
    };
    CItemUnit unit = Unit();
    DeviatedCostData dev = Deviated();
    for (const Case& c : cases) {
        CPriceContract contract = Contract(c.type, c.letter, 'C', 0);  // price = cost
        ContractPriceData r = Price(contract, &unit, c.deviated ? &dev : nullptr);
        EXPECT_FLOAT_EQ(r.price, c.cost) << c.type << c.letter << c.deviated;
    }
    Param()->m_bAddFreight = true;
    CPriceContract contract = Contract('I', 'I', 'C', 0);
    EXPECT_FLOAT_EQ(Price(contract, &unit).price, 10);  // I cost + freight
}

TEST_F(ContractPriceTest, OwnCostsReportedEvenWhenADeviatedCostPrices) {
    CItemUnit unit = Unit();
    DeviatedCostData dev = Deviated();
    CPriceContract own = Contract('C', 'O', 'C', 1);
    ContractPriceData r = Price(own, &unit, &dev);
    EXPECT_FLOAT_EQ(r.price, 3);  // deviated O cost 2 + 1
    EXPECT_EQ(r.ownCosts, 1);
    EXPECT_FLOAT_EQ(r.cost, 2);
    EXPECT_FLOAT_EQ(r.costO, 1.25f);
    EXPECT_FLOAT_EQ(r.costI, 1.5f);

    CPriceContract plain = Contract('I', 'O', 'C', 1);
    r = Price(plain, &unit);
    EXPECT_EQ(r.ownCosts, 0);
    EXPECT_FLOAT_EQ(r.cost, 0);
}

TEST_F(ContractPriceTest, ItemUnitReadByTheContractsItemWhenNotGiven) {
    CPriceContract contract = Contract('I', 'S', 'C', 1);
    // No item unit table yet, so the lookup fails with -1, found 0 and the code cleared.
    ContractPriceData r = Price(contract, nullptr, nullptr, -1);  // no ITEMUNIT.DB
    EXPECT_EQ(r.found, 0);
    EXPECT_STREQ(r.methodCode, "");

    Insert(&CItemUnitDB::InsertItemUnit, Unit());
    r = Price(contract, nullptr);
    // S cost 10 read from the inserted unit, plus the contract's amount 1.
    EXPECT_FLOAT_EQ(r.price, 11);

    ContractPriceData noContract{};
    EXPECT_EQ(pricing::ContractPrice(Env(), &noContract, nullptr), -1);
}

}  // namespace
}  // namespace tarvel_test
