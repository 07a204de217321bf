/*
 * Builds the SQL for one PostgreSQL table holding a generation's records, and implements the
 * BackendFile that runs that SQL through a shared Session. TableSql turns a FileLayout into
 * statement texts and names. PgFile builds each statement on its first use, caches it in a slot,
 * binds parameters in the order the text expects, and maps result columns back to Rows and status
 * codes. Writes run only while the table's transaction-scoped advisory write lock is held. Begin
 * takes that lock, and the session's transaction is committed only when its last member file
 * commits.
 */
#include "platform/recman/PgTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace recman::pg {

namespace {

// Advisory lock keys: a tag in the high half, the table's oid in the low.
constexpr int64_t kWriteLock = 0x74617277;  // "tarw"
constexpr int64_t kHoldLock = 0x74617268;   // "tarh"

// Keeps only the low 32 bits of low, so a tag and an oid never overlap: for example, low
// 0x100000005 contributes just 5 beside the shifted tag.
int64_t LockKey(int64_t tag, int64_t low) { return (tag << 32) | (low & 0xffffffff); }

std::string Num(size_t n) { return std::to_string(n); }
// Positional parameter text, for example P(3) is "$3". K(3) and S(3) below give the column names
// "k3" and "s3".
std::string P(size_t n) { return "$" + std::to_string(n); }
std::string K(size_t key) { return "k" + Num(key); }
std::string S(size_t key) { return "s" + Num(key); }

// --- The SQL of one generation's table ------------------------------------------------

// Builds the statements of one table; each is named after the store, the
// generation and what it does, so that one connection holds those of many.
class TableSql {
  public:
    TableSql(const std::string& table, const std::string& prefix, const FileLayout& layout)
        : m_table(table), m_prefix(prefix), m_layout(layout) {}

    // pos is an identity column, so physical order is insertion order. Each key n gets a bytea
    // column kN. A key that allows duplicates also gets sN: for example, a unique key 0 and a
    // duplicate key 1 give pos, data, k0, k1, s1.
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

    // Duplicate keys get a plain index on (kN, sN). Unique keys get a unique index, and Insert's
    // ON CONFLICT DO NOTHING depends on it to return no row when a value is taken.
    static std::string Index(const std::string& table, const FileLayout& layout, size_t n) {
        return layout.keys[n].duplicates
                   ? "CREATE INDEX ON " + table + " (" + K(n) + ", " + S(n) + ")"
                   : "CREATE UNIQUE INDEX ON " + table + " (" + K(n) + ")";
    }

    // pos, data, kN, sN of the first record found; $1 the key, $2 the seq.
    Sql Find(size_t n, Seek how) const {
        const bool dups = m_layout.keys[n].duplicates;
        const std::string k = K(n);
        // Unique keys report seq 0, so every find yields the same four columns that Fetch reads.
        const std::string s = dups ? S(n) : "0::bigint";
        const std::string up = dups ? k + ", " + s : k;
        const std::string down = dups ? k + " DESC, " + s + " DESC" : k + " DESC";
        const std::string select = "SELECT pos, data, " + k + ", " + s + " FROM " + m_table;
        std::string where;
        std::string order = up;
        // The key is always $1 when present. kFirst and kLast clear it so no parameter is bound,
        // and only kAfter and kBefore on a duplicate key add the int8 seq as $2.
        std::vector<Type> types{kBytea};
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
        if (dups && (how == Seek::kAfter || how == Seek::kBefore)) types.push_back(kInt8);
        std::string text = select;
        if (!where.empty()) text += " WHERE " + where;
        text += " ORDER BY " + order + " LIMIT 1";
        // The name joins the key number and the Seek ordinal, e.g. key 1 with ordinal 3 gives
        // prefix + "find1_3", so each combination is a distinct statement.
        return Named("find" + Num(n) + "_" + Num(static_cast<size_t>(how)), text, types, true);
    }

    // A negative path reads by position alone, with two columns. Otherwise the key's kN and seq
    // are added so the caller gets the key back.
    Sql ReadAt(int path) const {
        if (path < 0) {
            return Named("at", "SELECT pos, data FROM " + m_table + " WHERE pos = $1", {kInt8},
                         true);
        }
        const size_t n = static_cast<size_t>(path);
        const std::string s = m_layout.keys[n].duplicates ? S(n) : "0::bigint";
        return Named(
            "at" + Num(n),
            "SELECT pos, data, " + K(n) + ", " + s + " FROM " + m_table + " WHERE pos = $1",
            {kInt8}, true);
    }

    // Steps follow pos, that is physical order. kPrevious leaves the switch and takes the final
    // return.
    Sql StepTo(Step how) const {
        const std::string select = "SELECT pos, data FROM " + m_table;
        switch (how) {
            case Step::kFirst:
                return Named("first", select + " ORDER BY pos LIMIT 1", {}, true);
            case Step::kLast:
                return Named("last", select + " ORDER BY pos DESC LIMIT 1", {}, true);
            case Step::kNext:
                return Named("next", select + " WHERE pos > $1 ORDER BY pos LIMIT 1", {kInt8},
                             true);
            case Step::kPrevious:
                break;
        }
        return Named("prev", select + " WHERE pos < $1 ORDER BY pos DESC LIMIT 1", {kInt8}, true);
    }

    Sql Count() const { return Named("count", "SELECT count(*) FROM " + m_table, {}, true); }

    // pos, data, then kN, sN of every key, of every record in physical order.
    Sql Scan() const {
        std::string sql = "SELECT pos, data";
        for (size_t n = 0; n < m_layout.keys.size(); ++n)
            sql += ", " + K(n) + ", " + (m_layout.keys[n].duplicates ? S(n) : "0::bigint");
        return Named("scan", sql + " FROM " + m_table + " ORDER BY pos", {}, true);
    }

    // held, pos, seqs: $1 data, $2.. the keys, then the write lock key.
    // pos is null when a unique key's value is taken.
    Sql Insert() const {
        // Parameters: $1 data, $2 to $(keys+1) the key values, and the lock key last. With two
        // keys the lock is $4.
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
        // The insert runs only WHERE held, so nothing is written without the lock. The LEFT JOIN
        // keeps exactly one row even when done is empty, so held is always readable and pos is
        // null on a conflict.
        const std::string text = "WITH lock AS (SELECT pg_try_advisory_xact_lock(" + P(lock) +
                                 ") AS held), "
                                 "done AS (INSERT INTO " +
                                 m_table + " (" + columns + ") SELECT " + values +
                                 " FROM lock WHERE held ON CONFLICT DO NOTHING RETURNING pos" +
                                 Seqs() +
                                 ") SELECT lock.held, done.* FROM lock LEFT JOIN done ON true";
        return Named("insert", text, WriteTypes(false), false);
    }

    // held, taken, pos, seqs: $1 data, $2.. the keys, then the position and
    // the write lock key. taken: another record has a unique key's value;
    // pos is null when nothing was updated.
    Sql Update() const {
        // Same layout as Insert plus the position: with one key, $1 data, $2 key, $3 pos, $4 lock.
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
                // Collects one "o.kN = $…" test per unique key. Other rows (o.pos <> pos) holding
                // any of the new values make taken true.
                clash += (clash.empty() ? "" : " OR ") + ("o." + K(n) + " = " + P(n + 2));
            }
        }
        // With no unique keys nothing can clash, so taken is the literal false.
        const std::string taken = clash.empty()
                                      ? "false"
                                      : "EXISTS (SELECT 1 FROM " + m_table + " o WHERE o.pos <> " +
                                            P(pos) + " AND (" + clash + "))";
        // The update needs both held and not taken. CROSS JOIN with the one-row clash and the LEFT
        // JOIN with done always return one row, and pos is null when no row with that position was
        // changed.
        const std::string text =
            "WITH lock AS (SELECT pg_try_advisory_xact_lock(" + P(lock) +
            ") AS held), clash AS (SELECT " + taken + " AS taken), done AS (UPDATE " + m_table +
            " SET " + set + " WHERE pos = " + P(pos) +
            " AND (SELECT held FROM lock) AND NOT (SELECT taken FROM clash) RETURNING pos" +
            Seqs() +
            ") SELECT lock.held, clash.taken, done.* FROM lock CROSS JOIN clash LEFT JOIN done ON "
            "true";
        return Named("update", text, WriteTypes(true), false);
    }

    // held, pos: $1 the position, $2 the write lock key.
    Sql Delete() const {
        // Same single-row pattern: held is always present, and pos is null when no record had that
        // position.
        const std::string text =
            "WITH lock AS (SELECT pg_try_advisory_xact_lock($2) AS held), done AS (DELETE FROM " +
            m_table +
            " WHERE pos = $1 AND (SELECT held FROM lock) RETURNING pos) SELECT lock.held, done.pos "
            "FROM lock LEFT JOIN done ON true";
        return Named("delete", text, {kInt8, kInt8}, false);
    }

  private:
    // Reads pass repeatable true and the three writes false. The name is always the prefix plus
    // what.
    Sql Named(const std::string& what, const std::string& text, std::vector<Type> types,
              bool repeatable) const {
        return Sql{m_prefix + what, text, std::move(types), repeatable};
    }

    // "(the group's last seq) + 1" for key n whose value is parameter param.
    std::string NextSeq(size_t n, size_t param) const {
        // Puts a record at the end of its duplicate group: an empty group gives 0 + 1 = 1, and a
        // group whose largest seq is 7 gives 8.
        return "coalesce((SELECT max(g." + S(n) + ") FROM " + m_table + " g WHERE g." + K(n) +
               " = " + P(param) + "), 0) + 1";
    }

    // ", s0, 0::bigint, ...": the seq of every key, 0 for unique ones.
    std::string Seqs() const {
        std::string sql;
        for (size_t n = 0; n < m_layout.keys.size(); ++n) {
            sql += ", " + (m_layout.keys[n].duplicates ? S(n) : std::string("0::bigint"));
        }
        return sql;
    }

    // Types in parameter order: bytea for data and each key, int8 for the position when updating,
    // and int8 for the lock key last.
    std::vector<Type> WriteTypes(bool withPos) const {
        std::vector<Type> types{kBytea};
        for (size_t n = 0; n < m_layout.keys.size(); ++n) types.push_back(kBytea);
        if (withPos) types.push_back(kInt8);
        types.push_back(kInt8);
        return types;
    }

    std::string m_table;
    std::string m_prefix;
    // A reference, not a copy. PgFile declares m_layout before m_sql so the layout exists when
    // this binds to it, and the free functions use a temporary TableSql only within the call.
    const FileLayout& m_layout;
};

// --- One open generation ----------------------------------------------------------------

class PgFile final : public BackendFile {
  public:
    void SetCounted(bool counted) { m_counted = counted; }
    Freshness CacheFreshness() const override {
        return m_counted ? Freshness::kCounted : Freshness::kNone;
    }

    // m_find has nine slots per key, one per Seek case, and m_readAtPath one per key. All are
    // empty until first use.
    PgFile(std::shared_ptr<Session> session, FileLayout layout, FileId id, const std::string& table,
           const std::string& prefix, int64_t oid)
        : m_session(std::move(session)),
          m_layout(std::move(layout)),
          m_id(id),
          m_sql(table, prefix, m_layout),
          m_writeLock(WriteLockKey(oid)),
          m_holdLock(HoldLockKey(oid)),
          m_find(m_layout.keys.size() * 9),
          m_readAtPath(m_layout.keys.size()) {}

    // A file still in the session's transaction rolls it back before going. Then it releases the
    // shared hold lock that the session took for it.
    ~PgFile() override {
        if (m_session->IsMember(this)) m_session->RollbackAll();
        m_session->ReleaseShared(m_holdLock);
    }

    const FileLayout& Layout() const override { return m_layout; }
    FileId Id() const override { return m_id; }

    // Slot n*9 + how, e.g. key 2 with Seek ordinal 4 is slot 22. The statement's types decide
    // whether key and seq are bound, so seq is ignored unless the statement needs it.
    Status Find(int path, Seek how, const Bytes& key, int64_t seq, Row* out) override {
        const size_t n = static_cast<size_t>(path);
        std::optional<Sql>& slot = m_find[n * 9 + static_cast<size_t>(how)];
        if (!slot) slot = m_sql.Find(n, how);
        Params params;
        if (!slot->types.empty()) params.Bytes(key);
        if (slot->types.size() > 1) params.Int64(seq);
        return Fetch(*slot, params, out, true);
    }

    // Only per-key reads return key and seq. A read by position alone leaves the Row's key empty
    // and seq 0.
    Status ReadAt(int64_t pos, int path, Row* out) override {
        std::optional<Sql>& slot = path < 0 ? m_readAt : m_readAtPath[static_cast<size_t>(path)];
        if (!slot) slot = m_sql.ReadAt(path);
        Params params;
        params.Int64(pos);
        return Fetch(*slot, params, out, path >= 0);
    }

    // First and last take no parameter, so pos is then unused.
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

    // (Every key is read: the rows come in one stream, whose decoding is not
    // what a scan of the server waits for.)
    Status Scan(uint64_t, const std::function<bool(const ScannedRecord&)>& visit) override {
        if (!m_scan) m_scan = m_sql.Scan();
        const size_t keys = m_layout.keys.size();
        ScannedRecord record;
        record.keys.resize(keys);
        record.seqs.resize(keys);
        return m_session->Stream(*m_scan, [&](const Result& row) {
            record.pos = row.Int64(0, 0);
            record.data = row.Bytes(0, 1);
            for (size_t n = 0; n < keys; ++n) {
                const int column = static_cast<int>(2 + 2 * n);
                record.keys[n] = row.Bytes(0, column);
                record.seqs[n] = row.Int64(0, column + 1);
            }
            return visit(record);
        });
    }

    // keys must be given in layout order, one per key, to match the statement's parameters. A
    // missing row or false held means the lock was busy. A null pos means a unique value was
    // taken. Seqs start at column 2.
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

    // Checks run in the statement's precedence: lock, then a unique clash, then a missing
    // position. Seqs start at column 3 because taken sits at column 1.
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
        // A null pos here means no record had that position.
        if (r.IsNull(0, 2)) return kKeyNotFound;
        ReadSeqs(r, 3, seqs);
        return kSuccess;
    }

    // The lock is checked before the result: a busy lock gives kFileLocked even when the position
    // does not exist.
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
        // Begin and the try-lock go in one batch when no transaction is open. The lock is
        // transaction-scoped, so once held it lasts until the session's commit or rollback.
        const bool open = m_session->InTransaction();
        Params lock;
        lock.Int64(m_writeLock);
        Result held;
        const Params none;
        std::vector<Call> steps;
        if (!open) steps.push_back({&BeginSql(), &none, nullptr});
        steps.push_back({&TryLockSql(), &lock, &held});
        if (Status st = m_session->RunBatch(steps); st != kSuccess) {
            // Rolls back only a transaction this call opened that no other file has joined.
            if (!open && !m_session->HasMembers()) m_session->RollbackAll();
            return st;
        }
        if (!held.Bool(0, 0)) {
            // When no file is a member, the transaction is rolled back whether or not this call
            // opened it.
            if (!m_session->HasMembers()) m_session->RollbackAll();
            return kFileLocked;
        }
        m_session->Join(this);
        return kSuccess;
    }

    Status Commit() override {
        // A file that never joined has nothing to commit.
        if (!m_session->IsMember(this)) return kSuccess;
        m_session->Leave(this);
        // Other members still hold work in the shared transaction, so only the last one to leave
        // sends COMMIT.
        if (m_session->HasMembers()) return kSuccess;
        const Params none;
        return m_session->Run(CommitSql(), none, nullptr);
    }

    Status Rollback() override {
        // Any one member's rollback undoes the shared transaction for every member.
        if (!m_session->IsMember(this)) return kSuccess;
        return m_session->RollbackAll();
    }

    bool InTransaction() const override { return m_session->IsMember(this); }

  private:
    Status Fetch(const Sql& sql, const Params& params, Row* out, bool withKey) {
        Result r;
        if (Status st = m_session->Run(sql, params, &r); st != kSuccess) return st;
        // An empty result is the only way a read reports kKeyNotFound.
        if (r.Rows() == 0) return kKeyNotFound;
        out->pos = r.Int64(0, 0);
        out->data.assign(r.Bytes(0, 1));
        // Columns 2 and 3 exist only in statements built with a key path. Otherwise the Row's key
        // and seq are cleared so nothing from an earlier read stays.
        if (withKey) {
            out->key.assign(r.Bytes(0, 2));
            out->seq = r.Int64(0, 3);
        } else {
            out->key.clear();
            out->seq = 0;
        }
        return kSuccess;
    }

    // One seq per layout key, read from consecutive columns starting at from.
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
    std::optional<Sql> m_scan;
    std::optional<Sql> m_insert;
    std::optional<Sql> m_update;
    std::optional<Sql> m_delete;
    bool m_counted = false;  // its table counts its committed writes
};

}  // namespace

// Both keys share the same oid in the low half and differ only by tag, so a table's write lock and
// hold lock never collide.
int64_t WriteLockKey(int64_t oid) { return LockKey(kWriteLock, oid); }
int64_t HoldLockKey(int64_t oid) { return LockKey(kHoldLock, oid); }

// Files may close while the process exits: these are never destroyed.
const Sql& BeginSql() {
    static const Sql* const sql = new Sql{"", "BEGIN", {}};
    return *sql;
}

const Sql& CommitSql() {
    static const Sql* const sql = new Sql{"", "COMMIT", {}};
    return *sql;
}

// Its name carries no prefix, so one prepared statement serves every table on a session.
const Sql& TryLockSql() {
    static const Sql* const sql =
        new Sql{"tarvel_try_lock", "SELECT pg_try_advisory_xact_lock($1)", {kInt8}};
    return *sql;
}

std::string CreateTableSql(const std::string& table, const FileLayout& layout) {
    return TableSql::Create(table, layout);
}

std::string CreateIndexSql(const std::string& table, const FileLayout& layout, size_t n) {
    return TableSql::Index(table, layout, n);
}

// Each of these builds a throwaway TableSql, so the name and text equal what a PgFile opened with
// the same table, prefix and layout issues.
Sql FindRecordSql(const std::string& table, const std::string& prefix, const FileLayout& layout,
                  size_t n, Seek how) {
    return TableSql(table, prefix, layout).Find(n, how);
}

Sql StepRecordSql(const std::string& table, const std::string& prefix, const FileLayout& layout,
                  Step how) {
    return TableSql(table, prefix, layout).StepTo(how);
}

Sql InsertRecordSql(const std::string& table, const std::string& prefix, const FileLayout& layout) {
    return TableSql(table, prefix, layout).Insert();
}

Sql UpdateRecordSql(const std::string& table, const std::string& prefix, const FileLayout& layout) {
    return TableSql(table, prefix, layout).Update();
}

Sql DeleteRecordSql(const std::string& table, const std::string& prefix, const FileLayout& layout) {
    return TableSql(table, prefix, layout).Delete();
}

// counted is set after construction and decides whether CacheFreshness reports kCounted or kNone.
std::unique_ptr<BackendFile> OpenTable(std::shared_ptr<Session> session, FileLayout layout,
                                       FileId id, const std::string& table,
                                       const std::string& prefix, int64_t oid, bool counted) {
    auto file =
        std::make_unique<PgFile>(std::move(session), std::move(layout), id, table, prefix, oid);
    file->SetCounted(counted);
    return file;
}

}  // namespace recman::pg
