// The reference of the measured figures: the same lookups and writes that a
// logged run made (CallLog.h), issued straight to SQLite, with statements
// prepared once on connections kept open: the statements the record
// manager's SQLite files are read and written with (platform/recman/
// SqliteSql.h), each value bound. What the reference leaves out is all that
// lies around the storage: the tables and their record objects, the record
// manager call, position blocks, and opening files per call. The benchmark
// (this reference and the memory figures of PricingBench.cpp) and the
// SQLite back end are the only code that calls SQLite.
#ifndef TARVEL_BENCH_SQLITEREFERENCE_H
#define TARVEL_BENCH_SQLITEREFERENCE_H

#include "bench/Reference.h"

namespace bench {

// Each file on a connection of its own. Replay's readScope: each file is
// read in one read transaction from its first read to the end of the calls,
// as the pricing exports read (recman::ReadScope).
struct SqliteStore;
using SqliteReference = StoreReference<SqliteStore>;

}  // namespace bench

#endif
