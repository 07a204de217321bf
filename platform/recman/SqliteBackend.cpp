// The SQLite back end: each data file is one SQLite database at its path.
//
//   recman_file   one row: a marker, the format number and the file
//                 definition the file was created with
//   records       pos     INTEGER PRIMARY KEY AUTOINCREMENT (the physical
//                         position: insertion order, never reused)
//                 data    the record image
//                 kN      the encoded value of key N (BLOB, memcmp order)
//                 sN      for a key with duplicates: the record's place in
//                         its duplicate group (appending gives max + 1)
//   keyN          an index per key: UNIQUE (kN), or (kN, sN) for duplicates
//
// The database runs in WAL mode with synchronous=NORMAL, and nothing waits
// for a lock: a busy database answers at once. Only this file calls SQLite.
// SQL text comes from constants (here and in SqliteSql.cpp) and the key
// numbers of the layout; every value (records, keys, positions, the
// definition) is a bound parameter.
//
// For fuzzing, the files of a process may be kept in memory instead
// (KeepSqliteFilesInMemory, Backend.h): each is then an in-memory database
// of the same layout, shared by the process's connections.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recman/Backend.h"
#include "platform/recman/FolderOf.h"
#include "platform/recman/ReadCache.h"
#include "platform/recman/SqliteSql.h"

namespace recman {

namespace {

using namespace sql;

constexpr const char* kMagic = "tarvel record manager";
constexpr int kFormat = 1;

// --- RAII for connections and statements ------------------------------------

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets a statement when a use of it ends, which also ends the implicit
// read transaction of a statement run outside a write transaction.
class Use {
  public:
    explicit Use(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~Use() { sqlite3_reset(m_stmt); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

  private:
    sqlite3_stmt* m_stmt;
};

// A file is busy for readers only for a moment, and never through anyone's
// lock: while another connection opens it first (and rebuilds the log's
// index) or closes it last (and folds the log into the file). A read waits
// that out, for up to two seconds. A write answers a busy file at once (the
// lock is another writer's), except that it too waits out a recovery, for up
// to a tenth of a second.
enum class Wait { kWriter, kReader };
constexpr int kWriterTries = 100;
constexpr int kReaderTries = 2000;
constexpr useconds_t kBusyPause = 1000;

bool TryAgain(int rc, Wait wait, int tries) {
    if (wait == Wait::kReader) return (rc & 0xff) == SQLITE_BUSY && tries < kReaderTries;
    return rc == SQLITE_BUSY_RECOVERY && tries < kWriterTries;
}

int StepStatement(sqlite3_stmt* stmt, Wait wait) {
    int rc = sqlite3_step(stmt);
    for (int tries = 0; TryAgain(rc, wait, tries); ++tries) {
        sqlite3_reset(stmt);
        ::usleep(kBusyPause);
        rc = sqlite3_step(stmt);
    }
    return rc;
}

Status FromSqlite(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return kSuccess;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return kFileLocked;
        case SQLITE_CONSTRAINT:
            return (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
                       ? kDuplicateKey
                       : kIoError;
        case SQLITE_FULL:
            return kDiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return kAccessDenied;
        case SQLITE_TOOBIG:
            return kWrongLength;
        default:
            return kIoError;
    }
}

Status FromErrno(int err, Status otherwise) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return kFileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return kAccessDenied;
        case ENOSPC:
            return kDiskFull;
        default:
            return otherwise;
    }
}

void BindBytes(sqlite3_stmt* stmt, int index, const Bytes& bytes) {
    sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

// A column's bytes, valid until the statement steps or resets.
std::string_view ColumnView(sqlite3_stmt* stmt, int column) {
    const void* p = sqlite3_column_blob(stmt, column);
    const int n = sqlite3_column_bytes(stmt, column);
    if (p == nullptr || n <= 0) return {};
    return {static_cast<const char*>(p), static_cast<size_t>(n)};
}

void ColumnBytes(sqlite3_stmt* stmt, int column, Bytes* out) {
    const std::string_view bytes = ColumnView(stmt, column);
    out->assign(bytes.data(), bytes.size());
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    return std::string(cwd) + "/" + path;
}

Status Identity(const std::string& path, FileId* id) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return FromErrno(errno, kIoError);
    if (S_ISDIR(st.st_mode)) return kFileNotFound;
    id->a = static_cast<uint64_t>(st.st_dev);
    id->b = static_cast<uint64_t>(st.st_ino);
    return kSuccess;
}

// --- One open file -----------------------------------------------------------

class SqliteFile final : public BackendFile {
  public:
    SqliteFile(Connection db, FileLayout layout, FileId id, std::string path)
        : m_path(std::move(path)),
          m_db(std::move(db)),
          m_layout(std::move(layout)),
          m_id(id),
          m_find(m_layout.keys.size() * kSeekKinds),
          m_readAtPath(m_layout.keys.size()) {}

    // Prepares what every file needs and checks that the table has the
    // columns of the layout.
    Status Prepare() {
        if (Prepare(InsertSql(m_layout), &m_insert) != kSuccess) return kNotRecordManagerFile;
        return kSuccess;
    }

    const FileLayout& Layout() const override { return m_layout; }
    FileId Id() const override { return m_id; }

    Status Find(int path, Seek how, const Bytes& key, int64_t seq, Row* out) override {
        const size_t n = static_cast<size_t>(path);
        Statement& slot = m_find[n * kSeekKinds + static_cast<size_t>(how)];
        if (!slot) {
            if (Status st = Prepare(FindSql(m_layout, n, how), &slot); st != kSuccess) return st;
        }
        Use use(slot.get());
        const int params = sqlite3_bind_parameter_count(use.get());
        if (params >= 1) BindBytes(use.get(), 1, key);
        if (params >= 2) sqlite3_bind_int64(use.get(), 2, seq);
        return Fetch(use.get(), out, true);
    }

    Status ReadAt(int64_t pos, int path, Row* out) override {
        Statement& slot = path < 0 ? m_readAt : m_readAtPath[static_cast<size_t>(path)];
        if (!slot) {
            if (Status st = Prepare(ReadAtSql(m_layout, path), &slot); st != kSuccess) return st;
        }
        Use use(slot.get());
        sqlite3_bind_int64(use.get(), 1, pos);
        return Fetch(use.get(), out, path >= 0);
    }

    Status StepTo(Step how, int64_t pos, Row* out) override {
        Statement& slot = m_step[static_cast<size_t>(how)];
        if (Status st = Prepare(StepSql(how), &slot); st != kSuccess) return st;
        Use use(slot.get());
        if (sqlite3_bind_parameter_count(use.get()) >= 1) sqlite3_bind_int64(use.get(), 1, pos);
        return Fetch(use.get(), out, false);
    }

    Status Count(uint64_t* count) override {
        if (Status st = Prepare("SELECT count(*) FROM records", &m_count); st != kSuccess) {
            return st;
        }
        Use use(m_count.get());
        const int rc = StepStatement(use.get(), Wait::kReader);
        if (rc != SQLITE_ROW) return FromSqlite(rc);
        *count = static_cast<uint64_t>(sqlite3_column_int64(use.get(), 0));
        return kSuccess;
    }

    Status Scan(uint64_t paths, const std::function<bool(const ScannedRecord&)>& visit) override {
        // Only the keys asked for are read: a record's other keys cost
        // their columns' decoding for nothing.
        const std::vector<size_t> read = KeysIn(m_layout, paths);  // the columns', in order
        if (m_scan && m_scanPaths != paths) m_scan.reset();
        if (Status st = Prepare(ScanSql(m_layout, read), &m_scan); st != kSuccess) return st;
        m_scanPaths = paths;
        Use use(m_scan.get());
        ScannedRecord record;
        record.keys.resize(m_layout.keys.size());
        record.seqs.resize(m_layout.keys.size());
        for (;;) {
            const int rc = StepStatement(use.get(), Wait::kReader);
            if (rc == SQLITE_DONE) return kSuccess;
            if (rc != SQLITE_ROW) return FromSqlite(rc);
            record.pos = sqlite3_column_int64(use.get(), 0);
            record.data = ColumnView(use.get(), 1);
            int column = 2;
            for (size_t n : read) {
                record.keys[n] = ColumnView(use.get(), column);
                record.seqs[n] = sqlite3_column_int64(use.get(), column + 1);
                column += 2;
            }
            if (!visit(record)) return kSuccess;
        }
    }

    Status Insert(const Bytes& data, const std::vector<Bytes>& keys, int64_t* pos,
                  std::vector<int64_t>* seqs) override {
        Use use(m_insert.get());
        BindBytes(use.get(), 1, data);
        for (size_t n = 0; n < keys.size(); ++n)
            BindBytes(use.get(), static_cast<int>(n + 2), keys[n]);
        return Write(use.get(), pos, seqs);
    }

    Status Update(int64_t pos, const Bytes& data, const std::vector<Bytes>& keys,
                  std::vector<int64_t>* seqs) override {
        if (!m_update) {
            if (Status st = Prepare(UpdateSql(m_layout), &m_update); st != kSuccess) return st;
        }
        Use use(m_update.get());
        BindBytes(use.get(), 1, data);
        for (size_t n = 0; n < keys.size(); ++n)
            BindBytes(use.get(), static_cast<int>(n + 2), keys[n]);
        sqlite3_bind_int64(use.get(), static_cast<int>(keys.size() + 2), pos);
        int64_t updated = 0;
        return Write(use.get(), &updated, seqs);
    }

    Status Delete(int64_t pos) override {
        if (Status st = Prepare("DELETE FROM records WHERE pos = ?1", &m_delete); st != kSuccess) {
            return st;
        }
        Use use(m_delete.get());
        sqlite3_bind_int64(use.get(), 1, pos);
        const int rc = StepStatement(use.get(), Wait::kWriter);
        if (rc != SQLITE_DONE) return FromSqlite(rc);
        return sqlite3_changes(m_db.get()) > 0 ? kSuccess : kKeyNotFound;
    }

    Status Begin() override { return Run("BEGIN IMMEDIATE", &m_begin); }
    Status Commit() override { return Run("COMMIT", &m_commit); }
    Status Rollback() override {
        if (!InTransaction()) return kSuccess;
        return Run("ROLLBACK", &m_rollback);
    }
    bool InTransaction() const override {
        return !m_reading && sqlite3_get_autocommit(m_db.get()) == 0;
    }

    // A deferred BEGIN: the first read takes the snapshot. Without it every
    // statement starts and ends a read transaction of its own, which costs
    // more than a lookup.
    // A new time on the data file: a notification in the folder that comes
    // after the commit is visible (the commit's own writes to the log come
    // before it is).
    void Published() override {
        if (!m_path.empty()) ::utimensat(AT_FDCWD, m_path.c_str(), nullptr, 0);
    }
    Freshness CacheFreshness() const override { return Freshness::kNotified; }
    void ReleaseMemory() override { sqlite3_db_release_memory(m_db.get()); }

    bool BeginRead() override {
        if (m_reading || sqlite3_get_autocommit(m_db.get()) == 0) return false;
        m_reading = Run("BEGIN", &m_beginRead) == kSuccess;
        return m_reading;
    }
    void EndRead() override {
        if (!m_reading) return;
        m_reading = false;
        if (sqlite3_get_autocommit(m_db.get()) == 0 && Run("COMMIT", &m_commit) != kSuccess)
            Run("ROLLBACK", &m_rollback);
    }

  private:
    std::string m_path;  // absolute; empty for a file kept in memory

    Status Prepare(std::string_view sql, Statement* slot) {
        if (*slot) return kSuccess;
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(m_db.get(), sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return FromSqlite(rc);
        }
        slot->reset(stmt);
        return kSuccess;
    }

    Status Run(const char* sql, Statement* slot) {
        if (Status st = Prepare(sql, slot); st != kSuccess) return st;
        Use use(slot->get());
        return FromSqlite(StepStatement(use.get(), Wait::kWriter));
    }

    // Reads one row (pos, data[, key, seq]); kKeyNotFound when there is none.
    static Status Fetch(sqlite3_stmt* stmt, Row* out, bool withKey) {
        const int rc = StepStatement(stmt, Wait::kReader);
        if (rc == SQLITE_DONE) return kKeyNotFound;
        if (rc != SQLITE_ROW) return FromSqlite(rc);
        out->pos = sqlite3_column_int64(stmt, 0);
        ColumnBytes(stmt, 1, &out->data);
        if (withKey) {
            ColumnBytes(stmt, 2, &out->key);
            out->seq = sqlite3_column_int64(stmt, 3);
        } else {
            out->key.clear();
            out->seq = 0;
        }
        return kSuccess;
    }

    // Runs an INSERT or UPDATE ... RETURNING pos, seqs... to its end.
    static Status Write(sqlite3_stmt* stmt, int64_t* pos, std::vector<int64_t>* seqs) {
        int rc = StepStatement(stmt, Wait::kWriter);
        if (rc == SQLITE_DONE) return kKeyNotFound;
        if (rc != SQLITE_ROW) return FromSqlite(rc);
        *pos = sqlite3_column_int64(stmt, 0);
        const int columns = sqlite3_column_count(stmt);
        seqs->resize(static_cast<size_t>(columns - 1));
        for (int c = 1; c < columns; ++c) {
            (*seqs)[static_cast<size_t>(c - 1)] = sqlite3_column_int64(stmt, c);
        }
        // Past its first row a statement is never tried again: the write is done.
        rc = sqlite3_step(stmt);
        return rc == SQLITE_DONE ? kSuccess : FromSqlite(rc);
    }

    // Declared first: destroyed last, after every statement is finalized.
    Connection m_db;
    FileLayout m_layout;
    FileId m_id;
    std::vector<Statement> m_find;  // [key * kSeekKinds + seek]
    std::vector<Statement> m_readAtPath;
    Statement m_readAt;
    Statement m_step[4];
    Statement m_count;
    Statement m_scan;
    uint64_t m_scanPaths = 0;  // the key paths m_scan reads
    Statement m_insert;
    Statement m_update;
    Statement m_delete;
    Statement m_begin;
    Statement m_beginRead;
    Statement m_commit;
    Statement m_rollback;
    bool m_reading = false;  // a read transaction (BeginRead) is open
};

// --- The back end ---------------------------------------------------------------

Status OpenConnection(const std::string& path, int flags, Connection* out) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return rc == SQLITE_CANTOPEN ? kFileNotFound : FromSqlite(rc);
    sqlite3_busy_timeout(db.get(), 0);
    *out = std::move(db);
    return kSuccess;
}

Status Exec(sqlite3* db, const char* sql) {
    return FromSqlite(sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// Makes an empty database a data file of layout: its tables, indexes and
// the row that names the layout, in one transaction.
Status WriteSchema(sqlite3* db, const FileLayout& layout) {
    if (Status st = Exec(db, "BEGIN"); st != kSuccess) return st;
    if (Status st = Exec(db, SchemaSql(layout).c_str()); st != kSuccess) return st;
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(
        db, "INSERT INTO recman_file(id, magic, format, definition) VALUES(1, ?1, ?2, ?3)", -1,
        &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) return FromSqlite(rc);
    sqlite3_bind_text(stmt.get(), 1, kMagic, -1, SQLITE_STATIC);
    sqlite3_bind_int(stmt.get(), 2, kFormat);
    BindBytes(stmt.get(), 3, layout.definition);
    if (const int step = StepStatement(stmt.get(), Wait::kWriter); step != SQLITE_DONE) {
        return FromSqlite(step);
    }
    return Exec(db, "COMMIT");
}

// --- Files kept in memory -------------------------------------------------------
//
// While the switch is on, a path names an in-memory database
// (file:tarvel-memory-PID-N?mode=memory&cache=shared): every connection of
// the process to it shares its pages and its schema, and a holder
// connection here keeps it alive while the path names it. A file created
// at a path gets an id of its own, as a new file on disk gets a new inode,
// and a file replaced at its path stays whole for the connections that have
// it open. The files removed all at once (RemoveSqliteFilesInMemory,
// between two fuzzing inputs) are emptied instead: no records, positions starting
// again at 1, as in a new file. The next file created at the same path with
// the same definition is that database again, under its old id, so that
// the engine's pooled connection to it, with its prepared statements,
// serves it again, and a process that makes the same tables over and over
// builds and prepares each once.
struct MemoryFile {
    std::string uri;
    Connection holder;  // declared before the statements: closed after them
    Statement clearRecords, clearPositions;
    Bytes definition;
    FileId id;
};

struct MemoryFiles {
    std::atomic<bool> on{false};  // read on every open and identification, without the mutex
    std::mutex mutex;             // everything below
    uint64_t made = 0;            // databases made so far: names and ids
    std::map<std::string, MemoryFile> byPath;                   // by absolute path
    std::map<std::pair<std::string, Bytes>, MemoryFile> spare;  // by path and definition
};

constexpr uint64_t kMemoryDevice = ~uint64_t{0};  // FileId::a of every file in memory
constexpr size_t kMaxSpare = 256;

MemoryFiles& Memory() {
    static auto* const files = new MemoryFiles();  // never destroyed: engines close at exit
    return *files;
}

bool InMemory() { return Memory().on.load(std::memory_order_acquire); }

// Empties the file at path and keeps it for the next file of its definition
// there; what this process's read cache holds of it goes, as after a write
// of its own. A file that cannot be emptied (a connection still reads it) is
// let go.
void Retire(MemoryFiles& m, const std::string& path, MemoryFile file) {
    if (m.spare.size() >= kMaxSpare) return;
    for (auto [sql, slot] : {std::pair{"DELETE FROM records", &file.clearRecords},
                             std::pair{"DELETE FROM sqlite_sequence", &file.clearPositions}}) {
        sqlite3_stmt* raw = *slot ? slot->get() : nullptr;
        if (!raw && sqlite3_prepare_v3(file.holder.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw,
                                       nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            return;
        }
        if (!*slot) slot->reset(raw);
        Use use(raw);
        if (sqlite3_step(raw) != SQLITE_DONE) return;
    }
    ReadCache& cache = ReadCache::Instance();
    cache.Changed(cache.For(path, file.id, BackendFile::Freshness::kNotified).get());
    std::pair<std::string, Bytes> key{path, file.definition};
    m.spare.insert_or_assign(std::move(key), std::move(file));
}

class SqliteBackend final : public Backend {
  public:
    Status Identify(const std::string& path, FileId* id) override {
        if (InMemory()) return IdentifyInMemory(path, id);
        return Identity(path, id);
    }

    bool IdentityFollowsFolder(const std::string&) override { return !InMemory(); }

    Status Open(const std::string& path, std::unique_ptr<BackendFile>* out) override {
        if (InMemory()) return OpenInMemory(path, out);
        Connection db;
        if (Status st = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &db);
            st != kSuccess) {
            return st;
        }
        FileLayout layout;
        if (Status st = ReadLayout(db.get(), &layout); st != kSuccess) return st;
        if (Status st = Exec(db.get(), "PRAGMA synchronous=NORMAL"); st != kSuccess) return st;
        FileId id;
        if (Status st = Identity(path, &id); st != kSuccess) return st;
        auto file =
            std::make_unique<SqliteFile>(std::move(db), std::move(layout), id, AbsolutePath(path));
        if (Status st = file->Prepare(); st != kSuccess) return st;
        *out = std::move(file);
        return kSuccess;
    }

    Status Create(const std::string& path, const FileLayout& layout) override {
        if (InMemory()) return CreateInMemory(path, layout);
        // The new file is built beside path and takes the old one's place in
        // one rename: a failure, or a process killed on the way, leaves the
        // old table or the new, never none. The old file's journal goes
        // first (its committed work moved into the file), so that it is
        // never taken for the new file's.
        std::string temp;
        if (Status st = MakeTemporary(path, &temp); st != kSuccess) return st;
        Status st = Build(temp, layout);
        if (st == kSuccess) {
            Checkpoint(path);
            st = RemoveJournals(path);
        }
        if (st == kSuccess && ::rename(temp.c_str(), path.c_str()) != 0) {
            st = FromErrno(errno, kCreateError);
        }
        if (st != kSuccess) {
            Remove(temp);
            return st == kFileNotFound ? kCreateError : st;
        }
        SyncFolder(path);
        return kSuccess;
    }

  private:
    static Status IdentifyInMemory(const std::string& path, FileId* id) {
        MemoryFiles& m = Memory();
        std::lock_guard<std::mutex> lock(m.mutex);
        const auto file = m.byPath.find(AbsolutePath(path));
        if (file == m.byPath.end()) return kFileNotFound;
        *id = file->second.id;
        return kSuccess;
    }

    static Status OpenInMemory(const std::string& path, std::unique_ptr<BackendFile>* out) {
        std::string uri;
        FileId id;
        {
            MemoryFiles& m = Memory();
            std::lock_guard<std::mutex> lock(m.mutex);
            const auto file = m.byPath.find(AbsolutePath(path));
            if (file == m.byPath.end()) return kFileNotFound;
            uri = file->second.uri;
            id = file->second.id;
        }
        Connection db;
        if (Status st = OpenConnection(
                uri, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, &db);
            st != kSuccess) {
            return st;
        }
        FileLayout layout;
        if (Status st = ReadLayout(db.get(), &layout); st != kSuccess) return st;
        auto file = std::make_unique<SqliteFile>(std::move(db), std::move(layout), id, "");
        if (Status st = file->Prepare(); st != kSuccess) return st;
        *out = std::move(file);
        return kSuccess;
    }

    static Status CreateInMemory(const std::string& path, const FileLayout& layout) {
        MemoryFiles& m = Memory();
        std::lock_guard<std::mutex> lock(m.mutex);
        const std::string absolute = AbsolutePath(path);
        MemoryFile file;
        if (auto spare = m.spare.find({absolute, layout.definition}); spare != m.spare.end()) {
            file = std::move(spare->second);
            m.spare.erase(spare);
        } else {
            const uint64_t number = ++m.made;
            file.uri = "file:tarvel-memory-" + std::to_string(::getpid()) + "-" +
                       std::to_string(number) + "?mode=memory&cache=shared";
            file.id = {kMemoryDevice, number};
            const int flags =
                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
            if (Status st = OpenConnection(file.uri, flags, &file.holder); st != kSuccess) {
                return st == kFileNotFound ? kCreateError : st;
            }
            if (Status st = WriteSchema(file.holder.get(), layout); st != kSuccess) return st;
            file.definition = layout.definition;
        }
        m.byPath.insert_or_assign(absolute, std::move(file));
        return kSuccess;
    }

    static Status ReadLayout(sqlite3* db, FileLayout* layout) {
        sqlite3_stmt* raw = nullptr;
        const char* sql = "SELECT magic, format, definition FROM recman_file WHERE id = 1";
        // Preparing reads the schema, so it may find the file busy as a step does.
        int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
        for (int tries = 0; TryAgain(rc, Wait::kReader, tries); ++tries) {
            ::usleep(kBusyPause);
            rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
        }
        Statement stmt(raw);
        if (rc == SQLITE_OK) rc = StepStatement(stmt.get(), Wait::kReader);
        if (rc != SQLITE_ROW) {
            // Busy, or its journal cannot be made (a folder or file we may
            // not write); otherwise no such table, or not a database at all.
            if (FromSqlite(rc) == kFileLocked) return kFileLocked;
            if ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY)
                return kAccessDenied;
            return kNotRecordManagerFile;
        }
        const unsigned char* magic = sqlite3_column_text(stmt.get(), 0);
        if (magic == nullptr || std::string(reinterpret_cast<const char*>(magic)) != kMagic ||
            sqlite3_column_int(stmt.get(), 1) != kFormat) {
            return kNotRecordManagerFile;
        }
        const auto* definition = static_cast<const uint8_t*>(sqlite3_column_blob(stmt.get(), 2));
        const int size = sqlite3_column_bytes(stmt.get(), 2);
        if (definition == nullptr || size <= 0) return kNotRecordManagerFile;
        if (ParseFileDefinition(definition, static_cast<size_t>(size), layout) != kSuccess) {
            return kNotRecordManagerFile;
        }
        return kSuccess;
    }

    static Status Build(const std::string& temp, const FileLayout& layout) {
        Connection db;
        if (Status st = OpenConnection(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &db);
            st != kSuccess) {
            return st;
        }
        if (Status st = WriteSchema(db.get(), layout); st != kSuccess) return st;
        // WAL is kept in the file itself; closing checkpoints and removes
        // the temporary file's journal.
        return Exec(db.get(), "PRAGMA journal_mode=WAL");
    }

    // Removes the file at path and any journal beside it: a journal of a
    // file that is gone would otherwise be taken for the next file's at that
    // path. A connection that another process still holds keeps the old
    // file, which is no longer at path (SQLite then leaves the journals at
    // the path alone when it closes).
    static Status Remove(const std::string& path) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            return errno == EISDIR ? kCreateError : FromErrno(errno, kCreateError);
        }
        return RemoveJournals(path);
    }

    // Moves the committed work in the journal of the database at path (when
    // there is one) into the file itself, as far as no reader holds it back.
    static void Checkpoint(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
        Connection db;
        if (OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &db) != kSuccess)
            return;
        sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }

    // Removes the journal files beside path.
    static Status RemoveJournals(const std::string& path) {
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            const std::string companion = path + suffix;
            if (::unlink(companion.c_str()) != 0 && errno != ENOENT) {
                return FromErrno(errno, kCreateError);
            }
        }
        return kSuccess;
    }

    // An empty file beside path under a name of its own, with the
    // permissions a new file gets (the umask applies).
    static Status MakeTemporary(const std::string& path, std::string* temp) {
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            *temp = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
            const int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                return kSuccess;
            }
            if (errno != EEXIST) {
                const Status st = FromErrno(errno, kCreateError);
                return st == kFileNotFound ? kCreateError : st;
            }
        }
        return kCreateError;
    }

    static void SyncFolder(const std::string& path) {
        const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
};

}  // namespace

std::unique_ptr<Backend> MakeSqliteBackend() { return std::make_unique<SqliteBackend>(); }

void KeepSqliteFilesInMemory(bool on) {
    MemoryFiles& m = Memory();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.on.store(on, std::memory_order_release);
    m.byPath.clear();
    m.spare.clear();
}

void RemoveSqliteFilesInMemory() {
    MemoryFiles& m = Memory();
    std::lock_guard<std::mutex> lock(m.mutex);
    for (auto& [path, file] : m.byPath) Retire(m, path, std::move(file));
    m.byPath.clear();
}

Status CheckSqliteIntegrity(const std::string& path) {
    Connection db;
    if (Status st = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &db);
        st != kSuccess) {
        return st;
    }
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &raw, nullptr);
    Statement stmt(raw);
    if (rc == SQLITE_OK) rc = StepStatement(stmt.get(), Wait::kReader);
    if (rc != SQLITE_ROW) {
        return FromSqlite(rc) == kFileLocked ? kFileLocked : kNotRecordManagerFile;
    }
    const unsigned char* verdict = sqlite3_column_text(stmt.get(), 0);
    return verdict != nullptr && std::string(reinterpret_cast<const char*>(verdict)) == "ok"
               ? kSuccess
               : kNotRecordManagerFile;
}

}  // namespace recman
