/*
 * Builds the price book report one line at a time. The constructor lays out the fourteen columns
 * of the lines table. Each Add appends one row and, when explaining, that line's pricing notes as
 * its detail, while it tallies lines per method, margin bands per product line and questioned
 * lines per product line. Finish turns those tallies into three charts and moves the table into
 * the report, so every Add must come before it.
 */
#include "tools/desk/PriceBookReport.h"

#include "tools/LinePricing.h"

namespace desk {

namespace {

// Chart series names, indexed by the band MarginBand returns; the list must stay in step with
// kBands.
const char* const kBandNames[] = {"below 0 %", "0-10 %",  "10-20 %",
                                  "20-30 %",   "30-40 %", "40 % and above"};
constexpr int kBands = 6;

// Each note gets its own trailing newline, so a line with no notes gives an empty string.
std::string JoinLines(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes) text += note + "\n";
    return text;
}

// Lines with a blank product line are tallied together under "(none)".
std::string GroupName(const std::string& code) { return code.empty() ? "(none)" : code; }

}  // namespace

int MarginBand(double margin) {
    if (margin < 0) return 0;
    // Each band above zero spans ten points: margin 25 gives 1 + 2 = 3 ("20-30 %"), and margin 100
    // gives 11, which is clamped to 5.
    int band = 1 + static_cast<int>(margin / 10);
    return band < kBands ? band : kBands - 1;
}

PriceBookReport::PriceBookReport(const BookPlan& plan, bool explain) : m_plan(plan) {
    m_lines.key = "lines";
    m_lines.title = "Lines";
    m_lines.columns = {{"customer", "Customer"},
                       {"item", "Item"},
                       {"unit", "Unit"},
                       {"description", "Description"},
                       {"productLine", "Product line"},
                       {"category", "Category"},
                       {"price", "Price", true},
                       {"methodCode", "Code"},
                       {"method", "Method"},
                       {"costS", "S cost", true},
                       {"costO", "O cost", true},
                       {"costI", "I cost", true},
                       {"margin", "Margin %", true},
                       {"questioned", "Would question"}};
    if (!explain) m_lines.details.clear();
    m_explain = explain;
}

void PriceBookReport::Add(const BookLine& line) {
    const UnitFacts& unit = *line.unit;
    // Status 0 marks a line that got a price; any other status leaves the price, cost, margin and
    // flag cells blank.
    const bool priced = line.priced.status == 0;
    const std::string method = MethodName(line, m_plan);
    std::vector<Cell> row = {line.customer,    unit.item,        unit.unit,
                             unit.description, unit.productLine, unit.category};
    if (priced) {
        row.push_back(Cell::Amount(line.Price()));
        row.push_back(line.MethodCode());
        row.push_back(method);
        row.push_back(Cell::Amount(line.costS));
        row.push_back(Cell::Amount(line.costO));
        row.push_back(Cell::Amount(line.costI));
        row.push_back(Cell::Number(line.margin, 2));
        row.push_back(line.questioned ? "yes" : "no");
    } else {
        // Eight cells, all blank but the method, keep the row as wide as the fourteen columns.
        row.insert(row.end(), {"", "", method, "", "", "", "", ""});
    }
    m_lines.rows.push_back(std::move(row));
    if (m_explain) m_lines.details.push_back(JoinLines(line.priced.notes));

    // This is counted before the early return, so the method mix includes unpriced lines while the
    // margin and questioned tallies do not.
    m_methods[method] += 1;
    if (!priced) return;
    ++m_priced;
    m_marginBands[GroupName(unit.productLine)][MarginBand(line.margin)] += 1;
    if (line.questioned) {
        ++m_flagged;
        m_questioned[GroupName(unit.productLine)] += 1;
    }
}

Report PriceBookReport::Finish(std::vector<std::pair<std::string, std::string>> facts) {
    Report report;
    report.kind = "pricebook";
    report.title = "Price book";
    report.facts = std::move(facts);
    report.facts.emplace_back("lines", std::to_string(m_lines.rows.size()));
    report.facts.emplace_back("priced", std::to_string(m_priced));
    report.facts.emplace_back("would question", std::to_string(m_flagged));

    Chart mix{"Lines by the method that priced them", "doughnut", {}, {{"lines", {}}}, "lines"};
    for (const auto& [method, count] : m_methods) {
        mix.labels.push_back(method);
        mix.series[0].values.push_back(count);
    }
    Chart margins{"Margins by product line", "stacked", {}, {}, "lines"};
    for (const auto& [line, bands] : m_marginBands) margins.labels.push_back(line);
    // Each band becomes one series with a value for every product line in label order, and 0 where
    // that line has none; a band that no line falls in is left out.
    for (int band = 0; band < kBands; ++band) {
        Series series{kBandNames[band], {}};
        bool any = false;
        for (const auto& [line, bands] : m_marginBands) {
            auto it = bands.find(band);
            series.values.push_back(it == bands.end() ? 0 : it->second);
            any = any || it != bands.end();
        }
        if (any) margins.series.push_back(std::move(series));
    }
    Chart below{"Lines below their minimum margin or price, by product line",
                "bar",
                {},
                {{"lines", {}}},
                "lines"};
    for (const auto& [line, count] : m_questioned) {
        below.labels.push_back(line);
        below.series[0].values.push_back(count);
    }
    report.charts = {std::move(mix), std::move(margins), std::move(below)};
    report.tables.push_back(std::move(m_lines));
    return report;
}

}  // namespace desk
