// The PostgreSQL back end: the data files of a folder are tables in one
// schema of a database (StoreConfig.h says which).
//
//   tarvel_file         one row per data file:
//                       name        the file name (ITEM.DB), primary key
//                       generation  the table that holds its records now
//                       magic, format, definition   as in a SQLite file
//   tarvel_records_G    the records of one generation G of a file:
//                       pos   bigint identity (the physical position:
//                             insertion order, never reused)
//                       data  the record image
//                       kN    the encoded value of key N (bytea: memcmp order)
//                       sN    for a key with duplicates: the record's place
//                             in its duplicate group (appending gives max + 1)
//                       an index per key: UNIQUE (kN), or (kN, sN)
//   tarvel_retired      generations replaced by a create, dropped once no
//                       process has them open
//   tarvel_generation   the sequence of generations
//
// SQL text comes from the constants here, the schema's validated name (a
// quoted identifier), generation numbers and key numbers; every value (file
// names, records, keys, positions, lock keys) is a bound parameter. A file
// name must be made of letters, digits, '_', '.' and '-' (else 11).
//
// Locks, all PostgreSQL advisory locks on the table's oid, none waited for:
// - writing: a write takes the file's write lock with a try-lock (held to the
//   end of its transaction); a file another connection is writing answers
//   kFileLocked at once. Readers are never blocked (they read the last
//   committed state).
// - holding: every connection that has a generation open holds a shared
//   lock on it; a replaced generation is dropped only when none is left, so
//   that a block that had the file open keeps reading it, as with files.
#include "platform/recman/PgBackend.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/recman/Backend.h"
#include "platform/recman/PgSession.h"

namespace recman {

namespace {

using pg::Call;
using pg::Params;
using pg::Result;
using pg::Session;
using pg::Sql;

constexpr const char* kMagic = "tarvel record manager";
constexpr int kFormat = 1;

// Advisory lock keys: a tag in the high half, the table's oid in the low.
constexpr int64_t kWriteLock = 0x74617277;  // "tarw"
constexpr int64_t kHoldLock = 0x74617268;   // "tarh"
constexpr int64_t kSetupLock = 0x74617273;  // "tars", with a hash of the schema

int64_t LockKey(int64_t tag, int64_t low) { return (tag << 32) | (low & 0xffffffff); }

// Statements every file uses; files may close while the process exits, so
// these are never destroyed.
const Sql& kBegin = *new Sql{"", "BEGIN", {}};
const Sql& kCommit = *new Sql{"", "COMMIT", {}};
const Sql& kTryLock =
    *new Sql{"tarvel_try_lock", "SELECT pg_try_advisory_xact_lock($1)", {pg::kInt8}};

uint64_t Fnv(const std::string& text, uint64_t hash = 14695981039346656037ULL) {
    for (char c : text) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// The notification channel of the schema's creates.
std::string Channel(const std::string& schema) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv(schema)));
    return std::string("tarvel_") + hex;
}

std::string Num(size_t n) { return std::to_string(n); }
std::string P(size_t n) { return "$" + std::to_string(n); }
std::string K(size_t key) { return "k" + Num(key); }
std::string S(size_t key) { return "s" + Num(key); }

// The base name of path when it may name a table here.
bool TableName(const std::string& path, std::string* name) {
    const size_t slash = path.find_last_of('/');
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name->empty() || name->size() > 255 || *name == "." || *name == "..") return false;
    for (char c : *name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// --- The SQL of one generation's table ------------------------------------------------

// Builds the statements of one table; each is named after the store, the
// generation and what it does, so that one connection holds those of many.
class TableSql {
  public:
    TableSql(const std::string& table, const std::string& prefix, const FileLayout& layout)
        : m_table(table), m_prefix(prefix), m_layout(layout) {}

    static std::string Create(const std::string& table, const FileLayout& layout) {
        std::string sql = "CREATE TABLE " + table +
                          " (pos bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
                          "data bytea NOT NULL";
        for (size_t n = 0; n < layout.keys.size(); ++n) {
            sql += ", " + K(n) + " bytea NOT NULL";
            if (layout.keys[n].duplicates) sql += ", " + S(n) + " bigint NOT NULL";
        }
        return sql + ")";
    }

    static std::string Index(const std::string& table, const FileLayout& layout, size_t n) {
        return layout.keys[n].duplicates
                   ? "CREATE INDEX ON " + table + " (" + K(n) + ", " + S(n) + ")"
                   : "CREATE UNIQUE INDEX ON " + table + " (" + K(n) + ")";
    }

    // pos, data, kN, sN of the first record found; $1 the key, $2 the seq.
    Sql Find(size_t n, Seek how) const {
        const bool dups = m_layout.keys[n].duplicates;
        const std::string k = K(n);
        const std::string s = dups ? S(n) : "0::bigint";
        const std::string up = dups ? k + ", " + s : k;
        const std::string down = dups ? k + " DESC, " + s + " DESC" : k + " DESC";
        const std::string select = "SELECT pos, data, " + k + ", " + s + " FROM " + m_table;
        std::string where;
        std::string order = up;
        std::vector<pg::Type> types{pg::kBytea};
        switch (how) {
            case Seek::kEqual:
                where = k + " = $1";
                break;
            case Seek::kGreater:
                where = k + " > $1";
                break;
            case Seek::kGreaterOrEqual:
                where = k + " >= $1";
                break;
            case Seek::kLess:
                where = k + " < $1";
                order = down;
                break;
            case Seek::kLessOrEqual:
                where = k + " <= $1";
                order = down;
                break;
            case Seek::kFirst:
                types.clear();
                break;
            case Seek::kLast:
                types.clear();
                order = down;
                break;
            case Seek::kAfter:
                where = dups ? "(" + up + ") > ($1, $2)" : k + " > $1";
                break;
            case Seek::kBefore:
                where = dups ? "(" + up + ") < ($1, $2)" : k + " < $1";
                order = down;
                break;
        }
        if (dups && (how == Seek::kAfter || how == Seek::kBefore)) types.push_back(pg::kInt8);
        std::string text = select;
        if (!where.empty()) text += " WHERE " + where;
        text += " ORDER BY " + order + " LIMIT 1";
        return Named("find" + Num(n) + "_" + Num(static_cast<size_t>(how)), text, types, true);
    }

    Sql ReadAt(int path) const {
        if (path < 0) {
            return Named("at", "SELECT pos, data FROM " + m_table + " WHERE pos = $1", {pg::kInt8},
                         true);
        }
        const size_t n = static_cast<size_t>(path);
        const std::string s = m_layout.keys[n].duplicates ? S(n) : "0::bigint";
        return Named(
            "at" + Num(n),
            "SELECT pos, data, " + K(n) + ", " + s + " FROM " + m_table + " WHERE pos = $1",
            {pg::kInt8}, true);
    }

    Sql StepTo(Step how) const {
        const std::string select = "SELECT pos, data FROM " + m_table;
        switch (how) {
            case Step::kFirst:
                return Named("first", select + " ORDER BY pos LIMIT 1", {}, true);
            case Step::kLast:
                return Named("last", select + " ORDER BY pos DESC LIMIT 1", {}, true);
            case Step::kNext:
                return Named("next", select + " WHERE pos > $1 ORDER BY pos LIMIT 1", {pg::kInt8},
                             true);
            case Step::kPrevious:
                break;
        }
        return Named("prev", select + " WHERE pos < $1 ORDER BY pos DESC LIMIT 1", {pg::kInt8},
                     true);
    }

    Sql Count() const { return Named("count", "SELECT count(*) FROM " + m_table, {}, true); }

    // held, pos, seqs: $1 data, $2.. the keys, then the write lock key.
    // pos is null when a unique key's value is taken.
    Sql Insert() const {
        const size_t keys = m_layout.keys.size();
        const size_t lock = keys + 2;
        std::string columns = "data";
        std::string values = "$1";
        for (size_t n = 0; n < keys; ++n) {
            columns += ", " + K(n);
            values += ", " + P(n + 2);
            if (m_layout.keys[n].duplicates) {
                columns += ", " + S(n);
                values += ", " + NextSeq(n, n + 2);
            }
        }
        const std::string text = "WITH lock AS (SELECT pg_try_advisory_xact_lock(" + P(lock) +
                                 ") AS held), "
                                 "done AS (INSERT INTO " +
                                 m_table + " (" + columns + ") SELECT " + values +
                                 " FROM lock WHERE held ON CONFLICT DO NOTHING RETURNING pos" +
                                 Seqs("") +
                                 ") SELECT lock.held, done.* FROM lock LEFT JOIN done ON true";
        return Named("insert", text, WriteTypes(false), false);
    }

    // held, taken, pos, seqs: $1 data, $2.. the keys, then the position and
    // the write lock key. taken: another record has a unique key's value;
    // pos is null when nothing was updated.
    Sql Update() const {
        const size_t keys = m_layout.keys.size();
        const size_t pos = keys + 2;
        const size_t lock = keys + 3;
        std::string set = "data = $1";
        std::string clash;
        for (size_t n = 0; n < keys; ++n) {
            set += ", " + K(n) + " = " + P(n + 2);
            if (m_layout.keys[n].duplicates) {
                // Still in the same group: keep the place; else go to its end.
                set += ", " + S(n) + " = CASE WHEN " + K(n) + " = " + P(n + 2) + " THEN " + S(n) +
                       " ELSE " + NextSeq(n, n + 2) + " END";
            } else {
                clash += (clash.empty() ? "" : " OR ") + ("o." + K(n) + " = " + P(n + 2));
            }
        }
        const std::string taken = clash.empty()
                                      ? "false"
                                      : "EXISTS (SELECT 1 FROM " + m_table + " o WHERE o.pos <> " +
                                            P(pos) + " AND (" + clash + "))";
        const std::string text =
            "WITH lock AS (SELECT pg_try_advisory_xact_lock(" + P(lock) +
            ") AS held), clash AS (SELECT " + taken + " AS taken), done AS (UPDATE " + m_table +
            " SET " + set + " WHERE pos = " + P(pos) +
            " AND (SELECT held FROM lock) AND NOT (SELECT taken FROM clash) RETURNING pos" +
            Seqs("") +
            ") SELECT lock.held, clash.taken, done.* FROM lock CROSS JOIN clash LEFT JOIN done ON "
            "true";
        return Named("update", text, WriteTypes(true), false);
    }

    // held, pos: $1 the position, $2 the write lock key.
    Sql Delete() const {
        const std::string text =
            "WITH lock AS (SELECT pg_try_advisory_xact_lock($2) AS held), done AS (DELETE FROM " +
            m_table +
            " WHERE pos = $1 AND (SELECT held FROM lock) RETURNING pos) SELECT lock.held, done.pos "
            "FROM lock LEFT JOIN done ON true";
        return Named("delete", text, {pg::kInt8, pg::kInt8}, false);
    }

  private:
    Sql Named(const std::string& what, const std::string& text, std::vector<pg::Type> types,
              bool repeatable) const {
        return Sql{m_prefix + what, text, std::move(types), repeatable};
    }

    // "(the group's last seq) + 1" for key n whose value is parameter param.
    std::string NextSeq(size_t n, size_t param) const {
        return "coalesce((SELECT max(g." + S(n) + ") FROM " + m_table + " g WHERE g." + K(n) +
               " = " + P(param) + "), 0) + 1";
    }

    // ", s0, 0::bigint, ...": the seq of every key, 0 for unique ones.
    std::string Seqs(const std::string& alias) const {
        std::string sql;
        for (size_t n = 0; n < m_layout.keys.size(); ++n) {
            sql += ", " + (m_layout.keys[n].duplicates ? alias + S(n) : std::string("0::bigint"));
        }
        return sql;
    }

    std::vector<pg::Type> WriteTypes(bool withPos) const {
        std::vector<pg::Type> types{pg::kBytea};
        for (size_t n = 0; n < m_layout.keys.size(); ++n) types.push_back(pg::kBytea);
        if (withPos) types.push_back(pg::kInt8);
        types.push_back(pg::kInt8);
        return types;
    }

    std::string m_table;
    std::string m_prefix;
    const FileLayout& m_layout;
};

// --- One open generation ----------------------------------------------------------------

class PgFile final : public BackendFile {
  public:
    PgFile(std::shared_ptr<Session> session, FileLayout layout, FileId id, const std::string& table,
           const std::string& prefix, int64_t oid)
        : m_session(std::move(session)),
          m_layout(std::move(layout)),
          m_id(id),
          m_sql(table, prefix, m_layout),
          m_writeLock(LockKey(kWriteLock, oid)),
          m_holdLock(LockKey(kHoldLock, oid)),
          m_find(m_layout.keys.size() * 9),
          m_readAtPath(m_layout.keys.size()) {}

    ~PgFile() override {
        if (m_session->IsMember(this)) m_session->RollbackAll();
        m_session->ReleaseShared(m_holdLock);
    }

    const FileLayout& Layout() const override { return m_layout; }
    FileId Id() const override { return m_id; }

    Status Find(int path, Seek how, const Bytes& key, int64_t seq, Row* out) override {
        const size_t n = static_cast<size_t>(path);
        std::optional<Sql>& slot = m_find[n * 9 + static_cast<size_t>(how)];
        if (!slot) slot = m_sql.Find(n, how);
        Params params;
        if (!slot->types.empty()) params.Bytes(key);
        if (slot->types.size() > 1) params.Int64(seq);
        return Fetch(*slot, params, out, true);
    }

    Status ReadAt(int64_t pos, int path, Row* out) override {
        std::optional<Sql>& slot = path < 0 ? m_readAt : m_readAtPath[static_cast<size_t>(path)];
        if (!slot) slot = m_sql.ReadAt(path);
        Params params;
        params.Int64(pos);
        return Fetch(*slot, params, out, path >= 0);
    }

    Status StepTo(Step how, int64_t pos, Row* out) override {
        std::optional<Sql>& slot = m_step[static_cast<size_t>(how)];
        if (!slot) slot = m_sql.StepTo(how);
        Params params;
        if (!slot->types.empty()) params.Int64(pos);
        return Fetch(*slot, params, out, false);
    }

    Status Count(uint64_t* count) override {
        if (!m_count) m_count = m_sql.Count();
        Result r;
        if (Status st = m_session->Run(*m_count, Params(), &r); st != kSuccess) return st;
        *count = static_cast<uint64_t>(r.Int64(0, 0));
        return kSuccess;
    }

    Status Insert(const Bytes& data, const std::vector<Bytes>& keys, int64_t* pos,
                  std::vector<int64_t>* seqs) override {
        if (!m_insert) m_insert = m_sql.Insert();
        Params params;
        params.Bytes(data);
        for (const Bytes& key : keys) params.Bytes(key);
        params.Int64(m_writeLock);
        Result r;
        if (Status st = m_session->Run(*m_insert, params, &r); st != kSuccess) return st;
        if (r.Rows() != 1 || !r.Bool(0, 0)) return kFileLocked;
        if (r.IsNull(0, 1)) return kDuplicateKey;
        *pos = r.Int64(0, 1);
        ReadSeqs(r, 2, seqs);
        return kSuccess;
    }

    Status Update(int64_t pos, const Bytes& data, const std::vector<Bytes>& keys,
                  std::vector<int64_t>* seqs) override {
        if (!m_update) m_update = m_sql.Update();
        Params params;
        params.Bytes(data);
        for (const Bytes& key : keys) params.Bytes(key);
        params.Int64(pos).Int64(m_writeLock);
        Result r;
        if (Status st = m_session->Run(*m_update, params, &r); st != kSuccess) return st;
        if (r.Rows() != 1 || !r.Bool(0, 0)) return kFileLocked;
        if (r.Bool(0, 1)) return kDuplicateKey;
        if (r.IsNull(0, 2)) return kKeyNotFound;
        ReadSeqs(r, 3, seqs);
        return kSuccess;
    }

    Status Delete(int64_t pos) override {
        if (!m_delete) m_delete = m_sql.Delete();
        Params params;
        params.Int64(pos).Int64(m_writeLock);
        Result r;
        if (Status st = m_session->Run(*m_delete, params, &r); st != kSuccess) return st;
        if (r.Rows() != 1 || !r.Bool(0, 0)) return kFileLocked;
        return r.IsNull(0, 1) ? kKeyNotFound : kSuccess;
    }

    // The connection's transaction is shared by every file reached through
    // it: a file joins it by taking its write lock, and the last member to
    // commit commits it (a failure then rolls back every member's work).
    Status Begin() override {
        const bool open = m_session->InTransaction();
        Params lock;
        lock.Int64(m_writeLock);
        Result held;
        const Params none;
        std::vector<Call> steps;
        if (!open) steps.push_back({&kBegin, &none, nullptr});
        steps.push_back({&kTryLock, &lock, &held});
        if (Status st = m_session->RunBatch(steps); st != kSuccess) {
            if (!open && !m_session->HasMembers()) m_session->RollbackAll();
            return st;
        }
        if (!held.Bool(0, 0)) {
            if (!m_session->HasMembers()) m_session->RollbackAll();
            return kFileLocked;
        }
        m_session->Join(this);
        return kSuccess;
    }

    Status Commit() override {
        if (!m_session->IsMember(this)) return kSuccess;
        m_session->Leave(this);
        if (m_session->HasMembers()) return kSuccess;
        const Params none;
        return m_session->Run(kCommit, none, nullptr);
    }

    Status Rollback() override {
        if (!m_session->IsMember(this)) return kSuccess;
        return m_session->RollbackAll();
    }

    bool InTransaction() const override { return m_session->IsMember(this); }

  private:
    Status Fetch(const Sql& sql, const Params& params, Row* out, bool withKey) {
        Result r;
        if (Status st = m_session->Run(sql, params, &r); st != kSuccess) return st;
        if (r.Rows() == 0) return kKeyNotFound;
        out->pos = r.Int64(0, 0);
        out->data.assign(r.Bytes(0, 1));
        if (withKey) {
            out->key.assign(r.Bytes(0, 2));
            out->seq = r.Int64(0, 3);
        } else {
            out->key.clear();
            out->seq = 0;
        }
        return kSuccess;
    }

    void ReadSeqs(const Result& r, int from, std::vector<int64_t>* seqs) const {
        seqs->resize(m_layout.keys.size());
        for (size_t n = 0; n < seqs->size(); ++n) {
            (*seqs)[n] = r.Int64(0, from + static_cast<int>(n));
        }
    }

    std::shared_ptr<Session> m_session;
    FileLayout m_layout;
    FileId m_id;
    TableSql m_sql;
    int64_t m_writeLock;
    int64_t m_holdLock;
    std::vector<std::optional<Sql>> m_find;  // [key * 9 + seek]
    std::vector<std::optional<Sql>> m_readAtPath;
    std::optional<Sql> m_readAt;
    std::optional<Sql> m_step[4];
    std::optional<Sql> m_count;
    std::optional<Sql> m_insert;
    std::optional<Sql> m_update;
    std::optional<Sql> m_delete;
};

// --- One store: a schema of a database ------------------------------------------------------

class PgStore final : public Backend {
  public:
    PgStore(const StoreConfig& config, std::shared_ptr<pg::Pool> pool, uint64_t number)
        : m_conninfo(config.conninfo),
          m_pool(std::move(pool)),
          m_schema("\"" + config.schema + "\""),
          m_prefix("s" + std::to_string(number) + "_"),
          m_storeId(Fnv(config.schema, Fnv(config.conninfo)) | (uint64_t{1} << 63)),
          m_channel(Channel(config.schema)),
          m_setupLock(LockKey(kSetupLock, static_cast<int64_t>(Fnv(config.schema)))),
          m_identify{m_prefix + "identify",
                     "SELECT generation FROM " + m_schema + ".tarvel_file WHERE name = $1",
                     {pg::kText},
                     true},
          m_open{m_prefix + "open",
                 "SELECT generation, magic, format, definition, to_regclass($2 || "
                 "generation::text)::oid::bigint FROM " +
                     m_schema + ".tarvel_file WHERE name = $1",
                 {pg::kText, pg::kText},
                 true} {}

    // Outside a transaction the answer comes from what this connection was
    // told before, as long as no create has been notified since (every
    // create notifies the store's channel); inside one, where notifications
    // wait for its end, from the server.
    Status Identify(const std::string& path, FileId* id) override {
        std::string name;
        if (!TableName(path, &name)) return kInvalidFileName;
        std::shared_ptr<Session> session;
        if (Status st = m_pool->Get(m_conninfo, false, &session); st != kSuccess) return st;
        int64_t generation = 0;
        Status st = kSuccess;
        if (session->InTransaction() || session->Broken()) {
            st = Lookup(*session, name, &generation);
        } else {
            if (Status listen = session->Listen(m_channel); listen != kSuccess) return listen;
            const uint64_t changes = session->Changes(m_channel);
            if (changes != m_knownAsOf) {
                m_known.clear();
                m_knownAsOf = changes;
            }
            const auto known = m_known.find(name);
            if (known != m_known.end()) {
                generation = known->second;
            } else {
                st = Lookup(*session, name, &generation);
                if (st == kFileNotFound) generation = 0;
                if (st == kSuccess || st == kFileNotFound) m_known[name] = generation;
            }
        }
        if (st != kSuccess) return st;
        if (generation == 0) return kFileNotFound;
        *id = {m_storeId, static_cast<uint64_t>(generation)};
        return kSuccess;
    }

    Status Open(const std::string& path, std::unique_ptr<BackendFile>* out) override {
        std::string name;
        if (!TableName(path, &name)) return kInvalidFileName;
        std::shared_ptr<Session> session;
        if (Status st = m_pool->Get(m_conninfo, false, &session); st != kSuccess) return st;
        // A generation being dropped right now is passed over: the name
        // then maps to its successor.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const Status st = OpenOnce(session, name, out);
            if (st != kFileLocked) return st;
        }
        return kFileLocked;
    }

    // The new generation and the name's move to it are one transaction; a
    // connection that is inside the process transaction leaves the work to
    // the spare connection, so that the create stands on its own.
    Status Create(const std::string& path, const FileLayout& layout) override {
        std::string name;
        if (!TableName(path, &name)) return kInvalidFileName;
        std::shared_ptr<Session> session;
        if (Status st = m_pool->Get(m_conninfo, false, &session); st != kSuccess) return st;
        if (session->InTransaction()) {
            if (Status st = m_pool->Get(m_conninfo, true, &session); st != kSuccess) return st;
        }
        if (Status st = Setup(*session); st != kSuccess) return CreateStatus(st);
        m_known.clear();
        if (Status st = CreateGeneration(*session, name, layout); st != kSuccess) {
            session->RollbackAll();
            return CreateStatus(st);
        }
        m_known.clear();
        DropRetired(*session);
        return kSuccess;
    }

  private:
    std::string Table(int64_t generation) const {
        return m_schema + ".tarvel_records_" + std::to_string(generation);
    }
    // The text to_regclass reads for a generation's table: this, then the number.
    std::string TablePrefix() const { return m_schema + ".tarvel_records_"; }

    static Status CreateStatus(Status st) {
        switch (st) {
            case kFileLocked:
            case kAccessDenied:
            case kDiskFull:
                return st;
            default:
                return kCreateError;
        }
    }

    // The generation now at name. Inside a transaction a failed statement
    // would end it, so the catalog's presence is checked first there.
    Status Lookup(Session& session, const std::string& name, int64_t* generation) {
        if (!m_catalogSeen && session.InTransaction()) {
            bool present = false;
            if (Status st = CatalogPresent(session, &present); st != kSuccess) return st;
            if (!present) return kFileNotFound;
        }
        Params params;
        params.Bytes(name);
        Result r;
        if (Status st = session.Run(m_identify, params, &r); st != kSuccess) return st;
        m_catalogSeen = true;
        if (r.Rows() == 0) return kFileNotFound;
        *generation = r.Int64(0, 0);
        return kSuccess;
    }

    Status CatalogPresent(Session& session, bool* present) {
        const Sql sql{
            m_prefix + "catalog", "SELECT to_regclass($1) IS NOT NULL", {pg::kText}, true};
        Params params;
        params.Bytes(m_schema + ".tarvel_file");
        Result r;
        if (Status st = session.Run(sql, params, &r); st != kSuccess) return st;
        *present = r.Bool(0, 0);
        return kSuccess;
    }

    // kFileLocked: the generation was being dropped; try again.
    Status OpenOnce(const std::shared_ptr<Session>& session, const std::string& name,
                    std::unique_ptr<BackendFile>* out) {
        if (!m_catalogSeen && session->InTransaction()) {
            bool present = false;
            if (Status st = CatalogPresent(*session, &present); st != kSuccess) return st;
            if (!present) return kFileNotFound;
        }
        Params params;
        params.Bytes(name).Bytes(TablePrefix());
        Result r;
        if (Status st = session->Run(m_open, params, &r); st != kSuccess) return st;
        m_catalogSeen = true;
        if (r.Rows() == 0) return kFileNotFound;
        const int64_t generation = r.Int64(0, 0);
        if (r.Bytes(0, 1) != kMagic || r.Int64(0, 2) != kFormat || r.IsNull(0, 4)) {
            return kNotRecordManagerFile;
        }
        const std::string_view definition = r.Bytes(0, 3);
        FileLayout layout;
        if (ParseFileSpec(reinterpret_cast<const uint8_t*>(definition.data()), definition.size(),
                          &layout) != kSuccess) {
            return kNotRecordManagerFile;
        }
        const int64_t oid = r.Int64(0, 4);

        const int64_t hold = LockKey(kHoldLock, oid);
        bool held = false;
        if (Status st = session->HoldShared(hold, &held); st != kSuccess) return st;
        if (!held) return kFileLocked;
        auto file = std::make_unique<PgFile>(
            session, std::move(layout), FileId{m_storeId, static_cast<uint64_t>(generation)},
            Table(generation), m_prefix + "g" + std::to_string(generation) + "_", oid);
        // Still the file at name: it was not replaced before the hold began.
        int64_t now = 0;
        if (Status st = Lookup(*session, name, &now); st != kSuccess) return st;
        if (now != generation) return kFileLocked;
        *out = std::move(file);
        return kSuccess;
    }

    // Makes the schema and its catalog when they are missing.
    Status Setup(Session& session) {
        if (m_catalogSeen) return kSuccess;
        bool present = false;
        if (Status st = CatalogPresent(session, &present); st != kSuccess) return st;
        if (present) {
            m_catalogSeen = true;
            return kSuccess;
        }
        const Sql schemaThere{"", "SELECT to_regnamespace($1) IS NOT NULL", {pg::kText}};
        Params schemaName;
        schemaName.Bytes(m_schema);
        Result there;
        if (Status st = session.Run(schemaThere, schemaName, &there); st != kSuccess) return st;

        const Sql lock{"", "SELECT pg_advisory_xact_lock($1)", {pg::kInt8}};
        const Sql schema{"", "CREATE SCHEMA IF NOT EXISTS " + m_schema, {}};
        const Sql files{"",
                        "CREATE TABLE IF NOT EXISTS " + m_schema +
                            ".tarvel_file (name text PRIMARY KEY, generation bigint NOT NULL "
                            "UNIQUE, magic text NOT NULL, format integer NOT NULL, definition "
                            "bytea NOT NULL)",
                        {}};
        const Sql retired{"",
                          "CREATE TABLE IF NOT EXISTS " + m_schema +
                              ".tarvel_retired (generation bigint PRIMARY KEY)",
                          {}};
        const Sql sequence{
            "", "CREATE SEQUENCE IF NOT EXISTS " + m_schema + ".tarvel_generation", {}};
        const Params none;
        Params key;
        key.Int64(m_setupLock);
        std::vector<Call> steps{{&kBegin, &none, nullptr}, {&lock, &key, nullptr}};
        if (!there.Bool(0, 0)) steps.push_back({&schema, &none, nullptr});
        steps.push_back({&files, &none, nullptr});
        steps.push_back({&retired, &none, nullptr});
        steps.push_back({&sequence, &none, nullptr});
        steps.push_back({&kCommit, &none, nullptr});
        if (Status st = session.RunBatch(steps); st != kSuccess) {
            session.RollbackAll();
            return st;
        }
        m_catalogSeen = true;
        return kSuccess;
    }

    Status CreateGeneration(Session& session, const std::string& name, const FileLayout& layout) {
        const Sql next{m_prefix + "next", "SELECT nextval($1::regclass)", {pg::kText}};
        const Sql current{
            m_prefix + "current",
            "SELECT generation FROM " + m_schema + ".tarvel_file WHERE name = $1 FOR UPDATE",
            {pg::kText}};
        const Params none;
        Params sequence;
        sequence.Bytes(m_schema + ".tarvel_generation");
        Params fileName;
        fileName.Bytes(name);
        Result generation;
        Result old;
        if (Status st = session.RunBatch({{&kBegin, &none, nullptr},
                                          {&next, &sequence, &generation},
                                          {&current, &fileName, &old}});
            st != kSuccess) {
            return st;
        }
        const int64_t g = generation.Int64(0, 0);
        const std::string table = Table(g);

        std::vector<Sql> ddl;
        ddl.push_back({"", TableSql::Create(table, layout), {}});
        for (size_t n = 0; n < layout.keys.size(); ++n) {
            ddl.push_back({"", TableSql::Index(table, layout, n), {}});
        }
        const Sql point{m_prefix + "point",
                        "INSERT INTO " + m_schema +
                            ".tarvel_file (name, generation, magic, format, definition) VALUES "
                            "($1, $2, $3, $4, $5) ON CONFLICT (name) DO UPDATE SET generation = "
                            "excluded.generation, magic = excluded.magic, format = "
                            "excluded.format, definition = excluded.definition",
                        {pg::kText, pg::kInt8, pg::kText, pg::kInt8, pg::kBytea}};
        const Sql notify{m_prefix + "notify", "SELECT pg_notify($1, $2)", {pg::kText, pg::kText}};
        const Sql retire{m_prefix + "retire",
                         "INSERT INTO " + m_schema + ".tarvel_retired (generation) VALUES ($1)",
                         {pg::kInt8}};
        Params row;
        row.Bytes(name).Int64(g).Bytes(kMagic).Int64(kFormat).Bytes(layout.definition);
        Params oldGeneration;
        Params note;
        note.Bytes(m_channel).Bytes(name);
        std::vector<Call> steps;
        for (const Sql& sql : ddl) steps.push_back({&sql, &none, nullptr});
        steps.push_back({&point, &row, nullptr});
        steps.push_back({&notify, &note, nullptr});
        if (old.Rows() > 0) {
            oldGeneration.Int64(old.Int64(0, 0));
            steps.push_back({&retire, &oldGeneration, nullptr});
        }
        steps.push_back({&kCommit, &none, nullptr});
        return session.RunBatch(steps);
    }

    // Drops the replaced generations that no connection holds any more
    // (this one's own aside); the others wait for a later create.
    void DropRetired(Session& session) {
        const Sql list{m_prefix + "retired",
                       "SELECT generation, to_regclass($1 || generation::text)::oid::bigint FROM " +
                           m_schema + ".tarvel_retired",
                       {pg::kText}};
        const Sql forget{m_prefix + "forget",
                         "DELETE FROM " + m_schema + ".tarvel_retired WHERE generation = $1",
                         {pg::kInt8}};
        Params prefix;
        prefix.Bytes(TablePrefix());
        Result rows;
        if (session.Run(list, prefix, &rows) != kSuccess) return;
        const Params none;
        for (int i = 0; i < rows.Rows(); ++i) {
            const int64_t g = rows.Int64(i, 0);
            Params generation;
            generation.Int64(g);
            if (rows.IsNull(i, 1)) {
                session.Run(forget, generation, nullptr);
                continue;
            }
            const int64_t hold = LockKey(kHoldLock, rows.Int64(i, 1));
            if (session.HoldsShared(hold)) continue;
            Params key;
            key.Int64(hold);
            Result free;
            if (session.RunBatch({{&kBegin, &none, nullptr}, {&kTryLock, &key, &free}}) !=
                    kSuccess ||
                !free.Bool(0, 0)) {
                session.RollbackAll();
                continue;
            }
            const Sql drop{"", "DROP TABLE IF EXISTS " + Table(g), {}};
            if (session.RunBatch({{&drop, &none, nullptr},
                                  {&forget, &generation, nullptr},
                                  {&kCommit, &none, nullptr}}) != kSuccess) {
                session.RollbackAll();
            }
        }
    }

    std::string m_conninfo;
    std::shared_ptr<pg::Pool> m_pool;
    std::string m_schema;  // quoted
    std::string m_prefix;  // of this store's statement names
    uint64_t m_storeId;
    std::string m_channel;  // notified of every create in the store
    int64_t m_setupLock;
    Sql m_identify;
    Sql m_open;
    bool m_catalogSeen = false;
    // What Identify was told, by file name (generation 0: no such file),
    // and as of which change of the channel.
    std::map<std::string, int64_t> m_known;
    uint64_t m_knownAsOf = 0;
};

}  // namespace

std::unique_ptr<Backend> MakePgBackend(const StoreConfig& config, std::shared_ptr<pg::Pool> pool,
                                       uint64_t number) {
    return std::make_unique<PgStore>(config, std::move(pool), number);
}

}  // namespace recman
