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

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "bench/Reference.h"

namespace bench {

class SqliteReference final : public Reference {
  public:
    // redirect: files whose logged path is a key are used at the mapped path
    // instead (the empty copy of a table whose load is replayed).
    explicit SqliteReference(std::map<std::string, std::string> redirect = {});
    ~SqliteReference() override;
    SqliteReference(const SqliteReference&) = delete;
    SqliteReference& operator=(const SqliteReference&) = delete;

    // Opens a connection to every file of the log. False, with Error(), when
    // one cannot be opened.
    bool Open() override;
    // Issues logged calls [first, last). False, with Error(), when a
    // statement cannot be prepared or a write fails in a way the logged one
    // did not. With readScope each file is read in one read transaction
    // from its first read to the end of the calls, as the pricing exports
    // read (recman::ReadScope).
    bool Replay(size_t first, size_t last, bool readScope = false) override;
    // Reads and writes whose outcome (found or not, written or not) differed
    // from the logged call's: 0 when the reference did the same work.
    size_t Mismatches() const override;
    const std::string& Error() const override;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace bench

#endif
