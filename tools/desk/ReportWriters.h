// The three forms a desk report is written in.
#ifndef TARVEL_TOOLS_DESK_REPORTWRITERS_H
#define TARVEL_TOOLS_DESK_REPORTWRITERS_H

#include <nlohmann/json.hpp>
#include <string>

#include "tools/desk/Report.h"

namespace desk {

// The report's main table as CSV (RFC 4180: a header line of the column
// keys, fields quoted when they hold a comma, a quote or a line break, CRLF
// line ends). A table with details gets their text as a last column.
std::string WriteCsv(const Report& report);

// The whole report as one JSON document: {"report": kind, "title", "facts":
// {name: text}, "tables": {key: [row objects]}, "charts": [...]}; a numeric
// cell is a JSON number, any other a string; details are a row's "explain"
// member (the details title).
std::string WriteJson(const Report& report);
// The same document as a value.
nlohmann::ordered_json ReportJson(const Report& report);

// One HTML page that opens offline: the report's data, the page's script and
// style and the charting library are all inline. Tables sort by a click on a
// header and filter by a text box; details open under their row on demand;
// each chart is drawn by Chart.js. A print stylesheet lays it out for paper.
// Once the page has drawn, <body> carries data-charts (the charts drawn) and
// data-errors (script errors and console errors seen), for tests and tools.
// chartLibrary is the text of Chart.js (ChartLibrary()).
std::string WriteHtml(const Report& report, const std::string& chartLibrary);

// The text of Chart.js as Debian installs it (libjs-chart.js); false with
// error set when it cannot be read.
bool ChartLibrary(std::string* text, std::string* error);

}  // namespace desk

#endif
