// The three forms of a report: CSV fields quoted where they must be, JSON
// numbers as numbers and data-file text as valid UTF-8, and an HTML page
// that keeps every text of the data inert.
#include "tools/desk/ReportWriters.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace desk {
namespace {

Report Fixture() {
    Report report;
    report.kind = "pricebook";
    report.title = "Price book";
    report.facts = {{"customers", "D00001"}};
    Table table{"lines",
                "Lines",
                {{"item", "Item"}, {"description", "Description"}, {"price", "Price", true}}};
    table.rows = {
        {"100100", "TOMATOES, DICED \"#10\"", Cell::Amount(25.75)},
        {"100110", "CAF\xC9 NOIR", Cell::Amount(3.14159)},  // Latin-1 É
        {"100120", "</script><script>alert(1)</script>",
         Cell::Number(-4.756, 2)},  // text from a data file
    };
    table.details = {"step 1\nstep 2", "", "x"};
    report.tables.push_back(table);
    report.charts.push_back({"Mix", "doughnut", {"Matrix"}, {{"lines", {3}}}, "lines"});
    return report;
}

TEST(ReportWriters, CsvQuotesWhatMustBeQuoted) {
    EXPECT_EQ(WriteCsv(Fixture()),
              "item,description,price,explain\r\n"
              "100100,\"TOMATOES, DICED \"\"#10\"\"\",25.75,\"step 1\nstep 2\"\r\n"
              "100110,CAF\xC9 NOIR,3.1416,\r\n"
              "100120,</script><script>alert(1)</script>,-4.76,x\r\n");
}

TEST(ReportWriters, JsonHasNumbersAndValidText) {
    nlohmann::json doc = nlohmann::json::parse(WriteJson(Fixture()));
    EXPECT_EQ(doc["report"], "pricebook");
    EXPECT_EQ(doc["facts"]["customers"], "D00001");
    const auto& rows = doc["tables"]["lines"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["price"], 25.75);
    EXPECT_EQ(rows[1]["price"], 3.1416);  // the amount as shown, not the float's digits
    EXPECT_EQ(rows[1]["description"], "CAF\xC3\x89 NOIR");
    EXPECT_EQ(rows[2]["price"], -4.76);
    EXPECT_EQ(rows[0]["explain"], "step 1\nstep 2");
    EXPECT_EQ(doc["charts"][0]["labels"][0], "Matrix");
}

TEST(ReportWriters, HtmlKeepsDataInertAndCarriesTheChartLibrary) {
    const std::string page = WriteHtml(Fixture(), "/* chart library */ var Chart = {};");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("/* chart library */"), std::string::npos);
    EXPECT_NE(page.find("@media print"), std::string::npos);
    // The only </script> tags are the page's own closing ones.
    size_t closing = 0;
    for (size_t at = page.find("</script>"); at != std::string::npos;
         at = page.find("</script>", at + 1))
        ++closing;
    EXPECT_EQ(closing, 4u);
    EXPECT_NE(page.find("<\\/script><script>alert(1)<\\/script>"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos) << "nothing is loaded from outside";
}

}  // namespace
}  // namespace desk
