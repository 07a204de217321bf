// A host program: it includes only <tarvel/tarvel.h>, is built as C++17 and
// links only libtarvel.so. It runs in an empty data folder (no CONTROL.DB, no
// profile, no user interface: run_isolated.sh) and calls every export, each
// of which must give its neutral answer or its flag's default.
#include <gtest/gtest.h>
#include <tarvel/tarvel.h>

#include <algorithm>
#include <cstring>

namespace {

// A request text: blank-padded to its width, zero-terminated.
template <size_t N>
void Put(char (&field)[N], const char* text) {
    std::memset(field, ' ', N - 1);
    std::memcpy(field, text, std::min(std::strlen(text), N - 1));
    field[N - 1] = '\0';
}

// The default of each flag export before any control table exists.
void ExpectDefaultFlags() {
    EXPECT_EQ(CostLevel(), 0);
    EXPECT_EQ(AllowContractEdit(), 0);
    EXPECT_EQ(NoSpecialOrderItems(), 0);
    EXPECT_EQ(MarginBaseCost(), 'S');
    EXPECT_EQ(EnableInventory(), 0);
    EXPECT_EQ(EnableQuote(), 0);
    EXPECT_EQ(EnableMenuCosting(), 0);
    EXPECT_EQ(EditQuote(), 0);
    EXPECT_EQ(UseTaxClass(), 0);
    EXPECT_EQ(SubtractAllowance(), 0);
    EXPECT_EQ(DisplayDealCost(), 0);
}

TEST(HostProgram, FlagExportsGiveTheirDefaultsBeforeAndAfterAReload) {
    ExpectDefaultFlags();
    ReloadSystemParameters();
    ExpectDefaultFlags();
}

TEST(HostProgram, SharedRecordsAndTextsLiveInTheHeader) {
    CString text("abc");
    text += "def";
    text.MakeUpper();
    EXPECT_STREQ(static_cast<const char*>(text), "ABCDEF");
    EXPECT_EQ(text.Find('D'), 3);

    CItemUnit unit;
    unit.m_itemNumber = "100200";
    CItemUnit copy = unit;
    EXPECT_TRUE(copy.m_itemNumber == "100200");
    CPriceContract contract;
    contract.m_startDate = 0;
    EXPECT_EQ(contract.StartDate(), 0);
    CManualPrice quote;
    quote.m_quoteNumber = "Q1";
    EXPECT_EQ(quote.m_quoteNumber.GetLength(), 2);
}

TEST(HostProgram, LookupsFindNothingInAnEmptyDataFolder) {
    DeviatedCostData dev{};
    Put(dev.customerNumber, "C00001");
    Put(dev.itemNumber, "100200");
    Put(dev.unit, "CS");
    dev.found = 1;
    dev.amountsFlag = 1;
    EXPECT_EQ(GetDeviatedCostData(&dev), 0);
    EXPECT_EQ(dev.found, 0);

    AllowanceData allowance{};
    Put(allowance.customerNumber, "C00001");
    Put(allowance.itemNumber, "100200");
    Put(allowance.unit, "CS");
    allowance.found = 1;
    EXPECT_EQ(GetAllowanceData(&allowance), 0);
    EXPECT_EQ(allowance.found, 0);
}

TEST(HostProgram, PricingMethodsPassWithNothingToPriceFrom) {
    CItemUnit unit;
    unit.m_itemNumber = "100200";
    unit.m_unit = "CS";
    unit.m_salesCost = 10.0f;
    DeviatedCostData dev{};

    MatrixPriceData matrix{};
    Put(matrix.itemNumber, "100200");
    Put(matrix.unit, "CS");
    Put(matrix.priceCode, "A");
    matrix.itemUnit = &unit;
    EXPECT_EQ(MatrixPrice(&matrix, &dev), 0);
    EXPECT_EQ(matrix.found, 0);

    CPriceContract contract;
    contract.m_itemCode = "100200";
    contract.m_unit = "CS";
    ContractPriceData contractRequest{};
    contractRequest.itemUnit = &unit;
    contractRequest.contract = &contract;
    EXPECT_EQ(ContractPrice(&contractRequest, &dev), 0);

    SpecialPriceData special{};
    Put(special.itemNumber, "100200");
    Put(special.unit, "CS");
    Put(special.customerNumber, "C00001");
    special.specialFound = 1;
    special.dealFound = 1;
    EXPECT_EQ(CalcSpecialPrice(&special), 0);
    EXPECT_EQ(special.specialFound, 0);
    EXPECT_EQ(special.dealFound, 0);

    WhsMarkupPriceData markup{};
    Put(markup.itemNumber, "100200");
    Put(markup.unit, "CS");
    Put(markup.customerNumber, "C00001");
    markup.itemUnit = &unit;
    EXPECT_EQ(WhsMarkupPrice(&markup, &dev), 0);
    EXPECT_EQ(markup.found, 0);

    // Without a quote table there is no quote: a failure (-1) or a pass, never a price.
    QuotePriceData quote{};
    Put(quote.itemNumber, "100200");
    Put(quote.unit, "CS");
    Put(quote.customerNumber, "C00001");
    quote.itemUnit = &unit;
    quote.devCost = &dev;
    quote.price = -1.0f;
    int quoteResult = QuotePrice(&quote);
    EXPECT_TRUE(quoteResult == 0 || quoteResult == -1) << quoteResult;
    EXPECT_EQ(quote.price, -1.0f);

    // A price already in cents stays as it is without a rounding rule.
    double price = 12.5;
    EXPECT_EQ(Round(&unit, &price), 0);
    EXPECT_DOUBLE_EQ(price, 12.5);
}

TEST(HostProgram, DefaultPriceRunsForASuppliedItemUnit) {
    CItemUnit unit;
    unit.m_itemNumber = "100200";
    unit.m_unit = "CS";
    DefaultPriceData request{};
    Put(request.itemNumber, "100200");
    Put(request.unit, "CS");
    Put(request.customerNumber, "C00001");
    Put(request.lastPriceCode, "");
    request.finalPrice = -1.0f;
    request.sequencePrice = -1.0f;
    request.itemUnit = &unit;
    EXPECT_EQ(DefaultPrice(&request), 0);
    EXPECT_EQ(request.contractFlag, 0);
    EXPECT_EQ(request.specialFlag, 0);
    EXPECT_EQ(request.allowanceFlag, 0);
}

TEST(HostProgram, ValidatePriceAcceptsAPriceWithinTheMargins) {
    // Cost 10, price 12: a margin of 16.7% lies between the defaults 0 and 50.
    float price = 12.0f;
    EXPECT_EQ(ValidatePrice(nullptr, &price, 10.0f, 10.0f, 10.0f, 0, 1, 0.0f, 0.0f), 1);
    EXPECT_EQ(price, 12.0f);
}

TEST(HostProgram, DialogsEndAsCancelWithoutAPerson) {
    ChangePriceData change{};
    Put(change.customerNumber, "C00001");
    Put(change.itemNumber, "100200");
    Put(change.unit, "CS");
    change.price = 12.0f;
    EXPECT_EQ(ChangePrice(&change, nullptr), 2);

    double value = 7.0;
    EXPECT_EQ(DisplayCalculator(&value, nullptr), 2);
    EXPECT_EQ(value, 7.0);
}

TEST(HostProgram, MessageLoopHooksHandleNothing) {
    MSG message{};
    EXPECT_EQ(FilterDllMsg(&message), 0);
    ProcessDllIdle();
}

}  // namespace
