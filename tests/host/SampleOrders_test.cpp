// The sample data set and the pricing commands, run as a user runs them: a
// data folder made by `tarvel init --sample`, every sample order line priced
// by `tarvel orders` and compared with the price and code ORDERS.txt
// documents, and `tarvel price --explain` telling which method priced.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/support/ToolProcess.h"

namespace {

using tarvel_test::RunProgram;
using tarvel_test::TestFolder;
using tarvel_test::ToolRun;

const std::string kSample = TARVEL_SOURCE_DIR "/data/sample";

// Runs program with args in the test folder; standard output and error are
// collected in files there.
ToolRun Execute(const TestFolder& folder, const std::string& program,
                const std::vector<std::string>& args) {
    return RunProgram(program, args, folder.path(), folder.path());
}

ToolRun Tarvel(const TestFolder& folder, std::vector<std::string> args) {
    args.insert(args.begin(), {"--data", folder.path()});
    return Execute(folder, TARVEL_TOOL, args);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The string value of "name" in a one-line JSON object of string values.
std::string JsonValue(const std::string& object, const std::string& name) {
    std::string key = "\"" + name + "\":\"";
    size_t at = object.find(key);
    if (at == std::string::npos) return "<missing " + name + ">";
    at += key.size();
    return object.substr(at, object.find('"', at) - at);
}

// A data folder loaded from the sample, priced by a user of level SALESREP
// (quotes need a cost level above 0).
class SampleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ToolRun init = Tarvel(m_folder, {"init", "--sample", kSample});
        ASSERT_EQ(init.status, 0) << init.out << init.err;
        ASSERT_EQ(init.out.find("21 tables loaded"), 0u) << init.out;
        ToolRun level = Tarvel(m_folder, {"profile", "set-level", "SALESREP"});
        ASSERT_EQ(level.status, 0) << level.err;
    }

    TestFolder m_folder;
};

TEST_F(SampleTest, EveryOrderLineGetsItsDocumentedPrice) {
    std::vector<std::vector<std::string>> documented;
    for (const std::string& line : Split(TestFolder::Read(kSample + "/ORDERS.txt"), '\n')) {
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        std::vector<std::string> fields = Split(line, '|');
        ASSERT_EQ(fields.size(), 10u) << line;
        for (std::string& field : fields) field = Trim(field);
        documented.push_back(fields);
    }
    ToolRun orders = Tarvel(m_folder, {"orders", kSample + "/ORDERS.txt", "--json"});
    EXPECT_EQ(orders.status, 0) << orders.out << orders.err;
    std::vector<std::string> priced = Split(orders.out, '\n');
    ASSERT_EQ(priced.size(), documented.size() + 1) << orders.out;  // and the last line end

    std::set<std::string> methods;
    for (size_t i = 0; i < documented.size(); ++i) {
        const std::vector<std::string>& d = documented[i];
        const std::string& p = priced[i];
        SCOPED_TRACE(d[0] + " " + d[1] + " " + d[2] + ": " + d[9]);
        ASSERT_EQ(JsonValue(p, "customer") + JsonValue(p, "item"), d[0] + d[1]);
        EXPECT_NEAR(std::strtod(JsonValue(p, "price").c_str(), nullptr),
                    std::strtod(d[7].c_str(), nullptr), 0.00005);
        EXPECT_EQ(JsonValue(p, "code"), d[8]);
        std::string how = JsonValue(p, "how");
        methods.insert(how.substr(0, how.find(" (")).substr(0, how.find(',')));
    }
    // Together the lines reach every method of the walk and the quote.
    for (const char* method : {"Price Contract", "Purchase Contract", "Cost Plus", "Market Cost",
                               "Special Price", "Last Margin", "Matrix", "Custom", "Price Quote"})
        EXPECT_EQ(methods.count(method), 1u) << method;
}

TEST_F(SampleTest, ExplainNamesTheMethodThatPriced) {
    ToolRun lastMargin =
        Tarvel(m_folder, {"price", "--customer", "D00001", "--item", "100200", "--unit", "EA",
                          "--last-price", "39", "--last-cost", "26", "--last-margin", "--explain"});
    ASSERT_EQ(lastMargin.status, 0) << lastMargin.err;
    const std::string& out = lastMargin.out;
    size_t step = out.find("step 4: Last Margin\n");
    ASSERT_NE(step, std::string::npos) << out;
    EXPECT_LT(out.find("  yields 42.6000, code 'LM  '", step), out.find("final price", step));
    EXPECT_NE(out.find("reached by: Last Margin (margin of the last sale), less the allowance"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nfinalPrice       41.85\nmethodCode       LMAL\n"), std::string::npos)
        << out;

    ToolRun quote = Tarvel(m_folder, {"price", "--customer", "B00002", "--item", "100100", "--unit",
                                      "CS", "--explain", "--json"});
    ASSERT_EQ(quote.status, 0) << quote.err;
    EXPECT_EQ(JsonValue(quote.out, "finalPrice"), "25.92");
    EXPECT_EQ(JsonValue(quote.out, "sequencePrice"), "26.50");
    EXPECT_NE(JsonValue(quote.out, "explain")
                  .find("reached by: Price Quote, over Price Contract (contract BB214-TOMATO)"),
              std::string::npos)
        << quote.out;

    // Without --explain nothing of the trace is printed.
    ToolRun plain =
        Tarvel(m_folder, {"price", "--customer", "B00002", "--item", "100100", "--unit", "CS"});
    EXPECT_EQ(plain.out.find("step "), std::string::npos) << plain.out;
}

TEST_F(SampleTest, PriceReportsBadUsageAndUnknownItems) {
    EXPECT_EQ(Tarvel(m_folder, {"price", "--customer", "D00001", "--item", "100200"}).status, 2);
    EXPECT_EQ(Tarvel(m_folder,
                     {"price", "--customer", "D00001", "--item", "1234567890123", "--unit", "EA"})
                  .status,
              2);
    EXPECT_EQ(Tarvel(m_folder, {"price", "--customer", "D00001", "--item", "100200", "--unit", "EA",
                                "--last-price", "abc"})
                  .status,
              2);
    ToolRun unknown =
        Tarvel(m_folder, {"price", "--customer", "D00001", "--item", "999999", "--unit", "EA"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("no item unit 999999 EA"), std::string::npos) << unknown.err;
}

// The committed sample is exactly what gen-data writes.
TEST(SampleData, IsTheGeneratorsOutput) {
    TestFolder folder;
    ToolRun gen = Execute(folder, GEN_DATA, {"--size", "small", "--out", folder.path()});
    ASSERT_EQ(gen.status, 0) << gen.err;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSample)) {
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(folder.File(name)));
        EXPECT_EQ(TestFolder::Read(folder.File(name)), TestFolder::Read(entry.path().string()));
        ++files;
    }
    EXPECT_EQ(files, 22);  // 21 tables and the order list
}

}  // namespace
