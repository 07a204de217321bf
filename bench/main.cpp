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
//                                [--digest-only]
//                                            price DATA's order lines on WORK,
//                                            on the store WORK uses (a PostgreSQL
//                                            one after load --postgresql);
//                                            --calls: the record manager calls
//                                            one DefaultPrice makes;
//                                            --only: that export alone;
//                                            --digest-only: each line priced
//                                            once, untimed: the digest alone
//   tarvel-bench book  DATA WORK [--lines N]  one customer's price book with 1
//                                            and 2 workers beside DefaultPrice
//                                            over N order lines (default all)
//
// DATA is a folder that gen-data wrote; WORK the data folder (fresh for
// load). price ends with "results digest: HEX": the same on every store
// holding the same data. tools/run-bench.sh builds, generates and runs both.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/Bench.h"

namespace {

// Both parts change the current directory: paths are made absolute first.
std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[4096];
    return std::string(::getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + path;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: tarvel-bench load DATA WORK [--postgresql CONNINFO [--schema NAME]]\n"
                 "       tarvel-bench price DATA WORK [--lines N] [--calls] [--only EXPORT]"
                 " [--digest-only]\n"
                 "       tarvel-bench book DATA WORK [--lines N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string command = argv[1];
    bench::Options options;
    options.data = Absolute(argv[2]);
    options.work = Absolute(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--lines" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(argv[++i], &end, 10);
            if (*end != '\0' || n == 0) return Usage();
            options.lines = n;
        } else if (word == "--calls") {
            options.describe = true;
        } else if (word == "--only" && i + 1 < argc) {
            options.only = argv[++i];
        } else if (word == "--digest-only") {
            options.digestOnly = true;
        } else if (word == "--postgresql" && i + 1 < argc && command == "load") {
            options.postgresql = argv[++i];
        } else if (word == "--schema" && i + 1 < argc && command == "load") {
            options.schema = argv[++i];
        } else {
            return Usage();
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (command == "load") return bench::RunLoad(options);
    if (command == "price") return bench::RunPricing(options);
    if (command == "book") return bench::RunBook(options);
    return Usage();
}
