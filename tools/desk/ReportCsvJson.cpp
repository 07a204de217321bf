// The CSV and JSON forms of a desk report.
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "tools/LinePricing.h"
#include "tools/desk/ReportWriters.h"

namespace desk {

namespace {

// Quotes only when the text holds a comma, a quote, CR or LF, and doubles inner quotes: a"b,c
// becomes "a""b,c".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Texts in data files are single-byte; bytes that are not valid UTF-8 are
// taken as Latin-1 so that every document is valid UTF-8.
std::string Utf8(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // The lead byte gives the sequence length: 110xxxxx means two bytes, 1110xxxx three and
        // 11110xxx four; anything else, a stray continuation byte included, gives 0 and so counts
        // as invalid.
        size_t length = (c & 0xE0) == 0xC0   ? 2
                        : (c & 0xF0) == 0xE0 ? 3
                        : (c & 0xF8) == 0xF0 ? 4
                                             : 0;
        // A sequence is kept only if it fits within the text and every following byte has the form
        // 10xxxxxx.
        bool valid = length != 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid) {
            out.append(text, i, length);
            i += length - 1;
        } else {
            // Otherwise the byte is taken as Latin-1 and written as two UTF-8 bytes: 0xE9 becomes
            // 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

nlohmann::ordered_json CellJson(const Cell& cell) {
    // Numeric cells give the parsed value, not the shown text.
    if (cell.numeric) return cell.number;
    return Utf8(cell.text);
}

}  // namespace

Cell Cell::Number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    Cell cell(text);
    // The value is read back from the text, so sorting and JSON see exactly what is shown: 12.3456
    // with 2 decimals gives the text "12.35" and the value 12.35.
    cell.number = std::strtod(text, nullptr);
    cell.numeric = true;
    return cell;
}

Cell Cell::Amount(double value) {
    // Same rule as Number, with the text taken from tool::Amount.
    Cell cell(tool::Amount(value));
    cell.number = std::strtod(cell.text.c_str(), nullptr);
    cell.numeric = true;
    return cell;
}

std::string WriteCsv(const Report& report) {
    std::string out;
    if (report.tables.empty()) return out;
    const Table& table = report.tables.front();
    // Details, when present, come one per row, so details[r] exists for every row.
    const bool details = !table.details.empty();
    for (size_t c = 0; c < table.columns.size(); ++c)
        out += (c ? "," : "") + CsvField(table.columns[c].key);
    if (details) out += "," + CsvField(table.detailsTitle);
    out += "\r\n";
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<Cell>& row = table.rows[r];
        // Each row writes as many fields as it has cells, not as many as there are columns.
        for (size_t c = 0; c < row.size(); ++c) out += (c ? "," : "") + CsvField(row[c].text);
        if (details) out += "," + CsvField(table.details[r]);
        out += "\r\n";
    }
    return out;
}

nlohmann::ordered_json ReportJson(const Report& report) {
    nlohmann::ordered_json doc;
    doc["report"] = report.kind;
    doc["title"] = report.title;
    // Facts go into an ordered object; a repeated fact name keeps its first place but takes the
    // last value.
    nlohmann::ordered_json facts = nlohmann::ordered_json::object();
    for (const auto& [name, value] : report.facts) facts[name] = Utf8(value);
    doc["facts"] = facts;
    nlohmann::ordered_json tables = nlohmann::ordered_json::object();
    for (const Table& table : report.tables) {
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (size_t r = 0; r < table.rows.size(); ++r) {
            nlohmann::ordered_json row = nlohmann::ordered_json::object();
            // Cells past the column count are dropped, and a short row simply lacks the later
            // members.
            for (size_t c = 0; c < table.columns.size() && c < table.rows[r].size(); ++c)
                row[table.columns[c].key] = CellJson(table.rows[r][c]);
            if (!table.details.empty()) row[table.detailsTitle] = Utf8(table.details[r]);
            rows.push_back(std::move(row));
        }
        tables[table.key] = std::move(rows);
    }
    doc["tables"] = std::move(tables);
    nlohmann::ordered_json charts = nlohmann::ordered_json::array();
    for (const Chart& chart : report.charts) {
        nlohmann::ordered_json series = nlohmann::ordered_json::array();
        for (const Series& s : chart.series)
            series.push_back({{"name", Utf8(s.name)}, {"values", s.values}});
        nlohmann::ordered_json labels = nlohmann::ordered_json::array();
        for (const std::string& label : chart.labels) labels.push_back(Utf8(label));
        charts.push_back({{"title", chart.title},
                          {"type", chart.type},
                          {"axis", chart.axis},
                          {"labels", std::move(labels)},
                          {"series", std::move(series)}});
    }
    doc["charts"] = std::move(charts);
    return doc;
}

// Indented by one space, and ending with a newline.
std::string WriteJson(const Report& report) { return ReportJson(report).dump(1) + "\n"; }

}  // namespace desk
