// The audit as a whole: every check, and the findings as a report.
#include <map>

#include "tools/desk/Audit.h"

namespace desk {

// Runs the checks in a fixed order into one list, so the findings come grouped by check in that
// order; now is passed only to AuditDates.
std::vector<Finding> AuditDataFolder(std::time_t now) {
    std::vector<Finding> findings;
    AuditRuleReach(&findings);
    AuditDates(now, &findings);
    AuditCodes(&findings);
    AuditDefaultPrices(&findings);
    return findings;
}

// The caller's facts come first and the finding count is appended after them. Each finding becomes
// one table row in the order given, and both charts take their bars from maps, so kinds and tables
// are labelled in alphabetical order.
Report MakeAuditReport(const std::vector<Finding>& findings,
                       std::vector<std::pair<std::string, std::string>> facts) {
    Report report;
    report.kind = "audit";
    report.title = "Rule audit";
    report.facts = std::move(facts);
    report.facts.emplace_back("findings", std::to_string(findings.size()));
    Table table{"findings",
                "Findings",
                {{"kind", "Finding"},
                 {"table", "Table"},
                 {"record", "Record"},
                 {"why", "Why", false, true}}};
    std::map<std::string, double> byKind;
    for (const Finding& f : findings) {
        table.rows.push_back({f.kind, f.table, f.record, f.why});
        byKind[f.kind] += 1;
    }
    Chart chart{"Findings by kind", "bar", {}, {{"findings", {}}}, "findings"};
    for (const auto& [kind, count] : byKind) {
        chart.labels.push_back(kind);
        chart.series[0].values.push_back(count);
    }
    Chart tables{"Findings by table", "doughnut", {}, {{"findings", {}}}, "findings"};
    std::map<std::string, double> byTable;
    for (const Finding& f : findings) byTable[f.table] += 1;
    for (const auto& [name, count] : byTable) {
        tables.labels.push_back(name);
        tables.series[0].values.push_back(count);
    }
    report.charts = {std::move(chart), std::move(tables)};
    report.tables.push_back(std::move(table));
    return report;
}

}  // namespace desk
