// The reference of the figures measured on a data folder whose tables live
// in PostgreSQL: the same lookups and writes that a logged run made
// (CallLog.h), issued straight through libpq on one connection kept open,
// each statement prepared once and every value bound (binary): the very
// statements the PostgreSQL back end reads and writes a table with
// (platform/recman/PgTable.h), write lock included. Like the back end, it
// reads each record on its own (no read transaction around a pricing
// call); a logged transaction is one BEGIN ... COMMIT.
#ifndef TARVEL_BENCH_PGREFERENCE_H
#define TARVEL_BENCH_PGREFERENCE_H

#include <string>

#include "bench/Reference.h"

namespace bench {

// Every file must be in a folder whose tarvel-store.conf names one and the
// same server. Replay's readScope changes nothing: the back end reads each
// record on its own.
struct PgStore;
using PgReference = StoreReference<PgStore>;

// Writes into folder (made when missing) a tarvel-store.conf that keeps its
// tables in schema of the database conninfo names, after dropping that
// schema with all it holds (a fresh store). False, with *error, when the
// connection string or the schema name is not one a store takes, or the
// server refuses.
bool MakeFreshPgFolder(const std::string& folder, const std::string& conninfo,
                       const std::string& schema, std::string* error);

// Drops schema with all it holds; false, with *error, when the server refuses.
bool DropPgSchema(const std::string& conninfo, const std::string& schema, std::string* error);

}  // namespace bench

#endif
