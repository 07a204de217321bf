// The command table: every command of the tool with its usage and options.
#include <cstdio>

#include "tools/Commands.h"
#include "tools/desk/DeskOptions.h"

namespace tool {

namespace {

// The table is a function-local static, built once on the first call, and its order is the order
// of the help listing. Each entry gives the name, usage, summary, options, minimum and maximum
// positional arguments and the function to run. Only copy-store and profile set-level pass false
// so they run without a data folder, and impact accepts up to 64 arguments, that is, table and
// update-file pairs.
const std::vector<Command>& Commands() {
    // clang-format off
    static const std::vector<Command> commands = {
        {"create", "FILE.DB", "create an empty table file in the data folder", {}, 1, 1,
         RunCreate},
        {"load", "FILE.DB UPDATEFILE [--version N] [--rebuild] [--offset N]",
         "apply an update file to a table (created when missing); prints the messages",
         {{"version", true}, {"rebuild", false}, {"offset", true}}, 2, 2, RunLoad},
        {"export", "FILE.DB [OUT]", "write every record as a text line, in physical order", {},
         1, 2, RunExport},
        {"dump", "FILE.DB [--json]", "every record decoded, one line each", {{"json", false}},
         1, 1, RunDump},
        {"params", "[--json]", "the flag exports and the loaded system parameters",
         {{"json", false}}, 0, 0, RunParams},
        {"init", "[--sample [SAMPLEDIR]]",
         "create every missing table; --sample loads the sample data set into them",
         {{"sample", false}}, 0, 1, RunInit},
        {"price",
         "--customer C --item I --unit U [--last-price P] [--last-cost C] "
         "[--last-price-code X] [--last-margin] [--alt-cost] [--json] [--explain]",
         "price one order line with DefaultPrice and show every output field",
         {{"customer", true}, {"item", true}, {"unit", true}, {"last-price", true},
          {"last-cost", true}, {"last-price-code", true}, {"last-margin", false},
          {"alt-cost", false}, {"json", false}, {"explain", false}},
         0, 0, RunPrice},
        {"orders", "ORDERFILE [--json]",
         "price every line of an order list and check it against its documented price",
         {{"json", false}}, 1, 1, RunOrders},
        {"pricebook", DESK_SELECTION_USAGE " [--last-sales ORDERFILE] [--workers N] [--explain] " DESK_OUTPUT_USAGE,
         "price every item unit for customers or a chain: CSV, JSON or an HTML report",
         {DESK_SELECTION_OPTIONS}, 0, 0, RunPricebook},
        {"impact", "[FILE.DB UPDATEFILE ...] [--against DIR] [--version N] [--customer C[,C...] | --chain X] [--items I[,I...]] [--product-line P] [--category C] [--last-sales ORDERFILE] [--workers N] " DESK_OUTPUT_USAGE,
         "the price changes that update files (applied to a scratch copy) or another data folder make",
         {DESK_SELECTION_OPTIONS, {"against", true}, {"version", true}}, 0, 64, RunImpact},
        {"audit", "[--format json|html] [--out FILE]",
         "rules that can never take effect or that price wrongly: JSON or an HTML report",
         {{"format", true}, {"out", true}}, 0, 0, RunAudit},
        {"change-price", "--customer C --item I --unit U [--price P] [--method CODE] [--cost-s S] [--cost-o O] [--cost-i I] [--last-price P] [--last-cost C] [--last-margin-pct M] [--last-margin] [--line-text T] [--json]", "open the price selection dialog (ChangePrice) for one order line", {{"customer", true}, {"item", true}, {"unit", true}, {"price", true}, {"method", true}, {"cost-s", true}, {"cost-o", true}, {"cost-i", true}, {"last-price", true}, {"last-cost", true}, {"last-margin-pct", true}, {"last-margin", false}, {"line-text", true}, {"json", false}}, 0, 0, RunChangePrice},
        {"calc", "[VALUE] [--json]", "open the calculator (DisplayCalculator) with VALUE", {{"json", false}}, 0, 1, RunCalc},
        {"serve",
         "[--address A] [--port N] [--token-file F] [--threads N] [--max-body BYTES] "
         "[--max-lines N] [--timeout SECONDS]",
         "serve prices over HTTP and JSON (loopback only unless a token file is given)",
         {{"address", true}, {"port", true}, {"token-file", true}, {"threads", true},
          {"max-body", true}, {"max-lines", true}, {"timeout", true}},
         0, 0, RunServe},
        {"copy-store", "FROM_DIR TO_DIR [--replace]", "copy every table of one data folder's store into another's", {{"replace", false}}, 2, 2, RunCopyStore, false},
        {"profile set-level", "LEVEL",
         "write the user level (SUPERSALES, SALESMNGR, SALESREP, ...) to the profile", {}, 1, 1,
         RunProfileSetLevel, false},
    };
    // clang-format on
    return commands;
}

}  // namespace

// The span views the static vector, so it stays valid for the life of the program.
std::span<const Command> AllCommands() { return Commands(); }

// The message always comes first; the usage line is added only when a command was recognised.
int UsageError(const Invocation& call, const std::string& message) {
    std::fprintf(stderr, "tarvel: %s\n", message.c_str());
    // The usage line shows the global --data option ahead of the command's own name and usage.
    if (call.command)
        std::fprintf(stderr, "usage: tarvel [--data DIR] %s %s\n", call.command->name,
                     call.command->usage);
    return kExitUsage;
}

// Unlike UsageError, this prints no usage line and returns whatever status the caller passes.
int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "tarvel: %s\n", message.c_str());
    return status;
}

// A switch that was given returns "" rather than the fallback; the fallback is used only when the
// option is absent.
std::string Invocation::Value(const char* name, const std::string& fallback) const {
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

// Empty paths, absolute paths and calls without a start folder are returned unchanged. Otherwise
// the start folder is joined on without normalising, so "/home/u" and "../x.upd" give
// "/home/u/../x.upd".
std::string Invocation::UserPath(const std::string& path) const {
    if (path.empty() || path[0] == '/' || startDir.empty()) return path;
    return startDir + "/" + path;
}

}  // namespace tool
