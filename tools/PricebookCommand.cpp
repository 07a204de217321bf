// pricebook: what one customer, a list of customers or every customer of a
// chain pays for every item unit (or those chosen), priced through
// DefaultPrice as a host prices them, as CSV, JSON or an HTML report.
#include <string>

#include "tools/Commands.h"
#include "tools/ProgressBar.h"
#include "tools/desk/DeskOptions.h"
#include "tools/desk/PriceBookReport.h"
#include "tools/desk/TableRecords.h"

namespace tool {

namespace {

// Above this many lines an HTML price book leaves the pricing traces out
// unless --explain asks for them: each trace is about a kilobyte and a half.
constexpr size_t kHtmlExplainLimit = 20000;

}  // namespace

int RunPricebook(const Invocation& call) {
    desk::BookSelection selection;
    std::vector<std::string> everyCustomer;
    desk::Output output;
    desk::LastSales sales;
    int workers = 1;
    std::string error = desk::ReadSelection(call, false, &selection, &everyCustomer);
    if (error.empty()) error = desk::ReadWorkers(call, &workers);
    if (error.empty()) error = desk::ReadOutput(call, "csv", &output);
    if (!error.empty()) return UsageError(call, error);
    error = desk::ReadLastSales(call, &sales);
    if (!error.empty()) return Fail(kExitUsage, error);

    desk::BookPlan plan;
    error = desk::PlanBook(selection, &plan);
    if (!error.empty()) return Fail(kExitProblems, error);

    desk::QuietQuestions();
    desk::BookOptions options;
    options.workers = workers;
    options.lastSales = &sales;
    options.explain =
        call.Has("explain") || (output.format == "html" && plan.LineCount() <= kHtmlExplainLimit);
    desk::PriceBookReport report(plan, options.explain);
    {
        ProgressBar bar("pricing", 0, plan.LineCount());
        desk::PriceBook(
            plan, options, [&](const desk::BookLine& line) { report.Add(line); },
            [&](size_t done, size_t) { bar.Show(done); });
    }
    std::string who =
        selection.chain.empty() ? "" : "chain " + desk::KeyText(selection.chain) + ": ";
    for (size_t i = 0; i < plan.customers.size(); ++i) who += (i ? ", " : "") + plan.customers[i];
    std::string items = "every item unit";
    if (!selection.items.empty() || !selection.productLine.empty() || !selection.category.empty()) {
        items = std::to_string(plan.units.size()) + " item units of";
        if (!selection.productLine.empty())
            items += " product line " + desk::KeyText(selection.productLine);
        if (!selection.category.empty()) items += " category " + desk::KeyText(selection.category);
        if (!selection.items.empty()) items += " items " + call.Value("items");
    }
    std::vector<std::pair<std::string, std::string>> facts = {
        {"customers", who},
        {"items", items},
        {"last sales", call.Has("last-sales") ? call.Value("last-sales") : "none"},
        {"margins over", std::string("the ") + MarginBaseCost() + " cost"},
        {"explain", options.explain ? "with each line" : "left out (--explain adds it)"},
    };
    return desk::WriteReport(output, report.Finish(std::move(facts)));
}

}  // namespace tool
