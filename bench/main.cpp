// tarvel-bench: how fast a line is priced and an update file is loaded,
// beside the storage's own limit (Reference.h).
//
//   tarvel-bench load  DATA WORK [--postgresql CONNINFO [--schema NAME]]
//                                            load DATA's update files into WORK;
//                                            --postgresql: WORK keeps its tables
//                                            in that database, in schema NAME
//                                            (default tarvel_bench), dropped and
//                                            made anew first; the load's
//                                            reference writes into NAME_ref
//   tarvel-bench price DATA WORK [--lines N] [--calls] [--only EXPORT]
//                                [--digest-only] [--warm-only ROUNDS]
//                                            price DATA's order lines on WORK,
//                                            on the store WORK uses (a PostgreSQL
//                                            one after load --postgresql);
//                                            --calls: the record manager calls
//                                            one DefaultPrice makes;
//                                            --only: that export alone;
//                                            --digest-only: each line priced
//                                            once, untimed: the digest alone;
//                                            --warm-only: then ROUNDS warm
//                                            passes of DefaultPrice alone
//   tarvel-bench book  DATA WORK [--lines N]  one customer's price book with 1
//                                            and 2 workers beside DefaultPrice
//                                            over N order lines (default all)
//
// DATA is a folder that gen-data wrote; WORK the data folder (fresh for
// load). price ends with "results digest: HEX": the same on every store
// holding the same data. tools/run-bench.sh builds, generates and runs both.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "bench/Bench.h"
#include "tools/ParseCommandLine.h"

namespace {

// Both parts change the current directory: paths are made absolute first.
std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[4096];
    return std::string(::getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + path;
}

// The command: the data set and the data folder, as every command takes them.
CLI::App* Command(CLI::App& app, const char* name, const char* what, bench::Options& options) {
    CLI::App* command = app.add_subcommand(name, what);
    command->add_option("DATA", options.data, "the folder gen-data wrote")->required();
    command->add_option("WORK", options.work, "the data folder")->required();
    return command;
}

}  // namespace

int main(int argc, char** argv) {
    bench::Options options;
    CLI::App app(
        "How fast a line is priced and an update file is loaded, beside the storage's "
        "own limit.",
        "tarvel-bench");
    app.require_subcommand(1);
    CLI::App* load = Command(app, "load", "load DATA's update files into WORK", options);
    load->add_option("--postgresql", options.postgresql,
                     "keep WORK's tables in this database (a libpq connection string)");
    load->add_option("--schema", options.schema, "the schema, dropped and made anew first")
        ->needs("--postgresql");
    CLI::App* price = Command(app, "price", "price DATA's order lines on WORK", options);
    price->add_option("--lines", options.lines, "order lines priced per pass")
        ->check(CLI::PositiveNumber);
    price->add_flag("--calls", options.describe, "the record manager calls of one DefaultPrice");
    price->add_option("--only", options.only, "measure this export alone");
    price->add_flag("--digest-only", options.digestOnly, "each line priced once, untimed");
    price
        ->add_option("--warm-only", options.warmOnly,
                     "DefaultPrice alone: once untimed, then ROUNDS warm passes on one thread")
        ->check(CLI::PositiveNumber);
    CLI::App* book = Command(app, "book", "one customer's price book beside DefaultPrice", options);
    book->add_option("--lines", options.lines, "order lines priced beside it")
        ->check(CLI::PositiveNumber);
    if (std::optional<int> stop = tool::ParseOrStop(app, argc, argv)) return *stop;
    options.data = Absolute(options.data);
    options.work = Absolute(options.work);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (load->parsed()) return bench::RunLoad(options);
    if (price->parsed()) return bench::RunPricing(options);
    return bench::RunBook(options);
}
