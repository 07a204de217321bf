// The HTML form of a desk report: one page with everything inline.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/desk/PageAssets.h"
#include "tools/desk/ReportWriters.h"

#ifndef TARVEL_CHARTJS
// The path Chart.js is read from; a build may define TARVEL_CHARTJS to point elsewhere.
#define TARVEL_CHARTJS "/usr/share/javascript/chart.js/chart.min.js"
#endif

namespace desk {

namespace {

// Escapes the four characters that matter in element text and in double-quoted attributes; single
// quotes pass through, so any attribute written with this must use double quotes.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Text inside a <script> element must not hold "</" (it could end the
// element); in JSON and in the scripts "<\/" means the same.
std::string ScriptText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // A backslash goes between < and /, so "</script>" becomes "<\/script>"; any other < is
        // left alone.
        if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '/') out += '\\';
    }
    return out;
}

// What the page script reads: tables as arrays of rows, a numeric cell as
// [text, value]; the flag column (a "yes" marks the row) when there is one.
nlohmann::ordered_json PageData(const Report& report) {
    // Starts from the JSON form, so the page shows the same UTF-8-repaired texts and parsed
    // numbers as WriteJson.
    nlohmann::ordered_json doc = ReportJson(report);
    nlohmann::ordered_json page;
    page["title"] = report.title;
    nlohmann::ordered_json facts = nlohmann::ordered_json::array();
    // Facts become [name, value] pairs, an array that keeps their order for the script.
    for (auto& [name, value] : doc["facts"].items()) facts.push_back({name, value});
    page["facts"] = facts;
    page["charts"] = doc["charts"];
    nlohmann::ordered_json tables = nlohmann::ordered_json::array();
    for (const Table& table : report.tables) {
        nlohmann::ordered_json t;
        t["key"] = table.key;
        t["title"] = table.title;
        nlohmann::ordered_json columns = nlohmann::ordered_json::array();
        for (size_t c = 0; c < table.columns.size(); ++c) {
            columns.push_back({{"title", table.columns[c].title},
                               {"numeric", table.columns[c].numeric},
                               {"wide", table.columns[c].wide}});
            // The index of the "questioned" column, when there is one, tells the script which
            // column's "yes" marks a row.
            if (table.columns[c].key == "questioned") t["flag"] = c;
        }
        t["columns"] = columns;
        const nlohmann::ordered_json& rows = doc["tables"][table.key];
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (size_t r = 0; r < table.rows.size(); ++r) {
            nlohmann::ordered_json row = nlohmann::ordered_json::array();
            size_t c = 0;
            // The JSON row's members are matched to cells by position, which holds while every
            // column key is distinct and the members follow column order. Numeric cells carry
            // [shown text, value] so the page can show one and sort by the other.
            for (auto& [key, value] : rows[r].items()) {
                if (c >= table.columns.size()) break;
                const Cell& cell = table.rows[r][c++];
                if (cell.numeric)
                    row.push_back({cell.text, value});
                else
                    row.push_back(value);
            }
            out.push_back(std::move(row));
        }
        t["rows"] = std::move(out);
        if (!table.details.empty()) {
            nlohmann::ordered_json details = nlohmann::ordered_json::array();
            for (size_t r = 0; r < table.rows.size(); ++r)
                details.push_back(rows[r][table.detailsTitle]);
            t["details"] = std::move(details);
            t["detailsTitle"] = table.detailsTitle;
        }
        tables.push_back(std::move(t));
    }
    page["tables"] = std::move(tables);
    return page;
}

}  // namespace

std::string WriteHtml(const Report& report, const std::string& chartLibrary) {
    std::string page;
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<meta name=\"generator\" content=\"tarvel " + Escaped(report.kind) + "\">\n";
    page += "<title>" + Escaped(report.title) + "</title>\n<style>" + kPageStyle + "</style>\n";
    // The error hook comes first, in the head, ahead of the data and the other scripts.
    page += "<script>" + ScriptText(kErrorHook) + "</script>\n</head>\n<body>\n";
    page += "<header><h1>" + Escaped(report.title) +
            "</h1><dl class=\"facts\" id=\"facts\"></dl></header>\n";
    page += "<main><div class=\"charts\" id=\"charts\"></div><div id=\"tables\"></div></main>\n";
    // A JSON script element is not run; the page script reads the report from it by its id.
    page += "<script type=\"application/json\" id=\"report-data\">" +
            ScriptText(PageData(report).dump()) + "</script>\n";
    // The chart library comes before the page script, which draws the charts with it.
    page += "<script>" + ScriptText(chartLibrary) + "</script>\n";
    page += "<script>" + ScriptText(kPageScript) + "</script>\n</body>\n</html>\n";
    return page;
}

// Reads the whole file as bytes; on failure, text is left untouched and error names the path and
// the package that installs it.
bool ChartLibrary(std::string* text, std::string* error) {
    std::ifstream in(TARVEL_CHARTJS, std::ios::binary);
    if (!in) {
        *error =
            "cannot read the charting library " TARVEL_CHARTJS " (Debian package libjs-chart.js)";
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

}  // namespace desk
