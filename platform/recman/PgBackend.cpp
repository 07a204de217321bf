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
#include <string>
#include <vector>

#include "platform/recman/Backend.h"
#include "platform/recman/PgSession.h"
#include "platform/recman/PgTable.h"

namespace recman {

namespace {

using pg::Call;
using pg::Params;
using pg::Result;
using pg::Session;
using pg::Sql;

constexpr const char* kMagic = "tarvel record manager";
// The trigger that counts the committed writes of a generation's table.
constexpr const char* kCountTrigger = "tarvel_count";
constexpr int kFormat = 1;

uint64_t Fnv(const std::string& text, uint64_t hash = 14695981039346656037ULL) {
    for (char c : text) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// The advisory lock that makes one process at a time set a schema up: a
// tag in the high half, a hash of the schema's name in the low.
int64_t SetupLockKey(const std::string& schema) {
    constexpr int64_t kSetupLock = 0x74617273;  // "tars"
    return (kSetupLock << 32) | static_cast<int64_t>(Fnv(schema) & 0xffffffff);
}

// The notification channel of the schema's creates.
std::string Channel(const std::string& schema) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv(schema)));
    return std::string("tarvel_") + hex;
}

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
          m_setupLock(SetupLockKey(config.schema)),
          m_identify{m_prefix + "identify",
                     "SELECT generation FROM " + m_schema + ".tarvel_file WHERE name = $1",
                     {pg::kText},
                     true},
          m_open{m_prefix + "open",
                 "SELECT generation, magic, format, definition, to_regclass($2 || "
                 "generation::text)::oid::bigint, EXISTS (SELECT 1 FROM pg_trigger WHERE "
                 "tgrelid = to_regclass($2 || generation::text) AND tgname = '" +
                     std::string(kCountTrigger) + "') FROM " + m_schema +
                     ".tarvel_file WHERE name = $1",
                 {pg::kText, pg::kText},
                 true},
          // In key order, so that the server may read the counts through
          // the key's index: the table holds a row per table, but every
          // committed write leaves a dead version of one, and after a load
          // a scan of the table reads hundreds of empty pages.
          m_counts{
              m_prefix + "counts",
              "SELECT generation, changes FROM " + m_schema + ".tarvel_changes ORDER BY generation",
              {},
              true} {}

    void BeginScope() override {
        m_inScope = true;
        m_newsTaken = false;
    }
    void EndScope() override { m_inScope = false; }

    Status ChangeCounts(const std::string& path,
                        std::vector<std::pair<uint64_t, int64_t>>* counts) override {
        std::shared_ptr<Session> session;
        if (Status st = m_pool->Get(m_conninfo, false, &session); st != kSuccess) return st;
        Result r;
        if (Status st = session->Run(m_counts, Params(), &r); st != kSuccess) return st;
        counts->clear();
        for (int row = 0; row < r.Rows(); ++row)
            counts->emplace_back(static_cast<uint64_t>(r.Int64(row, 0)), r.Int64(row, 1));
        return kSuccess;
    }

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
            // Inside a scope the store's news are taken in once.
            if (!m_inScope || !m_newsTaken) {
                if (Status listen = session->Listen(m_channel); listen != kSuccess) return listen;
                const uint64_t changes = session->Changes(m_channel);
                if (changes != m_knownAsOf) {
                    m_known.clear();
                    m_knownAsOf = changes;
                }
                m_newsTaken = m_inScope;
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
        if (ParseFileDefinition(reinterpret_cast<const uint8_t*>(definition.data()),
                                definition.size(), &layout) != kSuccess) {
            return kNotRecordManagerFile;
        }
        const int64_t oid = r.Int64(0, 4);
        const bool counted = r.Bool(0, 5);

        const int64_t hold = pg::HoldLockKey(oid);
        bool held = false;
        if (Status st = session->HoldShared(hold, &held); st != kSuccess) return st;
        if (!held) return kFileLocked;
        std::unique_ptr<BackendFile> file = pg::OpenTable(
            session, std::move(layout), FileId{m_storeId, static_cast<uint64_t>(generation)},
            Table(generation), m_prefix + "g" + std::to_string(generation) + "_", oid, counted);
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
        std::vector<Call> steps{{&pg::BeginSql(), &none, nullptr}, {&lock, &key, nullptr}};
        if (!there.Bool(0, 0)) steps.push_back({&schema, &none, nullptr});
        steps.push_back({&files, &none, nullptr});
        steps.push_back({&retired, &none, nullptr});
        steps.push_back({&sequence, &none, nullptr});
        steps.push_back({&pg::CommitSql(), &none, nullptr});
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
        if (Status st = session.RunBatch({{&pg::BeginSql(), &none, nullptr},
                                          {&next, &sequence, &generation},
                                          {&current, &fileName, &old}});
            st != kSuccess) {
            return st;
        }
        const int64_t g = generation.Int64(0, 0);
        const std::string table = Table(g);

        std::vector<Sql> ddl;
        ddl.push_back({"", pg::CreateTableSql(table, layout), {}});
        for (size_t n = 0; n < layout.keys.size(); ++n) {
            ddl.push_back({"", pg::CreateIndexSql(table, layout, n), {}});
        }
        // Every committed write raises the generation's change count, which
        // read caches watch (ReadCache.h). The count's table and function
        // are made here too, for stores made before they were; creates take
        // the setup lock, so that two never replace the function at once.
        ddl.push_back(
            {"", "SELECT pg_advisory_xact_lock(" + std::to_string(m_setupLock) + ")", {}});
        ddl.push_back({"",
                       "CREATE TABLE IF NOT EXISTS " + m_schema +
                           ".tarvel_changes (generation bigint PRIMARY KEY, changes bigint NOT "
                           "NULL)",
                       {}});
        ddl.push_back({"",
                       "CREATE OR REPLACE FUNCTION " + m_schema +
                           ".tarvel_count_change() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                           "INSERT INTO " +
                           m_schema +
                           ".tarvel_changes (generation, changes) VALUES (TG_ARGV[0]::bigint, 1) "
                           "ON CONFLICT (generation) DO UPDATE SET changes = " +
                           m_schema + ".tarvel_changes.changes + 1; RETURN NULL; END $f$",
                       {}});
        ddl.push_back({"",
                       "CREATE TRIGGER " + std::string(kCountTrigger) +
                           " AFTER INSERT OR UPDATE OR DELETE ON " + table +
                           " FOR EACH STATEMENT EXECUTE FUNCTION " + m_schema +
                           ".tarvel_count_change('" + std::to_string(g) + "')",
                       {}});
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
        steps.push_back({&pg::CommitSql(), &none, nullptr});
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
            const int64_t hold = pg::HoldLockKey(rows.Int64(i, 1));
            if (session.HoldsShared(hold)) continue;
            Params key;
            key.Int64(hold);
            Result free;
            if (session.RunBatch({{&pg::BeginSql(), &none, nullptr},
                                  {&pg::TryLockSql(), &key, &free}}) != kSuccess ||
                !free.Bool(0, 0)) {
                session.RollbackAll();
                continue;
            }
            const Sql drop{"", "DROP TABLE IF EXISTS " + Table(g), {}};
            if (session.RunBatch({{&drop, &none, nullptr},
                                  {&forget, &generation, nullptr},
                                  {&pg::CommitSql(), &none, nullptr}}) != kSuccess) {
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
    Sql m_counts;
    bool m_catalogSeen = false;
    // What Identify was told, by file name (generation 0: no such file),
    // and as of which change of the channel.
    std::map<std::string, int64_t> m_known;
    uint64_t m_knownAsOf = 0;
    bool m_inScope = false;
    bool m_newsTaken = false;  // in this scope
};

}  // namespace

std::unique_ptr<Backend> MakePgBackend(const StoreConfig& config, std::shared_ptr<pg::Pool> pool,
                                       uint64_t number) {
    return std::make_unique<PgStore>(config, std::move(pool), number);
}

}  // namespace recman
