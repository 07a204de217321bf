// The price book: the lines a selection chooses, priced line by line as
// DefaultPrice prices them, by one or several workers, in a stable order.
#include "tools/desk/PriceBook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tests/desk/DeskFixture.h"
#include "tools/OrderList.h"
#include "tools/desk/BookSelection.h"
#include "tools/desk/OrderedWork.h"
#include "tools/desk/TableRecords.h"
#include "tools/gen-data/Distributor.h"

namespace tarvel_test {
namespace {

// The block of one DefaultPrice call made here, as a host makes it.
DefaultPriceData Direct(const std::string& customer, const desk::UnitFacts& unit,
                        const desk::LastSale& sale) {
    // The block starts zeroed and is filled as a host would fill it; memcmp later compares the
    // whole block, so the book must leave every byte the same way.
    DefaultPriceData d{};
    // The text fields are left-justified and space-padded to a fixed width; a longer value is cut
    // to fit the buffer and its terminator.
    std::snprintf(d.customerNumber, sizeof d.customerNumber, "%-6s", customer.c_str());
    std::snprintf(d.itemNumber, sizeof d.itemNumber, "%-12s", unit.item.c_str());
    std::snprintf(d.unit, sizeof d.unit, "%-3s", unit.unit.c_str());
    std::snprintf(d.lastPriceCode, sizeof d.lastPriceCode, "%-4s", sale.priceCode.c_str());
    d.lastPrice = sale.price;
    d.lastCost = sale.cost;
    // The flag is stored as 1 or 0.
    d.lastMarginRequest = sale.lastMargin ? 1 : 0;
    // Both prices start at -1 before the call, matching the block the book prices.
    d.sequencePrice = -1;
    d.finalPrice = -1;
    // DefaultPrice must return 0 for every line checked here.
    EXPECT_EQ(DefaultPrice(&d), 0);
    return d;
}

// Prices the plan with the given workers and checks every line, byte for
// byte, against a DefaultPrice call of its own; the number of lines seen.
size_t ExpectAsDefaultPrice(const desk::BookPlan& plan, int workers, const desk::LastSales* sales) {
    desk::BookOptions options;
    options.workers = workers;
    options.lastSales = sales;
    std::vector<desk::BookLine> lines;
    // The callback only collects lines; order and content are checked afterwards, on this thread.
    desk::PriceBook(plan, options, [&](const desk::BookLine& line) { lines.push_back(line); });
    EXPECT_EQ(lines.size(), plan.LineCount());
    for (size_t i = 0; i < lines.size(); ++i) {
        const desk::BookLine& line = lines[i];
        // Whatever the number of workers, the i-th delivered line must carry index i, so parallel
        // pricing may not reorder delivery.
        EXPECT_EQ(line.index, i) << "lines come in plan order";
        EXPECT_EQ(line.customer, plan.CustomerOf(i));
        DefaultPriceData direct = Direct(line.customer, *line.unit, line.lastSale);
        // The book's block must equal, byte for byte, a fresh DefaultPrice call made with the same
        // customer, unit and last sale. The message shows both prices when they differ.
        EXPECT_EQ(std::memcmp(&direct, &line.priced.block, sizeof direct), 0)
            << line.customer << " " << line.unit->item << " " << line.unit->unit << ": book "
            << line.Price() << " " << line.MethodCode() << ", DefaultPrice " << direct.finalPrice;
    }
    return lines.size();
}

desk::LastSales SampleLastSales() {
    std::vector<tool::OrderLine> orders;
    std::string error;
    // A parse failure is recorded but does not stop the test, which then continues with whatever
    // order lines were read.
    EXPECT_TRUE(tool::ParseOrderList(TestFolder::Read(kSampleDir + "/ORDERS.txt"), orders, error))
        << error;
    desk::LastSales sales;
    for (const tool::OrderLine& o : orders)
        sales[{o.customer, o.item, o.unit}] = {static_cast<float>(o.lastPrice),
                                               static_cast<float>(o.lastCost), o.lastPriceCode,
                                               o.lastMargin};
    return sales;
}

// Every customer number of the current data folder.
std::vector<std::string> AllCustomers() {
    std::vector<std::string> numbers;
    // Numbers come back in the order ForEachRecord reads CUST.DB.
    desk::ForEachRecord("CUST.DB", [&](const desk::RecordFields& r) {
        numbers.push_back(r.Text("m_customerNumber"));
    });
    return numbers;
}

// The parameter is the number of workers, run with 1, 2 and 4.
class PriceBookTest : public ::testing::TestWithParam<int> {
  protected:
    TestFolder m_folder;
};

TEST_P(PriceBookTest, EverySampleLineIsWhatDefaultPriceGives) {
    // The data folder is loaded inside each test because the generated-distributor test loads a
    // different source into another folder.
    LoadDataFolder(m_folder.path());
    desk::BookSelection all;
    all.customers = AllCustomers();
    desk::BookPlan plan;
    ASSERT_EQ(desk::PlanBook(all, &plan), "");
    // 10 customers times 27 item units gives the 270 lines checked below, so every customer is
    // planned with every selected unit.
    ASSERT_EQ(plan.customers.size(), 10u);
    ASSERT_EQ(plan.units.size(), 27u);
    const desk::LastSales sales = SampleLastSales();
    EXPECT_EQ(ExpectAsDefaultPrice(plan, GetParam(), &sales), 270u);
}

TEST_P(PriceBookTest, AGeneratedDistributorsBookIsWhatDefaultPriceGives) {
    gendata::DistributorSize size{60, 3, 12, 3, 5, 20, 80, 10, 20, 30, 40, 40, 40, 200, 50};
    const std::string source = m_folder.File("generated");
    std::string error;
    std::filesystem::create_directory(source);
    // The generated files go to their own folder and are then loaded into a separate data folder,
    // as with the sample.
    ASSERT_TRUE(gendata::WriteDistributor(size, 3, source, error)) << error;
    const std::string data = m_folder.File("data");
    std::filesystem::create_directory(data);
    LoadDataFolder(data, source);

    const std::vector<std::string> customers = AllCustomers();
    ASSERT_EQ(customers.size(), 12u);
    desk::BookSelection two;
    // Customer 5 is listed before customer 0, so the check below shows the plan keeps the order
    // given, not the order of CUST.DB.
    two.customers = {customers[5], customers[0]};
    desk::BookPlan plan;
    ASSERT_EQ(desk::PlanBook(two, &plan), "");
    EXPECT_EQ(plan.customers, (std::vector<std::string>{customers[5], customers[0]}));
    // 2 customers times 180 units gives 360 lines. No last sales are passed, so each line is
    // priced and checked with the book's own empty last sale.
    EXPECT_EQ(plan.units.size(), 180u);
    EXPECT_EQ(ExpectAsDefaultPrice(plan, GetParam(), nullptr), 360u);
}

INSTANTIATE_TEST_SUITE_P(Workers, PriceBookTest, ::testing::Values(1, 2, 4));

}  // namespace
}  // namespace tarvel_test

namespace tarvel_test {
namespace {

class BookSelectionTest : public ::testing::Test {
  protected:
    void SetUp() override { LoadDataFolder(m_folder.path()); }

    // The plan of selection as "customers | item/unit item/unit ...", or the error.
    static std::string Plan(const desk::BookSelection& selection) {
        desk::BookPlan plan;
        std::string error = desk::PlanBook(selection, &plan);
        if (!error.empty()) return "error: " + error;
        std::string text;
        // Each customer is followed by a space, then "|", then " item/unit" for each unit, e.g.
        // "B00001 B00002 | 100100/CS 100100/EA".
        for (const std::string& c : plan.customers) text += c + " ";
        text += "|";
        for (const desk::UnitFacts& u : plan.units) text += " " + u.item + "/" + u.unit;
        return text;
    }

    TestFolder m_folder;
};

TEST_F(BookSelectionTest, ChoosesCustomersAndItemUnits) {
    struct Case {
        const char* what;
        desk::BookSelection selection;
        const char* plan;
    };
    // Selections are, in order: the customer list, chain, item list, product line and category.
    // Keys may be in any case, as "burg" and "b00002" show.
    const Case cases[] = {
        {"a chain's customers, by number; keys in any case",
         {{}, "burg", {"100100"}, "", ""},
         "B00001 B00002 | 100100/CS 100100/EA"},
        {"a list keeps its order and drops a repeat",
         {{"D00001", "b00002", "D00001"}, "", {"200100"}, "", ""},
         "D00001 B00002 | 200100/CS 200100/EA"},
        {"a product line and a category narrow together",
         {{"D00001"}, "", {}, "gr", "SPICE"},
         "D00001 | 100200/EA 100210/EA"},
        {"an item list meets the product line",
         {{"D00001"}, "", {"100100", "200100"}, "DY", ""},
         "D00001 | 200100/CS 200100/EA"},
        {"unknown customer", {{"D00001", "X99999"}, "", {}, "", ""}, "error: no customer X99999"},
        {"chain without customers", {{}, "NONE", {}, "", ""}, "error: no customer of chain NONE"},
        {"unknown item",
         {{"D00001"}, "", {"100100", "999999"}, "", ""},
         "error: no item unit of item 999999"},
        {"nothing left", {{"D00001"}, "", {}, "ZZ", ""}, "error: no item unit is selected"},
        {"no customer", {{}, "", {}, "", ""}, "error: no customer given"},
    };
    for (const Case& c : cases) EXPECT_EQ(Plan(c.selection), c.plan) << c.what;
}

TEST_F(BookSelectionTest, MarginsAndTheValidationQuestionFollowTheCosts) {
    desk::BookSelection selection{{"D00001"}, "", {"200110", "100110"}, "", ""};
    desk::BookPlan plan;
    ASSERT_EQ(desk::PlanBook(selection, &plan), "");
    std::vector<desk::BookLine> lines;
    desk::PriceBook(plan, {}, [&](const desk::BookLine& line) { lines.push_back(line); });
    // Item 100110 arrives first although 200110 was listed first, so the plan's unit order does
    // not follow the order of the item list.
    ASSERT_EQ(lines.size(), 2u);
    // 100110 CS: matrix price 26.90 over S cost 21: margin (26.90 - 21) / 26.90 = 21.93 %.
    EXPECT_EQ(lines[0].unit->item, "100110");
    EXPECT_NEAR(lines[0].margin, 21.93, 0.01);
    EXPECT_FALSE(lines[0].questioned);
    EXPECT_EQ(desk::MethodName(lines[0], plan), "Matrix");
    // 200110 CS: the quote 31.50 lies below the S cost 33: margin -4.76 %, and questioned.
    EXPECT_NEAR(lines[1].Price(), 31.5, 1e-4);
    // (31.50 - 33) / 31.50 = -0.0476, so the margin is -4.76; a price under cost makes the line
    // questioned.
    EXPECT_NEAR(lines[1].margin, -4.76, 0.01);
    EXPECT_TRUE(lines[1].questioned);
    EXPECT_EQ(desk::MethodName(lines[1], plan), "Quote");
}

TEST(OrderedWork, DeliversInOrderAndPassesAFailureOnAfterStopping) {
    for (int workers : {1, 3, 8}) {
        std::vector<size_t> seen;
        // The value i * 3 is made by the workers, and each (index, value) pair must reach the
        // delivery callback in index order, for every worker count.
        desk::RunInOrder<size_t>(
            2000, workers, [](size_t i) { return i * 3; },
            [&](size_t i, size_t& value) {
                EXPECT_EQ(value, i * 3);
                seen.push_back(i);
            });
        ASSERT_EQ(seen.size(), 2000u);
        for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i) << workers << " workers";

        size_t delivered = 0;
        // A throw while making item 1234 comes out of RunInOrder after the work stops. Only items
        // before it may have been delivered, so at most 1234 deliveries (indices 0 to 1233).
        EXPECT_THROW(desk::RunInOrder<int>(
                         5000, workers,
                         [](size_t i) {
                             if (i == 1234) throw std::runtime_error("line 1234");
                             return 0;
                         },
                         [&](size_t, int&) { ++delivered; }),
                     std::runtime_error);
        EXPECT_LE(delivered, 1234u);
        // A throw from the delivery callback also propagates out of RunInOrder, here at index 10.
        EXPECT_THROW(desk::RunInOrder<int>(
                         5000, workers, [](size_t) { return 0; },
                         [](size_t i, int&) {
                             if (i == 10) throw std::logic_error("delivery");
                         }),
                     std::logic_error);
    }
}

}  // namespace
}  // namespace tarvel_test
