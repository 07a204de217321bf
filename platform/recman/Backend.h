// The storage seam of the record manager. The engine (cursors, positioning,
// key checks, transactions across files) works only through these two
// interfaces; a back end stores records with their encoded keys and answers
// ordered seeks on them. Every back end gives the same statuses:
//   kKeyNotFound     no record satisfies the seek or the position
//   kDuplicateKey    a write would repeat a unique key's value
//   kFileLocked      the file is busy in another connection (never waited for)
//   kNotRecordManagerFile, kFileNotFound, kAccessDenied, kDiskFull, kIoError
#ifndef TARVEL_PLATFORM_RECMAN_BACKEND_H
#define TARVEL_PLATFORM_RECMAN_BACKEND_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/recman/FileLayout.h"

namespace recman {

// A record's place: its physical position (assigned on insert, never
// reused) and, on one key path, its encoded key and its sequence number
// within the duplicates of that key value (0 for a unique key).
struct Row {
    int64_t pos = 0;
    Bytes data;
    Bytes key;
    int64_t seq = 0;
};

enum class Seek {
    kEqual,           // first record whose key equals the value
    kGreater,         // first record with a greater key
    kGreaterOrEqual,  // first record with a key not less than the value
    kLess,            // last record with a smaller key
    kLessOrEqual,     // last record with a key not greater than the value
    kFirst,
    kLast,
    kAfter,   // the record following (key, seq) in key order
    kBefore,  // the record preceding (key, seq) in key order
};

enum class Step { kFirst, kLast, kNext, kPrevious };

// One record as a scan of the whole file gives it: its position, its image,
// and its encoded key and sequence number on the key paths asked for (by key
// number; the others may be empty).
struct ScannedRecord {
    int64_t pos = 0;
    std::string_view data;
    std::vector<std::string_view> keys;
    std::vector<int64_t> seqs;
};

// What a file is, apart from its name: two files are the same file when
// their ids are equal (for files on disk: device and inode). A file that is
// deleted or replaced at its path gets a different id.
struct FileId {
    uint64_t a = 0;
    uint64_t b = 0;
    bool operator==(const FileId&) const = default;
};

// One open data file: one connection to it, shared by every position block
// of the process that has the file open.
class BackendFile {
  public:
    virtual ~BackendFile() = default;

    virtual const FileLayout& Layout() const = 0;
    // The id of the file this connection has open (taken when it opened).
    virtual FileId Id() const = 0;

    // Reads. path is a key number of the layout; out receives the record,
    // its position and its place on path.
    virtual Status Find(int path, Seek how, const Bytes& key, int64_t seq, Row* out) = 0;
    // The record at a physical position, with its place on path (or none
    // when path is -1).
    virtual Status ReadAt(int64_t pos, int path, Row* out) = 0;
    // Physical order: kNext/kPrevious from the position pos (which need not
    // hold a record any more).
    virtual Status StepTo(Step how, int64_t pos, Row* out) = 0;
    virtual Status Count(uint64_t* count) = 0;
    // Every record in physical order, as one read of the file sees it, with
    // its keys on the paths whose bits are set in paths (bit n: key n):
    // visit gets each in turn (what it is given lasts until it returns) and
    // answers false to end the scan there, which then answers kSuccess.
    // kInvalidOperation where the back end has no such read.
    virtual Status Scan(uint64_t paths, const std::function<bool(const ScannedRecord&)>& visit) {
        return kInvalidOperation;
    }

    // Writes. keys holds the encoded value of every key of the layout.
    // A record is appended to the end of each duplicate group it joins; an
    // update keeps its place in a group whose value it does not change.
    // seqs receives the record's sequence number on every key.
    virtual Status Insert(const Bytes& data, const std::vector<Bytes>& keys, int64_t* pos,
                          std::vector<int64_t>* seqs) = 0;
    virtual Status Update(int64_t pos, const Bytes& data, const std::vector<Bytes>& keys,
                          std::vector<int64_t>* seqs) = 0;
    // kKeyNotFound when no record is at pos.
    virtual Status Delete(int64_t pos) = 0;

    // A write transaction on this file: Begin takes the file's write lock
    // at once (kFileLocked when another connection holds it).
    virtual Status Begin() = 0;
    virtual Status Commit() = 0;
    virtual Status Rollback() = 0;
    // Whether a write transaction is open (a read transaction is not one).
    virtual bool InTransaction() const = 0;

    // A read transaction: after BeginRead answers true, the reads see the
    // file as it was at the first of them, until EndRead (which a write
    // must come after). False, and nothing to end, where a back end has none
    // or one is open already. Neither waits.
    virtual bool BeginRead() { return false; }
    virtual void EndRead() {}

    // The file's reads will come from memory for a while (it was read
    // whole): what the connection caches of the file may go.
    virtual void ReleaseMemory() {}

    // Called after a write of this connection is committed (and visible to
    // every other connection): raises the change notification that the read
    // caches of every process watch for (ReadCache.h), where the back end
    // has one.
    virtual void Published() {}

    // How a read cache can tell that another connection changed the file:
    // kNotified, by a change notification in its folder after every commit
    // (Published); kCounted, by the store's change count of the file, which
    // every committed write raises (Backend::ChangeCounts); kNone, not at
    // all (its reads are not cached).
    enum class Freshness { kNone, kNotified, kCounted };
    virtual Freshness CacheFreshness() const { return Freshness::kNone; }
};

class Backend {
  public:
    virtual ~Backend() = default;

    // The id of the file now at path: kFileNotFound when there is none.
    virtual Status Identify(const std::string& path, FileId* id) = 0;

    // Opens an existing data file. kFileNotFound when there is none,
    // kNotRecordManagerFile when it is not a data file of this engine.
    virtual Status Open(const std::string& path, std::unique_ptr<BackendFile>* out) = 0;

    // Creates an empty data file at path, replacing whatever is there; the
    // new file appears at path complete or not at all.
    virtual Status Create(const std::string& path, const FileLayout& layout) = 0;

    // Whether the identity of the file at path stays what it was for as
    // long as no entry of path's folder changes (files in the folder); not
    // where the files live elsewhere, e.g. on a server.
    virtual bool IdentityFollowsFolder(const std::string& path) { return true; }

    // The change count of every counted file (BackendFile::kCounted) of the
    // store that holds path, as committed now, by file id (FileId::b). A
    // file missing from the list has never been written. One round trip to
    // a server; kInvalidOperation where the store counts no changes.
    virtual Status ChangeCounts(const std::string& path,
                                std::vector<std::pair<uint64_t, int64_t>>* counts) {
        return kInvalidOperation;
    }

    // The calling session's outermost read scope (Engine.h) begins or ends.
    // Between the two a back end may answer what it looked up once in the
    // scope (the store a folder names, the tables a store holds) without
    // looking again: what changes meanwhile is seen by the next scope.
    virtual void BeginScope() {}
    virtual void EndScope() {}

    // The process's work ends (stop, reset, exit) and no file is open:
    // whatever the back end keeps between files (connections to a server)
    // may go.
    virtual void Release() {}
};

// The SQLite back end.
std::unique_ptr<Backend> MakeSqliteBackend();

// For fuzzing, never for a host (nothing exported reaches it): while on,
// every SQLite data file of the process lives in memory instead of at its
// path, through the same back end and engine (an in-memory database per
// path, shared by every connection of the process and gone with it). Paths
// then name no file on disk: a path names what Create last made there.
// Switching forgets every file kept so far.
void KeepSqliteFilesInMemory(bool on);

// Removes every file kept in memory, as deleting them from their folders
// would: a path then names no file until Create makes one there. Meant for
// between two fuzzing inputs: a table still open then may only be closed.
// Unlike a deleted file, which open handles go on reading, each database is
// emptied, and the next file created at the same path with the same
// definition is that database again under its former id, so that the
// engine's pooled connection to it, with its prepared statements, serves it
// again (what makes a fuzzing input cheap).
void RemoveSqliteFilesInMemory();

// The back end of every data folder: the PostgreSQL store named by the
// folder's tarvel-store.conf (StoreConfig.h), else SQLite files in the
// folder. The folder of a path is the part before its last '/', or the
// current directory.
std::unique_ptr<Backend> MakeFolderBackend();

// SQLite's own integrity check of the database at path, for tests and
// diagnostics (it says nothing of whether the file is a data file of this
// engine): kSuccess when sound; kNotRecordManagerFile when damaged or not a
// database; kFileNotFound when nothing is at path; kFileLocked when busy.
Status CheckSqliteIntegrity(const std::string& path);

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_BACKEND_H
