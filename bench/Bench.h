// The benchmark's two parts, each run as its own command of tarvel-bench on
// a data folder that gen-data wrote (update files and ORDERS.txt).
#ifndef TARVEL_BENCH_BENCH_H
#define TARVEL_BENCH_BENCH_H

#include <cstddef>
#include <string>

namespace bench {

struct Options {
    std::string data;       // the generated update files and order list
    std::string work;       // the data folder the tables are loaded into
    size_t lines = 100000;  // order lines priced per pass
    bool describe = false;  // print the record manager calls of one DefaultPrice
    std::string only;       // measure this export alone (for profiling)
};

// Loads every table's update file into a fresh data folder `work` (which
// must not hold table files yet), timing each, and replays each load's
// record manager calls straight on SQLite as its reference. Prints a table;
// returns 0, or 1 when something could not be measured.
int RunLoad(const Options& options);

// Prices the order lines with DefaultPrice and each single pricing export
// on the loaded data folder `work`, with their references, and the memory
// the pricing takes. Meant for a process of its own: the memory figure is
// the growth of this process. Prints a table; returns 0 or 1.
int RunPricing(const Options& options);

}  // namespace bench

#endif
