// The generated distributors (tools/gen-data/Distributor.h): the same seed
// gives the same files; every file loads whole, without a message and
// without a line lost to a repeated key; and the order lines price as a
// distributor's do, through many methods.
#include "tools/gen-data/Distributor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "frame/UserLevel.h"
#include "store/TableRegistry.h"
#include "tarvel/tarvel.h"
#include "tests/support/TestFolder.h"
#include "tools/OrderList.h"
#include "tools/SampleFiles.h"

namespace {

// Small counts keep generation and loading quick; orderLines is checked against the parsed order
// list, so it must match the number of order lines the generator writes.
gendata::DistributorSize Tiny() {
    gendata::DistributorSize s;
    s.items = 100;
    s.unitsPerItem = 3;
    s.customers = 40;
    s.chains = 6;
    s.priceCodes = 8;
    s.matrixRows = 30;
    s.contracts = 150;
    s.purchaseContracts = 20;
    s.specials = 60;
    s.quotes = 60;
    s.deviatedCosts = 80;
    s.allowances = 80;
    s.markups = 100;
    s.histories = 1000;
    s.orderLines = 400;
    return s;
}

// The result of mkdir is ignored, so an existing folder is reused; the folder is returned so that
// Files and the loader can take Write's result directly.
std::string Write(const std::string& folder, uint64_t seed) {
    ::mkdir(folder.c_str(), 0777);
    std::string error;
    EXPECT_TRUE(gendata::WriteDistributor(Tiny(), seed, folder, error)) << error;
    return folder;
}

std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The map is keyed by file name and holds the order list beside the sample files, so a single map
// comparison checks every file at once.
std::map<std::string, std::string> Files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const tool::SampleFile& file : tool::kSampleFiles)
        files[file.file] = Text(folder + "/" + file.file);
    files[tool::kSampleOrders] = Text(folder + "/" + tool::kSampleOrders);
    return files;
}

// Seed 8 must change at least VELOCITY.txt and the orders, so the equal first pair shows the
// output follows the seed rather than a seed that is ignored.
TEST(Distributor, TheSameSeedWritesTheSameFiles) {
    tarvel_test::TestFolder folder;
    const auto first = Files(Write(folder.File("a"), 7));
    EXPECT_EQ(first, Files(Write(folder.File("b"), 7)));
    const auto other = Files(Write(folder.File("c"), 8));
    EXPECT_NE(first.at("VELOCITY.txt"), other.at("VELOCITY.txt"));
    EXPECT_NE(first.at(tool::kSampleOrders), other.at(tool::kSampleOrders));
}

TEST(Distributor, LoadsWholeAndPricesThroughManyMethods) {
    tarvel_test::TestFolder folder;
    const std::string data = Write(folder.File("generated"), 1);
    for (const tool::SampleFile& file : tool::kSampleFiles) {
        const std::string text = Text(data + "/" + file.file);
        // Each line should give one record: with rebuild passed as true, a record count below the
        // newline count means some line met a key that was already stored.
        const auto lines = static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
        ASSERT_GT(lines, 0u) << file.file;
        std::unique_ptr<CBtrieveDB> table = FindTable(file.table)->make();
        ASSERT_TRUE(
            table->OpenUpdateFile((data + "/" + file.file).c_str(), 0, tool::kSampleVersion, true))
            << file.table;
        table->RunUpdate();
        // Any message the load leaves, of whatever kind, fails the test.
        for (const CString& message : table->GetMessages())
            ADD_FAILURE() << file.table << ": " << message.str();
        EXPECT_EQ(table->GetRecordCount(), lines) << file.table << ": a key repeats";
    }

    std::vector<tool::OrderLine> orders;
    std::string error;
    ASSERT_TRUE(tool::ParseOrderList(Text(data + "/" + tool::kSampleOrders), orders, error))
        << error;
    ASSERT_EQ(orders.size(), Tiny().orderLines);
    ASSERT_TRUE(WriteUserLevel("SALESREP"));
    ReloadSystemParameters();
    int priced = 0;
    std::map<std::string, int> methods;
    for (const tool::OrderLine& o : orders) {
        // Each field is left-aligned and blank-padded or cut to its fixed width; for example,
        // customer "C7" becomes "C7" plus four blanks under "%-6.6s".
        DefaultPriceData d{};
        std::snprintf(d.customerNumber, sizeof d.customerNumber, "%-6.6s", o.customer.c_str());
        std::snprintf(d.itemNumber, sizeof d.itemNumber, "%-12.12s", o.item.c_str());
        std::snprintf(d.unit, sizeof d.unit, "%-3.3s", o.unit.c_str());
        std::snprintf(d.lastPriceCode, sizeof d.lastPriceCode, "%-4.4s", o.lastPriceCode.c_str());
        d.lastPrice = static_cast<float>(o.lastPrice);
        d.lastCost = static_cast<float>(o.lastCost);
        d.lastMarginRequest = o.lastMargin ? 1 : 0;
        d.sequencePrice = d.finalPrice = -1;
        // A line that DefaultPrice refuses is neither counted nor failed; the share check below
        // bounds how many lines may be refused.
        if (DefaultPrice(&d) != 0) continue;
        ++priced;
        // methodCode is read as exactly four characters, the width of the field.
        ++methods[gendata::PricingMethodOf(std::string_view(d.methodCode, 4))];
    }
    // About 2 % of the lines name a unit that does not exist.
    EXPECT_GE(priced, static_cast<int>(orders.size() * 95 / 100));
    std::string reached;
    // reached lists each method with its count, such as "none=3 ", so a failure shows the whole
    // spread.
    for (const auto& [method, count] : methods)
        reached += method + "=" + std::to_string(count) + " ";
    EXPECT_GE(methods.size(), 6u) << reached;
    // Lines priced by no method ("none") must stay under a tenth of the priced lines: with 390
    // priced, that allows at most 38.
    EXPECT_LT(methods["none"], priced / 10) << reached;
}

}  // namespace
