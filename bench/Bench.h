// The benchmark's two parts, each run as its own command of tarvel-bench on
// a data folder that gen-data wrote (update files and ORDERS.txt).
#ifndef TARVEL_BENCH_BENCH_H
#define TARVEL_BENCH_BENCH_H

#include <cstddef>
#include <string>

namespace bench {

struct Options {
    std::string data;         // the generated update files and order list
    std::string work;         // the data folder the tables are loaded into
    size_t lines = 100000;    // order lines priced per pass
    bool describe = false;    // print the record manager calls of one DefaultPrice
    std::string only;         // measure this export alone (for profiling)
    bool digestOnly = false;  // price each line once, untimed: the results digest alone
    // price each line once, untimed (the digest), then time this many warm
    // passes of DefaultPrice on one thread alone (for profiling); 0: off
    unsigned warmOnly = 0;
    // load: keep the tables in this PostgreSQL database (a libpq connection
    // string), in schema (dropped first: a fresh store); empty: SQLite files
    std::string postgresql;
    std::string schema = "tarvel_bench";
};

// Loads every table's update file into a fresh data folder `work` (which
// must not hold table files yet), timing each, and replays each load's
// record manager calls straight on the storage as its reference (an empty
// copy of the table: in work/reference, or for PostgreSQL in the schema
// `schema`_ref, dropped at the end). With `postgresql` the folder is made
// one whose tables live in that database, in `schema` dropped and made
// anew first. Prints a table; returns 0, or 1 when something could not be
// measured.
int RunLoad(const Options& options);

// Prices the order lines with DefaultPrice and each single pricing export
// on the loaded data folder `work`, with their references, and the memory
// the pricing takes. Meant for a process of its own: the memory figure is
// the growth of this process. The store is the folder's (SQLite files, or
// the PostgreSQL database its tarvel-store.conf names), and so is the
// reference. Prints a table and the results digest (FNV-1a 64 over each
// call's status and the blocks it filled, byte for byte, in line order,
// export after export): equal digests, equal answers. Returns 0 or 1.
int RunPricing(const Options& options);

// One customer's price book (the customer of the first order line, every
// item unit) with one worker and with two, beside DefaultPrice over the
// order lines (at most options.lines), all on the loaded folder `work`.
// Prints lines a second and their ratios; returns 0 or 1.
int RunBook(const Options& options);

}  // namespace bench

#endif
