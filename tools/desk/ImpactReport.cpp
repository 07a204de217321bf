/*
 * Compares the outcome of each line of a book plan before and after a change of pricing data and
 * turns the differences into an impact report. LineOutcome::Of condenses a priced BookLine, and
 * Differ decides whether two outcomes count as a change. ScopeOf gives a line's keys so that
 * Reaches can tell which changed records could touch it. JoinPlans merges two plans into one, and
 * MakeImpactReport expects before and after to hold one outcome per line of its plan, in that
 * plan's line order.
 */
#include "tools/desk/ImpactReport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tools/LinePricing.h"

namespace desk {

namespace {

// Running totals for one customer or product line. before adds only lines priced both times, so
// the percent compares like with like.
struct Sum {
    double lines = 0;
    double amount = 0;
    double before = 0;  // the prices before of the changed lines, for the percent
};

// Blank rather than dividing by zero; for example an amount of 1.5 on a before of 30 gives 5.00.
Cell PercentCell(double amount, double before) {
    if (before == 0) return Cell("");
    return Cell::Number(amount / before * 100, 2);
}

// The changed records that can reach a line, most specific first, as text.
std::string Reasons(const std::vector<const RecordChange*>& reaching) {
    std::string text;
    for (const RecordChange* change : reaching) {
        text +=
            (text.empty() ? "" : "; ") + change->table + " " + change->name + " (" + change->kind;
        if (!change->details.empty()) text += ": " + change->details;
        text += ")";
    }
    return text.empty() ? "no changed record reaches it" : text;
}

// what names both the key column and its heading: "customer" gives Customer, anything else gives
// Product line. Rows follow the map, so they come in name order.
Table SumTable(const std::string& key, const std::string& title, const std::string& what,
               const std::map<std::string, Sum>& sums) {
    Table table{key,
                title,
                {{what, what == "customer" ? "Customer" : "Product line"},
                 {"lines", "Lines changed", true},
                 {"change", "Change", true},
                 {"changePercent", "Change %", true}}};
    for (const auto& [name, sum] : sums)
        table.rows.push_back({name, Cell::Number(sum.lines, 0), Cell::Amount(sum.amount),
                              PercentCell(sum.amount, sum.before)});
    return table;
}

// Each bar is the amount rounded to cents; for example 12.3456 becomes 12.35.
Chart SumChart(const std::string& title, const std::map<std::string, Sum>& sums) {
    Chart chart{title, "bar", {}, {{"change", {}}}, "amount"};
    for (const auto& [name, sum] : sums) {
        chart.labels.push_back(name);
        chart.series[0].values.push_back(std::round(sum.amount * 100) / 100);
    }
    return chart;
}

}  // namespace

// An unpriced line (status not 0) keeps its status but gets price 0 and an empty code, so Differ
// tells two failing lines apart only by status.
LineOutcome LineOutcome::Of(const BookLine& line, const BookPlan& plan) {
    return {line.priced.status, line.priced.status == 0 ? line.Price() : 0,
            line.priced.status == 0 ? line.MethodCode() : "", MethodName(line, plan)};
}

// The method name is not compared. A price counts as changed only past 0.00005, so 1.23451 against
// 1.23455 is no change, while 1.2345 against 1.2347 is.
bool Differ(const LineOutcome& before, const LineOutcome& after) {
    return before.status != after.status || before.code != after.code ||
           std::fabs(before.price - after.price) > 0.00005;
}

// Chain, group and price code are set only when the customer has facts in the plan; otherwise
// those keys are absent from values.
LineScope ScopeOf(const BookPlan& plan, size_t i) {
    LineScope scope;
    const std::string& customer = plan.CustomerOf(i);
    const UnitFacts& unit = plan.UnitOf(i);
    scope.values = {{"customer", customer},      {"item", unit.item},
                    {"unit", unit.unit},         {"productLine", unit.productLine},
                    {"category", unit.category}, {"matrixCode", unit.matrixCode}};
    auto facts = plan.customerFacts.find(customer);
    if (facts != plan.customerFacts.end()) {
        scope.values["chain"] = facts->second.chain;
        scope.values["group"] = facts->second.group;
        scope.values["priceCode"] = facts->second.priceCode;
    }
    return scope;
}

// Customers keep a's order, and those of b's customers not in a follow in b's order; for a shared
// customer b's facts replace a's. Units are the union by item and unit, taking b's facts on a tie,
// and come out in item-then-unit order from the map. Line indices of the joined plan need not
// match those of a or b.
BookPlan JoinPlans(const BookPlan& a, const BookPlan& b) {
    BookPlan joined;
    joined.customers = a.customers;
    joined.customerFacts = a.customerFacts;
    for (const std::string& customer : b.customers) {
        if (!joined.customerFacts.count(customer)) joined.customers.push_back(customer);
        joined.customerFacts[customer] = b.customerFacts.at(customer);
    }
    std::map<std::pair<std::string, std::string>, UnitFacts> units;
    for (const UnitFacts& unit : a.units) units[{unit.item, unit.unit}] = unit;
    for (const UnitFacts& unit : b.units) units[{unit.item, unit.unit}] = unit;
    for (auto& [key, unit] : units) joined.units.push_back(std::move(unit));
    return joined;
}

// before and after must each hold LineCount() outcomes in plan's line order, and only the lines
// Differ flags become rows.
Report MakeImpactReport(const BookPlan& plan, const std::vector<LineOutcome>& before,
                        const std::vector<LineOutcome>& after,
                        const std::vector<RecordChange>& changes,
                        std::vector<std::pair<std::string, std::string>> facts,
                        const std::vector<std::string>& messages) {
    Table lines{"changes",
                "Lines whose price or method changes",
                {{"customer", "Customer"},
                 {"item", "Item"},
                 {"unit", "Unit"},
                 {"productLine", "Product line"},
                 {"priceBefore", "Price before", true},
                 {"priceAfter", "Price after", true},
                 {"change", "Change", true},
                 {"changePercent", "Change %", true},
                 {"codeBefore", "Code before"},
                 {"codeAfter", "Code after"},
                 {"methodBefore", "Method before"},
                 {"methodAfter", "Method after"},
                 {"records", "Records that changed", false, true}}};
    std::map<std::string, Sum> byCustomer, byProductLine;
    std::map<std::string, double> moves;
    std::map<const RecordChange*, double> linesOf;
    double total = 0;
    for (size_t i = 0; i < plan.LineCount(); ++i) {
        const LineOutcome& b = before[i];
        const LineOutcome& a = after[i];
        if (!Differ(b, a)) continue;
        const UnitFacts& unit = plan.UnitOf(i);
        const std::string& customer = plan.CustomerOf(i);
        // A line priced on one side only shows "-" for the missing price and no change or percent,
        // and it adds 0 to the totals while still counting as a changed line.
        const bool bothPriced = b.status == 0 && a.status == 0;
        const double amount = bothPriced ? a.price - b.price : 0;

        LineScope scope = ScopeOf(plan, i);
        std::vector<const RecordChange*> reaching;
        for (const RecordChange& change : changes)
            if (Reaches(change, scope)) reaching.push_back(&change);
        // Stable, so records of equal specificity keep the order of changes.
        std::stable_sort(reaching.begin(), reaching.end(),
                         [](const RecordChange* x, const RecordChange* y) {
                             return Specificity(*x) > Specificity(*y);
                         });
        // A record is counted once for each changed line it reaches, not only when it is the most
        // specific one.
        for (const RecordChange* change : reaching) linesOf[change] += 1;

        lines.rows.push_back({customer, unit.item, unit.unit, unit.productLine,
                              b.status == 0 ? Cell::Amount(b.price) : Cell("-"),
                              a.status == 0 ? Cell::Amount(a.price) : Cell("-"),
                              bothPriced ? Cell::Amount(amount) : Cell(""),
                              bothPriced ? PercentCell(amount, b.price) : Cell(""), b.code, a.code,
                              b.method, a.method, Reasons(reaching)});
        // One pass updates both maps, and a unit without a product line is summed under (none).
        for (auto* sums : {&byCustomer, &byProductLine}) {
            Sum& sum = (*sums)[sums == &byCustomer
                                   ? customer
                                   : (unit.productLine.empty() ? "(none)" : unit.productLine)];
            sum.lines += 1;
            sum.amount += amount;
            if (bothPriced) sum.before += b.price;
        }
        total += amount;
        // The label is "B -> A" for a move between methods, or "B (price only)" when the method
        // name is the same on both sides.
        moves[b.method == a.method ? b.method + " (price only)" : b.method + " -> " + a.method] +=
            1;
    }

    Table records{"records",
                  "Records that changed",
                  {{"table", "Table"},
                   {"kind", "Change"},
                   {"record", "Record"},
                   {"details", "What changed", false, true},
                   {"lines", "Changed lines it reaches", true}}};
    for (const RecordChange& change : changes)
        records.rows.push_back({change.table, change.kind, change.name, change.details,
                                Cell::Number(linesOf.count(&change) ? linesOf[&change] : 0, 0)});

    Report report;
    report.kind = "impact";
    report.title = "Impact of a change of pricing data";
    report.facts = std::move(facts);
    report.facts.emplace_back("lines compared", std::to_string(plan.LineCount()));
    report.facts.emplace_back("lines that change", std::to_string(lines.rows.size()));
    report.facts.emplace_back("records that changed", std::to_string(changes.size()));
    // total sums only lines priced both times, since amount is 0 for the others.
    report.facts.emplace_back("sum of the changes", tool::Amount(total));
    Chart moved{
        "Changed lines by method before and after", "doughnut", {}, {{"lines", {}}}, "lines"};
    for (const auto& [name, count] : moves) {
        moved.labels.push_back(name);
        moved.series[0].values.push_back(count);
    }
    report.charts = {SumChart("Change by customer", byCustomer),
                     SumChart("Change by product line", byProductLine), std::move(moved)};
    report.tables.push_back(std::move(lines));
    report.tables.push_back(SumTable("byCustomer", "By customer", "customer", byCustomer));
    report.tables.push_back(
        SumTable("byProductLine", "By product line", "productLine", byProductLine));
    report.tables.push_back(std::move(records));
    // The messages table is added only when the update run left messages.
    if (!messages.empty()) {
        Table notes{"messages", "Messages of the update run", {{"message", "Message"}}};
        for (const std::string& message : messages) notes.rows.push_back({message});
        report.tables.push_back(std::move(notes));
    }
    return report;
}

}  // namespace desk
