// What every figure of the benchmark stands beside: the record manager calls
// a logged run made (CallLog.h) issued again straight to the storage the
// data folder uses, with statements prepared once on connections kept open
// (SqliteReference.h for SQLite files, PgReference.h for a PostgreSQL
// store). What a reference leaves out is all that lies around the storage:
// the tables and their record objects, the record manager call, position
// blocks, and opening files per call.
#ifndef TARVEL_BENCH_REFERENCE_H
#define TARVEL_BENCH_REFERENCE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/Backend.h"

namespace bench {

class Reference {
  public:
    virtual ~Reference() = default;

    // Opens what the log's files need. False, with Error(), when one cannot
    // be reached.
    virtual bool Open() = 0;
    // Issues logged calls [first, last). False, with Error(), when a
    // statement cannot be prepared or a write fails in a way the logged one
    // did not. readScope: the calls are one pricing call's, read as the
    // store reads a pricing call (recman::ReadScope).
    virtual bool Replay(size_t first, size_t last, bool readScope = false) = 0;
    // Reads and writes whose outcome (found or not, written or not) differed
    // from the logged call's: 0 when the reference did the same work.
    virtual size_t Mismatches() const = 0;
    virtual const std::string& Error() const = 0;
};

// The reference on one storage, whose replayer is Store (ReplayedCalls.h;
// SqliteReference.h, PgReference.h).
template <class Store>
class StoreReference final : public Reference {
  public:
    // redirect: files whose logged path is a key are used at the mapped path
    // instead (the empty copy of a table whose load is replayed).
    explicit StoreReference(std::map<std::string, std::string> redirect = {});
    ~StoreReference() override;
    StoreReference(const StoreReference&) = delete;
    StoreReference& operator=(const StoreReference&) = delete;

    bool Open() override;
    bool Replay(size_t first, size_t last, bool readScope = false) override;
    size_t Mismatches() const override;
    const std::string& Error() const override;

  private:
    std::unique_ptr<Store> m_impl;
};

// Whether the data folder keeps its tables in PostgreSQL (it holds a
// tarvel-store.conf).
bool InPostgres(const std::string& folder);

// The reference of the store of the data folder that holds the log's files.
// redirect: files whose logged path is a key are used at the mapped path
// instead (the empty copy of a table whose load is replayed).
std::unique_ptr<Reference> MakeReference(bool postgres,
                                         std::map<std::string, std::string> redirect = {});

// What both references read the log with.
// The read of a logged get operation (equal, greater, ..., next, previous):
// false for any other operation.
bool SeekOf(uint16_t op, recman::Seek* how);
// The physical-order step of a logged step operation: false for any other.
bool StepOf(uint16_t op, recman::Step* how);
// Per file of the log (CallLog::File), whether a logged record operation
// uses it (transactions and closes name no file).
std::vector<bool> FilesUsed();

}  // namespace bench

#endif
