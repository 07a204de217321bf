/*
 * Parses the options the desk commands share into a BookSelection, a worker count, the last sales
 * and an Output, and writes a finished Report. Each reader returns "" on success or a message in
 * words, so a command can stop at the first bad option. WriteReport picks the writer by the
 * Output's format and returns an exit status.
 */
#include "tools/desk/DeskOptions.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tools/OrderList.h"
#include "tools/desk/ReportWriters.h"
#include "tools/desk/TableRecords.h"

namespace desk {

// Splits on commas and trims spaces at both ends of each part, dropping a part of only spaces; for
// example "A, ,B " gives A and B. Only spaces are trimmed, not tabs.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> list;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        size_t begin = part.find_first_not_of(' ');
        size_t end = part.find_last_not_of(' ');
        if (begin != std::string::npos) list.push_back(part.substr(begin, end - begin + 1));
    }
    return list;
}

// Without --customer and --chain, and with allCustomers, every customer number of CUST.DB goes
// into both everyCustomer and selection->customers, in table order. --chain is checked through
// KeyText, so a chain of only blanks counts as missing.
std::string ReadSelection(const tool::Invocation& call, bool allCustomers, BookSelection* selection,
                          std::vector<std::string>* everyCustomer) {
    if (call.Has("customer") && call.Has("chain"))
        return "--customer and --chain exclude each other";
    selection->customers = SplitList(call.Value("customer"));
    selection->chain = call.Value("chain");
    if (call.Has("customer") && selection->customers.empty())
        return "--customer needs a customer number";
    if (call.Has("chain") && KeyText(selection->chain).empty()) return "--chain needs a chain code";
    if (!call.Has("customer") && !call.Has("chain")) {
        if (!allCustomers) return "--customer or --chain is needed";
        int rc = ForEachRecord("CUST.DB", [&](const RecordFields& r) {
            everyCustomer->push_back(KeyText(r.Text("m_customerNumber")));
        });
        if (rc != 0) return "cannot read CUST.DB (status " + std::to_string(rc) + ")";
        selection->customers = *everyCustomer;
    }
    selection->items = SplitList(call.Value("items"));
    if (call.Has("items") && selection->items.empty()) return "--items needs an item number";
    selection->productLine = call.Value("product-line");
    selection->category = call.Value("category");
    return "";
}

// Without --workers, hardware_concurrency is read, and its 0 for an unknown count becomes 1. The
// strtol end pointer rejects trailing text, so "4x" and "" fail, as do 0 and 65.
std::string ReadWorkers(const tool::Invocation& call, int* workers) {
    if (!call.Has("workers")) {
        unsigned count = std::thread::hardware_concurrency();
        *workers = count == 0 ? 1 : static_cast<int>(count);
        return "";
    }
    std::string text = call.Value("workers");
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < 1 || n > 64)
        return "--workers needs a number from 1 to 64";
    *workers = static_cast<int>(n);
    return "";
}

// The file is read whole in binary before parsing. Each order-list line is keyed by the key forms
// of its customer, item and unit, and a later line with the same three keys replaces an earlier
// one.
std::string ReadLastSales(const tool::Invocation& call, LastSales* sales) {
    if (!call.Has("last-sales")) return "";
    const std::string name = call.Value("last-sales");
    std::ifstream in(call.UserPath(name), std::ios::binary);
    if (!in) return "cannot open the last sales " + name;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<tool::OrderLine> lines;
    std::string error;
    if (!tool::ParseOrderList(text.str(), lines, error)) return name + ": " + error;
    for (const tool::OrderLine& line : lines) {
        (*sales)[{KeyText(line.customer), KeyText(line.item), KeyText(line.unit)}] =
            LastSale{static_cast<float>(line.lastPrice), static_cast<float>(line.lastCost),
                     line.lastPriceCode, line.lastMargin};
    }
    return "";
}

// A missing --format is taken from the --out extension, lowered, with htm read as html; no --out,
// no dot or another extension gives fallback. An explicit --format is not lowered, so "CSV" is
// rejected, and fallback itself goes through the same final check.
std::string ReadOutput(const tool::Invocation& call, const char* fallback, Output* output) {
    output->path = call.Has("out") ? call.UserPath(call.Value("out")) : "";
    std::string format = call.Value("format");
    if (format.empty()) {
        const std::string& path = output->path;
        size_t dot = path.rfind('.');
        std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        format = extension == "htm" ? "html" : extension;
        if (format != "csv" && format != "json" && format != "html") format = fallback;
    }
    if (format != "csv" && format != "json" && format != "html")
        return "--format is csv, json or html";
    output->format = format;
    return "";
}

// HTML needs the chart library's text from ChartLibrary, and without it nothing is written. With
// no path the report goes to standard output and is flushed.
int WriteReport(const Output& output, const Report& report) {
    std::string text;
    if (output.format == "html") {
        std::string library, error;
        if (!ChartLibrary(&library, &error)) return tool::Fail(tool::kExitUsage, error);
        text = WriteHtml(report, library);
    } else {
        text = output.format == "json" ? WriteJson(report) : WriteCsv(report);
    }
    if (output.path.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return tool::kExitOk;
    }
    // Written beside the destination and renamed over it, so that a reader
    // never sees half a report.
    const std::string partial = output.path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closed before the check, so an error while flushing the last bytes also counts as a
        // failed write.
        out.close();
        if (!out) {
            std::remove(partial.c_str());
            return tool::Fail(tool::kExitUsage, "cannot write " + output.path);
        }
    }
    // A failed rename leaves the destination as it was and removes the partial file.
    if (std::rename(partial.c_str(), output.path.c_str()) != 0) {
        std::remove(partial.c_str());
        return tool::Fail(tool::kExitUsage, "cannot write " + output.path);
    }
    return tool::kExitOk;
}

}  // namespace desk
