// The command-line options the desk commands share: which lines
// (--customer/--chain, --items, --product-line, --category), the last sales,
// the workers, and the report's form and destination (--format, --out).
#ifndef TARVEL_TOOLS_DESK_DESKOPTIONS_H
#define TARVEL_TOOLS_DESK_DESKOPTIONS_H

#include <string>

#include "tools/Command.h"
#include "tools/desk/BookSelection.h"
#include "tools/desk/PriceBook.h"
#include "tools/desk/Report.h"

namespace desk {

// The options of the line selection, as they stand in a usage line and in
// a command's option list.
#define DESK_SELECTION_USAGE \
    "(--customer C[,C...] | --chain X) [--items I[,I...]] [--product-line P] [--category C]"
#define DESK_OUTPUT_USAGE "[--format csv|json|html] [--out FILE]"
#define DESK_SELECTION_OPTIONS                                                         \
    {"customer", true}, {"chain", true}, {"items", true}, {"product-line", true},      \
        {"category", true}, {"last-sales", true}, {"workers", true}, {"format", true}, \
        {"out", true}, {                                                               \
        "explain", false                                                               \
    }

// Reads the selection options into selection. "" when they make sense;
// otherwise what is wrong. Without --customer and --chain: every customer
// when allCustomers, else an error.
std::string ReadSelection(const tool::Invocation& call, bool allCustomers, BookSelection* selection,
                          std::vector<std::string>* everyCustomer);

// --workers N (1 to 64); without it, the processor count (at least 1).
std::string ReadWorkers(const tool::Invocation& call, int* workers);

// --last-sales ORDERFILE: each line of an order list (OrderList.h) gives the
// last sale of its customer, item and unit. Nothing when not given.
std::string ReadLastSales(const tool::Invocation& call, LastSales* sales);

struct Output {
    std::string format;  // "csv", "json" or "html"
    std::string path;    // "" for standard output
};

// --format, or the extension of --out (.csv, .json, .html/.htm), else csv.
std::string ReadOutput(const tool::Invocation& call, const char* fallback, Output* output);

// Writes report in output's form. The exit status: kExitOk, or kExitUsage
// with a message when the file cannot be written or the charting library is
// missing for HTML.
int WriteReport(const Output& output, const Report& report);

// A comma-separated list, without empty members.
std::vector<std::string> SplitList(const std::string& text);

}  // namespace desk

#endif
