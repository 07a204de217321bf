/*
 * Builds the SQL text that the SQLite back end prepares for a file, from the key list of a
 * FileLayout. Each key n is a BLOB column kn, and a key that allows duplicates also gets an
 * INTEGER column sn that numbers the records sharing one key value. Every statement that returns a
 * key also returns a sequence column, which is the literal 0 for a unique key, so rows have the
 * same shape for either kind. Inserts and updates work out the next sequence inside SQL and hand
 * back every key's sequence through RETURNING.
 */
#include "platform/recman/SqliteSql.h"

namespace recman::sql {

namespace {

std::string KeyColumn(size_t key) { return "k" + std::to_string(key); }
std::string SeqColumn(size_t key) { return "s" + std::to_string(key); }
std::string Param(size_t n) { return "?" + std::to_string(n); }

// "(SELECT the group's last seq) + 1" for key n whose new value is ?param.
std::string NextSeq(size_t n, size_t param) {
    // coalesce turns an empty group into 0, so the first record of a value gets 1, and a group
    // holding 1 and 2 gives 3.
    return "coalesce((SELECT " + SeqColumn(n) + " FROM records WHERE " + KeyColumn(n) + " = " +
           Param(param) + " ORDER BY " + SeqColumn(n) + " DESC LIMIT 1), 0) + 1";
}

// RETURNING list of the sequence numbers of every key (0 for unique keys).
std::string ReturningSeqs(const FileLayout& layout) {
    std::string sql;
    // The columns come in key order, so they line up after pos with the key numbers. For keys
    // unique, duplicates, unique the result is ", 0, s1, 0".
    for (size_t n = 0; n < layout.keys.size(); ++n) {
        sql += ", ";
        sql += layout.keys[n].duplicates ? SeqColumn(n) : "0";
    }
    return sql;
}

}  // namespace

std::string SchemaSql(const FileLayout& layout) {
    // The CHECK on id lets the header table hold one row at most. AUTOINCREMENT stops SQLite from
    // reusing a pos after deletes, so ordering by pos follows insertion order.
    std::string sql =
        "CREATE TABLE recman_file(id INTEGER PRIMARY KEY CHECK (id = 1), magic TEXT NOT NULL, "
        "format INTEGER NOT NULL, definition BLOB NOT NULL);"
        "CREATE TABLE records(pos INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT NULL";
    for (size_t n = 0; n < layout.keys.size(); ++n) {
        sql += ", " + KeyColumn(n) + " BLOB NOT NULL";
        if (layout.keys[n].duplicates) sql += ", " + SeqColumn(n) + " INTEGER NOT NULL";
    }
    sql += ");";
    // A duplicate key's index on (kn, sn) matches the order FindSql sorts in. A unique key's
    // UNIQUE index makes a second record with the same value fail inside SQLite.
    for (size_t n = 0; n < layout.keys.size(); ++n) {
        if (layout.keys[n].duplicates) {
            sql += "CREATE INDEX key" + std::to_string(n) + " ON records(" + KeyColumn(n) + ", " +
                   SeqColumn(n) + ");";
        } else {
            sql += "CREATE UNIQUE INDEX key" + std::to_string(n) + " ON records(" + KeyColumn(n) +
                   ");";
        }
    }
    return sql;
}

// The SELECT of a seek on key n. ?1 is the key value, ?2 the sequence.
std::string FindSql(const FileLayout& layout, size_t n, Seek how) {
    const bool dups = layout.keys[n].duplicates;
    const std::string k = KeyColumn(n);
    const std::string s = dups ? SeqColumn(n) : "0";
    const std::string up = dups ? k + ", " + s : k;
    const std::string down = dups ? k + " DESC, " + s + " DESC" : k + " DESC";
    std::string sql = "SELECT pos, data, " + k + ", " + s + " FROM records";
    // Each case takes the nearest row with ORDER BY and LIMIT 1: ascending (key, seq) for forward
    // seeks, descending for backward ones. kEqual on a duplicate key sorts by seq to land on the
    // group's first record.
    switch (how) {
        case Seek::kEqual:
            return sql + " WHERE " + k + " = ?1" + (dups ? " ORDER BY " + s : "") + " LIMIT 1";
        case Seek::kGreater:
            return sql + " WHERE " + k + " > ?1 ORDER BY " + up + " LIMIT 1";
        case Seek::kGreaterOrEqual:
            return sql + " WHERE " + k + " >= ?1 ORDER BY " + up + " LIMIT 1";
        case Seek::kLess:
            return sql + " WHERE " + k + " < ?1 ORDER BY " + down + " LIMIT 1";
        case Seek::kLessOrEqual:
            return sql + " WHERE " + k + " <= ?1 ORDER BY " + down + " LIMIT 1";
        case Seek::kFirst:
            return sql + " ORDER BY " + up + " LIMIT 1";
        case Seek::kLast:
            return sql + " ORDER BY " + down + " LIMIT 1";
        case Seek::kAfter:
            // On a duplicate key the row value (key, seq) is compared with (?1, ?2), so stepping
            // past key x with sequence 2 reaches x's sequence 3 before any larger key. A unique
            // key compares the value alone, and ?2 goes unused.
            return sql + (dups ? " WHERE (" + up + ") > (?1, ?2)" : " WHERE " + k + " > ?1") +
                   " ORDER BY " + up + " LIMIT 1";
        case Seek::kBefore:
            return sql + (dups ? " WHERE (" + up + ") < (?1, ?2)" : " WHERE " + k + " < ?1") +
                   " ORDER BY " + down + " LIMIT 1";
    }
    return sql;
}

std::string InsertSql(const FileLayout& layout) {
    std::string columns = "data";
    std::string values = "?1";
    for (size_t n = 0; n < layout.keys.size(); ++n) {
        columns += ", " + KeyColumn(n);
        values += ", " + Param(n + 2);
        if (layout.keys[n].duplicates) {
            columns += ", " + SeqColumn(n);
            // NextSeq reuses ?(n+2), the value being written to kn, so the sequence counts within
            // the new record's own group.
            values += ", " + NextSeq(n, n + 2);
        }
    }
    // For keys unique, duplicates this gives INSERT INTO records(data, k0, k1, s1) VALUES(?1, ?2,
    // ?3, next sequence of ?3) RETURNING pos, 0, s1.
    return "INSERT INTO records(" + columns + ") VALUES(" + values + ") RETURNING pos" +
           ReturningSeqs(layout);
}

// ?1 data, ?(n+2) key n, ?(keys+2) the position.
std::string UpdateSql(const FileLayout& layout) {
    std::string sql = "UPDATE records SET data = ?1";
    for (size_t n = 0; n < layout.keys.size(); ++n) {
        sql += ", " + KeyColumn(n) + " = " + Param(n + 2);
        if (layout.keys[n].duplicates) {
            // Still in the same group: keep the place; else go to its end.
            sql += ", " + SeqColumn(n) + " = CASE WHEN " + KeyColumn(n) + " = " + Param(n + 2) +
                   " THEN " + SeqColumn(n) + " ELSE " + NextSeq(n, n + 2) + " END";
        }
    }
    // The position parameter follows the last key parameter: with two keys it is ?4.
    return sql + " WHERE pos = " + Param(layout.keys.size() + 2) + " RETURNING pos" +
           ReturningSeqs(layout);
}

std::string ReadAtSql(const FileLayout& layout, int path) {
    if (path < 0) return "SELECT pos, data FROM records WHERE pos = ?1";
    const size_t n = static_cast<size_t>(path);
    return "SELECT pos, data, " + KeyColumn(n) + ", " +
           (layout.keys[n].duplicates ? SeqColumn(n) : std::string("0")) +
           " FROM records WHERE pos = ?1";
}

std::vector<size_t> KeysIn(const FileLayout& layout, uint64_t paths) {
    std::vector<size_t> keys;
    // A uint64_t has only 64 bits, so keys numbered 64 or above are never returned.
    for (size_t n = 0; n < layout.keys.size() && n < 64; ++n) {
        if (paths >> n & 1) keys.push_back(n);
    }
    return keys;
}

std::string ScanSql(const FileLayout& layout, const std::vector<size_t>& keys) {
    std::string sql = "SELECT pos, data";
    for (size_t n : keys)
        sql += ", " + KeyColumn(n) + ", " + (layout.keys[n].duplicates ? SeqColumn(n) : "0");
    // For keys {0, 2} the columns are pos, data, k0, s0 or 0, k2, s2 or 0.
    return sql + " FROM records ORDER BY pos";
}

const char* StepSql(Step how) {
    switch (how) {
        case Step::kFirst:
            return "SELECT pos, data FROM records ORDER BY pos LIMIT 1";
        case Step::kLast:
            return "SELECT pos, data FROM records ORDER BY pos DESC LIMIT 1";
        case Step::kNext:
            // pos is unique, so the strict comparison never returns the record being stepped from.
            return "SELECT pos, data FROM records WHERE pos > ?1 ORDER BY pos LIMIT 1";
        case Step::kPrevious:
            return "SELECT pos, data FROM records WHERE pos < ?1 ORDER BY pos DESC LIMIT 1";
    }
    return "";
}

}  // namespace recman::sql
