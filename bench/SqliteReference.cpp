/*
 * The SQLite replayer that ReplayedCalls drives. Each logged file gets its own connection, and its
 * layout is parsed from the row with id 1 of recman_file. Statements are prepared at first use
 * into per-file slots, then reset and reused. Reads may share one read transaction per file
 * (readScope), and writes join a per-file BEGIN IMMEDIATE while a logged transaction is under way.
 * A Cursor carries the found row's position, key and sequence from one call to the next.
 */
#include "bench/SqliteReference.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "bench/CallLog.h"
#include "bench/Reference.h"
#include "bench/ReplayedCalls.h"
#include "platform/recman/Backend.h"
#include "platform/recman/FileLayout.h"
#include "platform/recman/RecordManager.h"
#include "platform/recman/SqliteSql.h"

namespace bench {

namespace {

using recman::Seek;
using recman::Step;

// Owns one prepared statement. A move leaves the source null, so only one destructor finalizes it.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(Statement&& other) noexcept : stmt(std::exchange(other.stmt, nullptr)) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

// One file on its own connection, with its statements prepared at first use.
struct File {
    sqlite3* db = nullptr;
    recman::FileLayout layout;
    std::vector<Statement> find;
    // step is indexed by the recman::Step value; find holds one slot per key and seek kind.
    Statement insert, update, remove, step[4], begin, beginRead, commit, rollback;
    bool inTransaction = false;
    bool reading = false;

    // Each slot is nulled after finalizing, so the Statement destructors that run after this body
    // finalize null. Every statement is gone before the connection closes.
    ~File() {
        find.clear();
        for (Statement* s : {&insert, &update, &remove, &step[0], &step[1], &step[2], &step[3],
                             &begin, &beginRead, &commit, &rollback}) {
            sqlite3_finalize(s->stmt);
            s->stmt = nullptr;
        }
        sqlite3_close_v2(db);
    }
};

// path stays -1 until a Find lands. pos is the row that steps, updates and deletes use. key and
// seq come from the last Find and are what kAfter and kBefore continue from.
struct Cursor {
    int path = -1;
    std::string key;
    int64_t seq = 0;
    int64_t pos = 0;
};

}  // namespace

// keys keeps encoded keys alive until the step, because Write binds them with SQLITE_STATIC, which
// does not copy.
struct SqliteStore : ReplayedCalls<SqliteStore, File, Cursor> {
    std::vector<File*> joined;
    std::vector<File*> reading;
    std::vector<recman::Bytes> keys;

    // Returns false so that callers can write return Fail(...). A connection that failed to open
    // still carries its message.
    bool Fail(const std::string& what, sqlite3* db) {
        error = what + ": " + (db ? sqlite3_errmsg(db) : "no connection");
        return false;
    }

    // Prepares slot once; sql() gives the text.
    template <class Sql>
    bool Prepare(File& f, Sql&& sql, Statement& slot) {
        // A non-null slot is already prepared, so sql() is only called, and its text only built,
        // the first time.
        if (slot.stmt) return true;
        return PrepareText(f, std::string(sql()), slot);
    }

    bool PrepareText(File& f, const std::string& sql, Statement& slot) {
        // If preparing fails, the slot stays null and the next call tries again.
        if (sqlite3_prepare_v3(f.db, sql.c_str(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &slot.stmt, nullptr) != SQLITE_OK)
            return Fail("prepare " + sql, f.db);
        return true;
    }

    bool OpenFile(uint32_t number) {
        const std::string path = PathOf(number);
        auto f = std::make_unique<File>();
        if (sqlite3_open_v2(path.c_str(), &f->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return Fail("open " + path, f->db);
        // With a timeout of zero, a locked database fails at once instead of waiting, so a BEGIN
        // IMMEDIATE that cannot get the lock ends the replay with an error.
        sqlite3_busy_timeout(f->db, 0);
        sqlite3_exec(f->db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // This local statement is finalized when OpenFile returns, on success or failure.
        Statement definition;
        if (!PrepareText(*f, "SELECT definition FROM recman_file WHERE id = 1", definition))
            return false;
        if (sqlite3_step(definition.stmt) != SQLITE_ROW ||
            recman::ParseFileDefinition(
                static_cast<const uint8_t*>(sqlite3_column_blob(definition.stmt, 0)),
                static_cast<size_t>(sqlite3_column_bytes(definition.stmt, 0)),
                &f->layout) != recman::kSuccess)
            return Fail("no file definition in " + path, f->db);
        // One find slot per key and seek kind: key 2 with seek value 4 uses slot 2 * kSeekKinds +
        // 4.
        f->find.resize(f->layout.keys.size() * recman::sql::kSeekKinds);
        // Stored only on success; after a failure the slot stays empty, and the File destructor
        // closes its connection.
        files[number] = std::move(f);
        return true;
    }

    // Steps a SELECT of (pos, data[, key, seq]) into the cursor; whether a
    // row came.
    bool Fetch(sqlite3_stmt* stmt, Cursor& c, bool withKey) {
        // Any result but SQLITE_ROW, an error included, counts as not found.
        const bool found = sqlite3_step(stmt) == SQLITE_ROW;
        if (found) {
            c.pos = sqlite3_column_int64(stmt, 0);
            const int n = sqlite3_column_bytes(stmt, 1);
            // The copy is clipped to the 65536 bytes of record.
            std::memcpy(
                record, sqlite3_column_blob(stmt, 1),
                static_cast<size_t>(n) < sizeof record ? static_cast<size_t>(n) : sizeof record);
            // Only Find's statements return key and seq, so a step leaves the cursor's key from
            // the last Find.
            if (withKey) {
                c.key.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 2)),
                             static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
                c.seq = sqlite3_column_int64(stmt, 3);
            }
        }
        // Reset ends the statement's run, so the next call starts from the top with fresh
        // bindings.
        sqlite3_reset(stmt);
        return found;
    }

    // Runs one of a file's transaction statements.
    bool RunStatement(File& f, const char* sql, Statement& slot) {
        if (!Prepare(
                f, [&] { return sql; }, slot))
            return false;
        const int rc = sqlite3_step(slot.stmt);
        sqlite3_reset(slot.stmt);
        return rc == SQLITE_DONE || Fail(sql, f.db);
    }

    // Opens a read transaction only in a read scope, at most once per file, and not while that
    // file is inside a write transaction. For example, three Finds on one file during a pricing
    // call cost one BEGIN, and one COMMIT at EndReads.
    bool Read(File& f) {
        if (!readScope || f.reading || f.inTransaction) return true;
        if (!RunStatement(f, "BEGIN", f.beginRead)) return false;
        f.reading = true;
        reading.push_back(&f);
        return true;
    }

    // Every file's flag is cleared, even after a failed COMMIT; the result is false if any of them
    // failed.
    bool EndReads() {
        bool ok = true;
        for (File* f : reading) {
            f->reading = false;
            ok = RunStatement(*f, "COMMIT", f->commit) && ok;
        }
        reading.clear();
        return ok;
    }

    // A write first ends any read transaction on the file. Outside a logged transaction, the write
    // then runs in autocommit. Inside one, the file joins with BEGIN IMMEDIATE, which takes the
    // write lock at once.
    bool Join(File& f) {
        if (f.reading) {
            f.reading = false;
            reading.erase(std::find(reading.begin(), reading.end(), &f));
            if (!RunStatement(f, "COMMIT", f.commit)) return false;
        }
        if (!transaction || f.inTransaction) return true;
        if (!Prepare(
                f, [] { return "BEGIN IMMEDIATE"; }, f.begin))
            return false;
        const int rc = sqlite3_step(f.begin.stmt);
        sqlite3_reset(f.begin.stmt);
        if (rc != SQLITE_DONE) return Fail("begin", f.db);
        f.inTransaction = true;
        joined.push_back(&f);
        return true;
    }

    // Ends the write transaction of each joined file, then clears the logged transaction flag.
    // This is reached only from Issue and the StoreReference destructor.
    bool EndTransaction(bool commit) {
        for (File* f : joined) {
            Statement& slot = commit ? f->commit : f->rollback;
            if (!Prepare(
                    *f, [&] { return commit ? "COMMIT" : "ROLLBACK"; }, slot))
                return false;
            const int rc = sqlite3_step(slot.stmt);
            sqlite3_reset(slot.stmt);
            if (rc != SQLITE_DONE) return Fail("end of transaction", f->db);
            f->inTransaction = false;
        }
        joined.clear();
        transaction = false;
        return true;
    }

    // Insert or update (at the cursor's record) of a logged record image.
    bool Write(File& f, Cursor& c, const LoggedCall& call, bool& written) {
        const std::string_view image = CallLog::Bytes(call);
        const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
        const bool insert = call.operation == recman::kInsert;
        if (image.size() < f.layout.recordLength) {
            written = false;
            return true;
        }
        Statement& slot = insert ? f.insert : f.update;
        auto sql = [&] {
            return insert ? recman::sql::InsertSql(f.layout) : recman::sql::UpdateSql(f.layout);
        };
        if (!Prepare(f, sql, slot) || !Join(f)) return false;
        keys.resize(f.layout.keys.size());
        sqlite3_stmt* s = slot.stmt;
        sqlite3_bind_blob(s, 1, image.data(), static_cast<int>(image.size()), SQLITE_STATIC);
        for (size_t n = 0; n < f.layout.keys.size(); ++n) {
            keys[n] = recman::EncodeRecordKey(f.layout.keys[n], bytes);
            sqlite3_bind_blob(s, static_cast<int>(n + 2), keys[n].data(),
                              static_cast<int>(keys[n].size()), SQLITE_STATIC);
        }
        if (!insert) sqlite3_bind_int64(s, static_cast<int>(f.layout.keys.size() + 2), c.pos);
        int rc = sqlite3_step(s);
        // The write counts only if the statement returns a row, whose column 0 becomes the
        // cursor's position. The second step lets the statement run to its end.
        written = rc == SQLITE_ROW;
        if (written) {
            c.pos = sqlite3_column_int64(s, 0);
            rc = sqlite3_step(s);
        }
        sqlite3_reset(s);
        return true;
    }

    bool Find(File& file, Cursor& c, const LoggedCall& call, size_t path, Seek seek, bool& found) {
        File* f = &file;
        // Unlike in Issue, byValue here includes kAfter and kBefore: they bind the cursor's key as
        // ?1 and its sequence as ?2. kFirst and kLast bind nothing.
        const bool byValue = seek != Seek::kFirst && seek != Seek::kLast;
        const bool along = seek == Seek::kAfter || seek == Seek::kBefore;
        Statement& slot = f->find[path * recman::sql::kSeekKinds + static_cast<size_t>(seek)];
        auto sql = [&] { return recman::sql::FindSql(f->layout, path, seek); };
        if (!Prepare(*f, sql, slot) || !Read(*f)) return false;
        recman::Bytes value;
        if (along) {
            value = c.key;
            sqlite3_bind_int64(slot.stmt, 2, c.seq);
        } else if (byValue) {
            value =
                recman::EncodeKey(f->layout.keys[path],
                                  reinterpret_cast<const uint8_t*>(CallLog::Bytes(call).data()));
        }
        if (byValue)
            sqlite3_bind_blob(slot.stmt, 1, value.data(), static_cast<int>(value.size()),
                              SQLITE_STATIC);
        found = Fetch(slot.stmt, c, true);
        // The path changes only when a row was found; a miss leaves the cursor as it was.
        if (found) c.path = static_cast<int>(path);
        return true;
    }

    bool StepTo(File& f, Cursor& c, Step step, bool& found) {
        Statement& slot = f.step[static_cast<size_t>(step)];
        if (!Prepare(
                f, [&] { return recman::sql::StepSql(step); }, slot) ||
            !Read(f))
            return false;
        // Next and previous continue from the cursor's position; first and last bind nothing.
        if (step == Step::kNext || step == Step::kPrevious) sqlite3_bind_int64(slot.stmt, 1, c.pos);
        found = Fetch(slot.stmt, c, false);
        return true;
    }

    bool Remove(File& f, Cursor& c, bool& removed) {
        auto sql = [] { return "DELETE FROM records WHERE pos = ?1"; };
        if (!Prepare(f, sql, f.remove) || !Join(f)) return false;
        sqlite3_bind_int64(f.remove.stmt, 1, c.pos);
        // A delete counts only if a row actually went, so deleting a position that no longer
        // exists counts as not removed.
        removed = sqlite3_step(f.remove.stmt) == SQLITE_DONE && sqlite3_changes(f.db) > 0;
        sqlite3_reset(f.remove.stmt);
        return true;
    }
};

// StoreReference's methods need the complete SqliteStore, which only this file has. Instantiating
// them here lets callers that include only SqliteReference.h link.
template class StoreReference<SqliteStore>;

}  // namespace bench
