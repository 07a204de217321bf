// The SQL text of the SQLite back end's files (schema in SqliteBackend.cpp):
// built only from constants and the key numbers of a layout; every value is
// a bound parameter. The back end prepares each statement once per open
// file; the benchmarks issue the same statements straight to SQLite as
// their reference.
#ifndef TARVEL_PLATFORM_RECMAN_SQLITESQL_H
#define TARVEL_PLATFORM_RECMAN_SQLITESQL_H

#include <string>
#include <vector>

#include "platform/recman/Backend.h"
#include "platform/recman/FileLayout.h"

namespace recman::sql {

// The tables and indexes of a new file.
std::string SchemaSql(const FileLayout& layout);

// A seek on key n (Seek order): ?1 the encoded key value, ?2 the sequence
// (kAfter, kBefore on a key with duplicates). Columns: pos, data, key, seq.
std::string FindSql(const FileLayout& layout, size_t n, Seek how);
constexpr int kSeekKinds = 9;

// Insert: ?1 data, ?(n+2) key n; returns pos and the sequence of every key
// (0 for unique keys).
std::string InsertSql(const FileLayout& layout);

// Update of the record at a position: ?1 data, ?(n+2) key n, ?(keys+2) the
// position; returns as InsertSql.
std::string UpdateSql(const FileLayout& layout);

// The record at ?1 (columns pos, data), with its key and sequence on path
// (columns 3, 4) unless path is -1.
std::string ReadAtSql(const FileLayout& layout, int path);

// The key numbers of layout whose bits are set in paths (bit n: key n), in
// key order.
std::vector<size_t> KeysIn(const FileLayout& layout, uint64_t paths);

// Every record in physical order: pos, data, then for each key number of
// keys, in that order, its encoded value and sequence (0 for a unique key).
std::string ScanSql(const FileLayout& layout, const std::vector<size_t>& keys);

// Physical order: ?1 the position to step from (kNext, kPrevious).
const char* StepSql(Step how);

}  // namespace recman::sql

#endif  // TARVEL_PLATFORM_RECMAN_SQLITESQL_H
