// A desk report as data: headline facts, tables and charts. The price book,
// the impact report and the audit build one; the writers (ReportWriters.h)
// turn it into CSV, JSON or a self-contained HTML page.
#ifndef TARVEL_TOOLS_DESK_REPORT_H
#define TARVEL_TOOLS_DESK_REPORT_H

#include <string>
#include <utility>
#include <vector>

namespace desk {

// One cell: its text, and for a numeric column its value (sorting and JSON
// use the value; the text is what is shown).
struct Cell {
    std::string text;
    double number = 0;
    bool numeric = false;

    Cell() = default;
    Cell(std::string t) : text(std::move(t)) {}  // NOLINT: cells are written as literals
    Cell(const char* t) : text(t) {}             // NOLINT
    // A number shown with that many decimals; its value is the one shown.
    static Cell Number(double value, int decimals);
    // An amount of money as the tool shows amounts: two to four decimals.
    static Cell Amount(double value);
};

struct Column {
    std::string key;    // the JSON member and CSV header name: "price"
    std::string title;  // the HTML header: "Price"
    bool numeric = false;
    bool wide = false;  // long text: the HTML page keeps the column wide
};

struct Table {
    std::string key;    // the JSON member: "lines"
    std::string title;  // the HTML heading
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;
    // Text shown on demand under a row (the pricing trace), one per row or
    // none at all.
    std::vector<std::string> details;
    std::string detailsTitle = "explain";
};

struct Series {
    std::string name;
    std::vector<double> values;  // one per label
};

struct Chart {
    std::string title;
    std::string type;  // "doughnut", "bar", "stacked" (stacked bars)
    std::vector<std::string> labels;
    std::vector<Series> series;
    std::string axis;  // the value axis's title ("lines", "amount")
};

struct Report {
    std::string kind;                                        // "pricebook", "impact", "audit"
    std::string title;                                       // "Price book"
    std::vector<std::pair<std::string, std::string>> facts;  // headline facts, in order
    std::vector<Chart> charts;
    std::vector<Table> tables;  // the first is the report's main table
};

}  // namespace desk

#endif
