// The impact of update files: applied to a scratch copy, never to the data
// folder, with exactly the lines a changed rule prices reported, each with
// the record that changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/desk/DeskFixture.h"
#include "tools/TableCopy.h"
#include "tools/desk/BookSelection.h"
#include "tools/desk/DataFolderSwitch.h"
#include "tools/desk/TableRecords.h"

namespace tarvel_test {
namespace {

using LineKey = std::tuple<std::string, std::string, std::string>;

// The sample's line of contract BB-PATTY (chain BURG, 300110 CS, fixed 38.50)
// with the fixed price 36.00.
std::string CheaperPattyContract() {
    std::string text = TestFolder::Read(kSampleDir + "/PCONT.txt");
    size_t at = text.find("BB-PATTY");
    // rfind finds the newline before the contract; if the contract were on the first line, rfind
    // gives npos and npos + 1 wraps to 0, the start of the text.
    size_t begin = text.rfind('\n', at) + 1;
    // The length runs through the line's own newline, so the update file is one complete record
    // line.
    std::string line = text.substr(begin, text.find('\n', at) + 1 - begin);
    size_t price = line.find(" 38.50 ");
    EXPECT_NE(price, std::string::npos);
    // The update holds only this contract, with only its fixed price changed, so every other
    // PCONT.DB record stays as the sample has it.
    return line.replace(price, 7, " 36.00 ");
}

// This reads the current data folder. It returns -1 when no BB-PATTY record exists, and the last
// one read wins if there are several.
double PattyPrice() {
    double price = -1;
    desk::ForEachRecord("PCONT.DB", [&](const desk::RecordFields& r) {
        if (r.Text("m_contractNumber") == "BB-PATTY") price = r.Number("m_fixedPrice");
    });
    return price;
}

// The lines of every customer that a price contract of the item unit prices.
std::set<LineKey> LinesPricedByContract(const std::string& item, const std::string& unit) {
    // Every customer is selected, but only the one item, so the book prices that item's units for
    // the whole customer list.
    desk::BookSelection selection;
    desk::ForEachRecord("CUST.DB", [&](const desk::RecordFields& r) {
        selection.customers.push_back(r.Text("m_customerNumber"));
    });
    selection.items = {item};
    desk::BookPlan plan;
    EXPECT_EQ(desk::PlanBook(selection, &plan), "");
    std::set<LineKey> lines;
    // A line is kept when it has the requested unit, the contract flag set in its priced block,
    // and a method code other than "BT". This gives, without running impact, the set the impact
    // report must name.
    desk::PriceBook(plan, {}, [&](const desk::BookLine& line) {
        if (line.unit->unit == unit && line.priced.block.contractFlag && line.MethodCode() != "BT")
            lines.insert({line.customer, item, unit});
    });
    return lines;
}

// The keys go into a set, so row order in the report and repeated rows do not affect the
// comparison.
std::set<LineKey> ChangedLines(const nlohmann::json& report) {
    std::set<LineKey> lines;
    for (const auto& row : report["tables"]["changes"])
        lines.insert({row["customer"].get<std::string>(), row["item"].get<std::string>(),
                      row["unit"].get<std::string>()});
    return lines;
}

class ImpactTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadDataFolder(m_folder.path());
        std::filesystem::create_directory(m_scratch);
        // With temporary files directed into m_scratch, the tests can check that the impact run
        // left its scratch copy nowhere else and removed it.
        setenv("TMPDIR", m_scratch.c_str(), 1);
    }
    void TearDown() override { unsetenv("TMPDIR"); }

    TestFolder m_folder;
    std::string m_scratch = m_folder.File("scratch");
};

TEST_F(ImpactTest, AChangedContractNamesExactlyTheLinesItPrices) {
    const std::set<LineKey> priced = LinesPricedByContract("300110", "CS");
    // This pins the expected set for the sample first, so a failure below points at the impact
    // report and not at changed sample data.
    ASSERT_EQ(priced, (std::set<LineKey>{{"B00001", "300110", "CS"}, {"B00002", "300110", "CS"}}));
    const std::string update = m_folder.Write("pcont-update.txt", CheaperPattyContract());

    CommandRun run = RunDesk(m_folder, "impact", {"PCONT.DB", update}, {{"workers", "2"}});
    ASSERT_EQ(run.status, tool::kExitOk);
    EXPECT_EQ(ChangedLines(run.report), priced);
    for (const auto& row : run.report["tables"]["changes"]) {
        // All matched rows are the same contract line, so each shows 38.5 to 36: change -2.5, and
        // -2.5 / 38.5 = -0.06494, rounded to two decimals as -6.49 percent.
        EXPECT_EQ(row["priceBefore"], 38.5);
        EXPECT_EQ(row["priceAfter"], 36.0);
        EXPECT_EQ(row["change"], -2.5);
        EXPECT_EQ(row["changePercent"], -6.49);  // -2.50 / 38.50
        EXPECT_EQ(row["methodBefore"], "Price Contract");
        EXPECT_EQ(
            row["records"],
            "PCONT.DB BB-PATTY chain BURG item 300110 unit CS (changed: m_fixedPrice 38.5 -> 36)");
    }
    ASSERT_EQ(run.report["tables"]["byCustomer"].size(), 2u);
    // The product-line total is two customers times -2.5 = -5.0, since both changed lines are in
    // the same product line.
    EXPECT_EQ(run.report["tables"]["byProductLine"][0]["change"], -5.0);
    EXPECT_EQ(run.report["tables"]["records"].size(), 1u);

    // The data folder is as it was, and the scratch copy is gone.
    EXPECT_EQ(PattyPrice(), 38.5);
    EXPECT_TRUE(std::filesystem::is_empty(m_scratch));
}

TEST_F(ImpactTest, ASecondFolderIsComparedAsUpdateFilesAre) {
    const std::string other = m_folder.File("other");
    std::filesystem::create_directory(other);
    ASSERT_EQ(tool::CopyFolder(m_folder.path(), other), "");
    const std::string update = m_folder.Write("pcont-update.txt", CheaperPattyContract());
    // The update is loaded into the copy only; switching back before RunDesk makes m_folder the
    // data folder and the copy the --against side, so one contract differs between them.
    desk::UseDataFolder(other);
    EXPECT_EQ(LoadUpdateFile("PCONT.DB", update), std::vector<std::string>());
    desk::UseDataFolder(m_folder.path());

    // No update files are given; the changes come only from comparing the two folders, limited to
    // chain BURG.
    CommandRun run = RunDesk(m_folder, "impact", {}, {{"against", other}, {"chain", "BURG"}});
    ASSERT_EQ(run.status, tool::kExitOk);
    EXPECT_EQ(ChangedLines(run.report),
              (std::set<LineKey>{{"B00001", "300110", "CS"}, {"B00002", "300110", "CS"}}));
    EXPECT_EQ(run.report["tables"]["records"].size(), 1u);
}

TEST_F(ImpactTest, AnUpdateThatChangesNothingReportsNothing) {
    // The file loaded at setup is fed back unchanged, so every compared line prices the same on
    // both sides.
    std::string text = TestFolder::Read(kSampleDir + "/PCONT.txt");
    const std::string update = m_folder.Write("same.txt", text);
    CommandRun run =
        RunDesk(m_folder, "impact", {"PCONT.DB", update}, {{"customer", "B00001,D00001"}});
    ASSERT_EQ(run.status, tool::kExitOk);
    EXPECT_TRUE(run.report["tables"]["changes"].empty());
    EXPECT_TRUE(run.report["tables"]["records"].empty());
    // Facts are strings in the report, so the count is compared as text.
    EXPECT_EQ(run.report["facts"]["lines compared"], "54");
}

TEST_F(ImpactTest, BadCallsChangeNothing) {
    const std::string update = m_folder.Write("pcont-update.txt", CheaperPattyContract());
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> options;
        int status;
    } cases[] = {
        {{}, {}, tool::kExitUsage},                   // neither updates nor --against
        {{"PCONT.DB"}, {}, tool::kExitUsage},         // a table without its file
        {{"NOPE.DB", update}, {}, tool::kExitUsage},  // no such table
        {{"PCONT.DB", m_folder.File("missing.txt")}, {}, tool::kExitUsage},        // no such file
        {{"PCONT.DB", update}, {{"against", m_folder.path()}}, tool::kExitUsage},  // both
        {{"PCONT.DB", update}, {{"customer", "X99999"}}, tool::kExitProblems},  // nobody to price
    };
    // The update file is valid, so each failure comes from the arguments alone; all cases run
    // against the same data folder in turn.
    for (const Case& c : cases) {
        CommandRun run = RunDesk(m_folder, "impact", c.args, c.options);
        EXPECT_EQ(run.status, c.status) << (c.args.empty() ? "" : c.args[0]);
    }
    // After every rejected call, the data folder keeps its price and the scratch directory is
    // empty.
    EXPECT_EQ(PattyPrice(), 38.5);
    EXPECT_TRUE(std::filesystem::is_empty(m_scratch));
}

}  // namespace
}  // namespace tarvel_test
