/*
 * Replays logged record manager calls against a PostgreSQL store as the reference for tarvel's own
 * tables, and makes and drops the schemas such stores live in. PgStore derives from ReplayedCalls
 * with itself as the first argument and supplies the opening of files, key finds, steps, writes
 * and deletes. OpenFile reads the folder's store config, connects once and looks up the file's
 * current records table and definition. The other methods run the statements recman::pg builds for
 * that layout, prepare each on first use, and keep each cursor's position, key and sequence.
 * Values travel in binary, with integers as eight big-endian bytes.
 */
#include "bench/PgReference.h"

#include <libpq-fe.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "bench/CallLog.h"
#include "bench/Reference.h"
#include "bench/ReplayedCalls.h"
#include "platform/recman/Backend.h"
#include "platform/recman/FileLayout.h"
#include "platform/recman/PgSession.h"
#include "platform/recman/PgTable.h"
#include "platform/recman/RecordManager.h"
#include "platform/recman/StoreConfig.h"

namespace bench {

namespace {

using recman::Seek;
using recman::Step;
using recman::pg::Sql;

// The width of each key's row in File::find, which is indexed as key * kSeekKinds + seek.
constexpr size_t kSeekKinds = 9;

// Gives "." for a bare name; for example, "reference/ITEM" gives "reference".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadConfig(const std::string& folder, recman::StoreConfig* config) {
    std::ifstream in(folder + "/" + recman::kStoreConfigName, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    return recman::ParseStoreConfig(text.str(), config) == recman::kSuccess;
}

// A binary int8 parameter, big-endian; for example, 1 becomes seven zero bytes and then 0x01.
std::string Int8(int64_t value) {
    std::string big(8, '\0');
    const auto u = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) big[static_cast<size_t>(i)] = static_cast<char>(u >> (56 - 8 * i));
    return big;
}

int64_t Int8At(const PGresult* r, int column) {
    // A null value, or one that is not eight bytes long, reads as 0.
    if (PQgetisnull(r, 0, column) || PQgetlength(r, 0, column) != 8) return 0;
    const auto* v = reinterpret_cast<const uint8_t*>(PQgetvalue(r, 0, column));
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u = (u << 8) | v[i];
    return static_cast<int64_t>(u);
}

// A binary bool is one byte; a null reads as false.
bool BoolAt(const PGresult* r, int column) {
    return !PQgetisnull(r, 0, column) && PQgetlength(r, 0, column) == 1 &&
           PQgetvalue(r, 0, column)[0] != 0;
}

// Frees a result when it goes.
struct Owned {
    PGresult* r;
    explicit Owned(PGresult* result) : r(result) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { PQclear(r); }
    bool Ok() const {
        const ExecStatusType st = PQresultStatus(r);
        return r != nullptr && (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK);
    }
};

// One file: its generation's table and the statements it has used.
struct File {
    // The quoted schema, then tarvel_records_ and the generation found at open.
    std::string table;   // schema-qualified
    std::string prefix;  // of its statement names
    recman::FileLayout layout;
    // Derived from the records table's oid and passed with every insert, update and delete.
    int64_t writeLock = 0;
    // Statements are built lazily, each the first time its key and seek are used.
    std::vector<std::optional<Sql>> find;  // [key * kSeekKinds + seek]
    // step is indexed by the Step value.
    std::optional<Sql> step[4], insert, update, remove;
};

struct Cursor {
    // key and seq are the encoded key and the sequence of the last record found, which after and
    // before seeks continue from; pos is the row position used by steps, updates and deletes.
    std::string key;
    int64_t seq = 0;
    int64_t pos = 0;
};

// Runs a statement without values on a connection of its own, for setting
// up and clearing schemas.
bool Command(const std::string& conninfo, const std::string& sql, std::string* error) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    bool ok = conn != nullptr && PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        Owned r(PQexec(conn, sql.c_str()));
        ok = r.Ok();
    }
    if (!ok) *error = conn ? PQerrorMessage(conn) : "no connection";
    PQfinish(conn);
    return ok;
}

// The store's own check of a connection string and a schema name.
bool CheckStore(const std::string& conninfo, const std::string& schema, std::string* error) {
    recman::StoreConfig config;
    // Both values are parsed as a config text would hold them, and both must come back unchanged.
    // A value that would not read back as itself from a store config is refused before it reaches
    // DROP SCHEMA.
    if (recman::ParseStoreConfig("postgresql=" + conninfo + "\nschema=" + schema + "\n", &config) !=
            recman::kSuccess ||
        config.conninfo != conninfo || config.schema != schema) {
        *error = "not a store's connection string and schema: " + conninfo + ", " + schema;
        return false;
    }
    return true;
}

}  // namespace

struct PgStore : ReplayedCalls<PgStore, File, Cursor> {
    PGconn* conn = nullptr;  // one connection serves every file
    std::string conninfo;
    // Names already prepared on this connection. Names carry the file's prefix, so each file's
    // statements are prepared once for the life of the connection.
    std::unordered_set<std::string> prepared;
    bool begun = false;  // the connection's BEGIN of a logged transaction is sent

    ~PgStore() { PQfinish(conn); }

    bool Fail(const std::string& what) {
        error = what + ": " + (conn ? PQerrorMessage(conn) : "no connection");
        return false;
    }

    // Runs sql (prepared at its first use) with values; the rows in *out.
    bool Run(const Sql& sql, const std::vector<std::string>& values, PGresult** out) {
        if (prepared.count(sql.name) == 0) {
            const std::vector<Oid> types(sql.types.begin(), sql.types.end());
            Owned r(PQprepare(conn, sql.name.c_str(), sql.text.c_str(),
                              static_cast<int>(types.size()), types.data()));
            if (!r.Ok()) return Fail("prepare " + sql.text);
            prepared.insert(sql.name);
        }
        std::vector<const char*> data;
        std::vector<int> lengths, formats;
        for (const std::string& v : values) {
            data.push_back(v.data());
            lengths.push_back(static_cast<int>(v.size()));
            formats.push_back(1);
        }
        *out = PQexecPrepared(conn, sql.name.c_str(), static_cast<int>(values.size()), data.data(),
                              lengths.data(), formats.data(), 1);
        const ExecStatusType st = PQresultStatus(*out);
        if (*out != nullptr && (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK)) return true;
        // On failure the result is freed and *out set to null, so callers wrap only a good result.
        PQclear(*out);
        *out = nullptr;
        return Fail(sql.text);
    }

    bool Plain(const char* sql) {
        Owned r(PQexec(conn, sql));
        return r.Ok() || Fail(sql);
    }

    bool OpenFile(uint32_t number) {
        const std::string path = PathOf(number);
        recman::StoreConfig config;
        // The config comes from the folder of the logged path, so a table's path leads to the
        // store that holds it.
        if (!ReadConfig(FolderOf(path), &config)) {
            error = FolderOf(path) + " holds no usable " + recman::kStoreConfigName;
            return false;
        }
        // The first file's connection string is kept; every later file's config must give the same
        // string.
        if (conn == nullptr) {
            conninfo = config.conninfo;
            conn = PQconnectdb(conninfo.c_str());
            if (PQstatus(conn) != CONNECTION_OK) return Fail("connect");
            PQsetNoticeProcessor(
                conn, [](void*, const char*) {}, nullptr);
        } else if (config.conninfo != conninfo) {
            error = path + " is on another server than the other files";
            return false;
        }
        const std::string schema = "\"" + config.schema + "\"";
        // $2 is the quoted schema and table prefix, so to_regclass yields the oid of the current
        // generation's records table, or null when that table does not exist.
        const Sql locate{"ref_locate_" + std::to_string(number),
                         "SELECT generation, definition, to_regclass($2 || generation::text)::"
                         "oid::bigint FROM " +
                             schema + ".tarvel_file WHERE name = $1",
                         {recman::pg::kText, recman::pg::kText}};
        PGresult* found = nullptr;
        if (!Run(locate, {BaseName(path), schema + ".tarvel_records_"}, &found)) return false;
        Owned row(found);
        if (PQntuples(found) != 1 || PQgetisnull(found, 0, 2)) {
            error = "no table " + BaseName(path) + " in schema " + config.schema;
            return false;
        }
        auto f = std::make_unique<File>();
        const int64_t generation = Int8At(found, 0);
        f->table = schema + ".tarvel_records_" + std::to_string(generation);
        // The ref<number>_ prefix keeps the statement names of different files apart.
        f->prefix = "ref" + std::to_string(number) + "_";
        f->writeLock = recman::pg::WriteLockKey(Int8At(found, 2));
        if (recman::ParseFileDefinition(reinterpret_cast<const uint8_t*>(PQgetvalue(found, 0, 1)),
                                        static_cast<size_t>(PQgetlength(found, 0, 1)),
                                        &f->layout) != recman::kSuccess) {
            error = "no file definition for " + path;
            return false;
        }
        // Sized to one slot per key and seek kind.
        f->find.resize(f->layout.keys.size() * kSeekKinds);
        files[number] = std::move(f);
        return true;
    }

    // A write inside a logged transaction opens the connection's.
    bool Join() {
        // Outside a logged transaction each write runs on its own. Inside one, BEGIN is sent only
        // at the first write, so a logged transaction of reads alone sends nothing to the server.
        if (!transaction || begun) return true;
        begun = Plain("BEGIN");
        return begun;
    }

    bool EndTransaction(bool commit) {
        // With nothing begun there is nothing to end; the flags are reset even when COMMIT or
        // ROLLBACK fails.
        const bool ok = !begun || Plain(commit ? "COMMIT" : "ROLLBACK");
        begun = false;
        transaction = false;
        return ok;
    }

    // A read's row (pos, data[, key, seq]) into the cursor; whether one came.
    bool Fetch(const PGresult* r, Cursor& c, bool withKey) {
        // Columns: 0 pos, 1 record, 2 key, 3 seq. A record longer than the buffer is cut to the
        // buffer's size.
        if (PQntuples(r) == 0) return false;
        c.pos = Int8At(r, 0);
        const size_t n = static_cast<size_t>(PQgetlength(r, 0, 1));
        std::memcpy(record, PQgetvalue(r, 0, 1), n < sizeof record ? n : sizeof record);
        if (withKey) {
            c.key.assign(PQgetvalue(r, 0, 2), static_cast<size_t>(PQgetlength(r, 0, 2)));
            c.seq = Int8At(r, 3);
        }
        return true;
    }

    bool Write(File& f, Cursor& c, const LoggedCall& call, bool& written) {
        const std::string_view image = CallLog::Bytes(call);
        written = false;
        // An image shorter than the record length is not sent; the call counts as replayed with
        // written false.
        if (image.size() < f.layout.recordLength) return true;
        const bool insert = call.operation == recman::kInsert;
        std::optional<Sql>& slot = insert ? f.insert : f.update;
        if (!slot) {
            slot = insert ? recman::pg::InsertRecordSql(f.table, f.prefix, f.layout)
                          : recman::pg::UpdateRecordSql(f.table, f.prefix, f.layout);
        }
        std::vector<std::string> values{std::string(image)};
        const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
        // Parameter order: the image, one encoded key per key of the layout, the position for an
        // update, then the write lock. A two-key insert sends 4 values, and an update 5.
        for (const recman::Key& key : f.layout.keys)
            values.push_back(recman::EncodeRecordKey(key, bytes));
        if (!insert) values.push_back(Int8(c.pos));
        values.push_back(Int8(f.writeLock));
        PGresult* r = nullptr;
        if (!Join() || !Run(*slot, values, &r)) return false;
        Owned row(r);
        // insert: held, pos; update: held, taken, pos.
        const int pos = insert ? 1 : 2;
        // An insert counts when the lock was held and a position came back; an update also needs
        // taken to be false.
        written = PQntuples(r) == 1 && BoolAt(r, 0) && (insert || !BoolAt(r, 1)) &&
                  !PQgetisnull(r, 0, pos);
        if (written) c.pos = Int8At(r, pos);
        return true;
    }

    // Each record is read on its own: no read ends.
    bool EndReads() { return true; }

    bool Find(File& f, Cursor& c, const LoggedCall& call, size_t path, Seek seek, bool& found) {
        std::optional<Sql>& slot = f.find[path * kSeekKinds + static_cast<size_t>(seek)];
        if (!slot) slot = recman::pg::FindRecordSql(f.table, f.prefix, f.layout, path, seek);
        std::vector<std::string> values;
        // After and before seeks continue from the cursor's last key, and also from its seq when
        // the statement takes a second value. First and last take no value, and every other seek
        // encodes the logged key bytes with the key's definition.
        if (seek == Seek::kAfter || seek == Seek::kBefore) {
            values.push_back(c.key);
            if (slot->types.size() > 1) values.push_back(Int8(c.seq));
        } else if (seek != Seek::kFirst && seek != Seek::kLast) {
            values.push_back(
                recman::EncodeKey(f.layout.keys[path],
                                  reinterpret_cast<const uint8_t*>(CallLog::Bytes(call).data())));
        }
        PGresult* r = nullptr;
        if (!Run(*slot, values, &r)) return false;
        Owned row(r);
        found = Fetch(r, c, true);
        return true;
    }

    bool StepTo(File& f, Cursor& c, Step step, bool& found) {
        std::optional<Sql>& slot = f.step[static_cast<size_t>(step)];
        if (!slot) slot = recman::pg::StepRecordSql(f.table, f.prefix, f.layout, step);
        std::vector<std::string> values;
        // A statement without parameters starts from an end of the table; the others move from the
        // cursor's position.
        if (!slot->types.empty()) values.push_back(Int8(c.pos));
        PGresult* r = nullptr;
        if (!Run(*slot, values, &r)) return false;
        Owned row(r);
        found = Fetch(r, c, false);
        return true;
    }

    bool Remove(File& f, Cursor& c, bool& removed) {
        if (!f.remove) f.remove = recman::pg::DeleteRecordSql(f.table, f.prefix, f.layout);
        PGresult* r = nullptr;
        if (!Join() || !Run(*f.remove, {Int8(c.pos), Int8(f.writeLock)}, &r)) return false;
        Owned row(r);
        // Counts as removed only when the lock was held and a position came back.
        removed = PQntuples(r) == 1 && BoolAt(r, 0) && !PQgetisnull(r, 0, 1);
        return true;
    }
};

// Instantiated here, where PgStore is complete.
template class StoreReference<PgStore>;

bool DropPgSchema(const std::string& conninfo, const std::string& schema, std::string* error) {
    if (!CheckStore(conninfo, schema, error)) return false;
    // The name is quoted, and CASCADE takes the schema's tables with it.
    return Command(conninfo, "DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE", error);
}

bool MakeFreshPgFolder(const std::string& folder, const std::string& conninfo,
                       const std::string& schema, std::string* error) {
    // Dropping, then creating, leaves the schema empty; the config written after it uses the same
    // two lines that CheckStore parsed, and trunc replaces any earlier config.
    if (!DropPgSchema(conninfo, schema, error) ||
        !Command(conninfo, "CREATE SCHEMA \"" + schema + "\"", error))
        return false;
    ::mkdir(folder.c_str(), 0777);
    std::ofstream out(folder + "/" + recman::kStoreConfigName, std::ios::binary | std::ios::trunc);
    out << "postgresql=" << conninfo << "\nschema=" << schema << "\n";
    out.close();
    if (!out) {
        *error = "cannot write " + folder + "/" + recman::kStoreConfigName;
        return false;
    }
    return true;
}

}  // namespace bench
