// One generation of a data file in a PostgreSQL store: the table that holds
// its records (the layout is described in PgBackend.cpp), its statements,
// and the BackendFile that reads and writes it through a session.
#ifndef TARVEL_PLATFORM_RECMAN_PGTABLE_H
#define TARVEL_PLATFORM_RECMAN_PGTABLE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/recman/Backend.h"
#include "platform/recman/FileLayout.h"
#include "platform/recman/PgSession.h"

namespace recman::pg {

// Advisory lock keys on a table's oid: the write lock a writer holds to the
// end of its transaction, and the shared lock every connection that has
// the table open holds (a replaced table is dropped only when none is left).
int64_t WriteLockKey(int64_t oid);
int64_t HoldLockKey(int64_t oid);

// Transaction statements shared by files and stores (never destroyed, so
// that files may close while the process exits).
const Sql& BeginSql();
const Sql& CommitSql();
const Sql& TryLockSql();  // $1 a lock key: whether the lock was had at once

// The DDL of a generation's table (table: the schema-qualified name) and of
// the index of key n.
std::string CreateTableSql(const std::string& table, const FileLayout& layout);
std::string CreateIndexSql(const std::string& table, const FileLayout& layout, size_t n);

// The statements an open generation's table is read and written with,
// named prefix + what they do, for work that must issue exactly what the
// file issues: the first record by key n (pos, data, kN, sN; $1 the key,
// $2 the seq after/before a duplicate), a step in physical order (pos,
// data; $1 the position), and the insert, update and delete with their
// write lock (parameters and rows as OpenTable's file binds and reads them).
Sql FindRecordSql(const std::string& table, const std::string& prefix, const FileLayout& layout,
                  size_t n, Seek how);
Sql StepRecordSql(const std::string& table, const std::string& prefix, const FileLayout& layout,
                  Step how);
Sql InsertRecordSql(const std::string& table, const std::string& prefix, const FileLayout& layout);
Sql UpdateRecordSql(const std::string& table, const std::string& prefix, const FileLayout& layout);
Sql DeleteRecordSql(const std::string& table, const std::string& prefix, const FileLayout& layout);

// The open generation whose table is table (with that oid), read and
// written through session; its statements are named prefix + what they
// do. The session must hold the table's hold lock already; the file lets
// go of it when it goes.
//
// Writes answer kFileLocked when another connection holds the write lock.
// Every file of one session shares its transaction: a file joins it at
// Begin, and the last member to commit commits it (a failure rolls back
// every member's work).
// counted: the table counts its committed writes (its reads may be cached).
std::unique_ptr<BackendFile> OpenTable(std::shared_ptr<Session> session, FileLayout layout,
                                       FileId id, const std::string& table,
                                       const std::string& prefix, int64_t oid, bool counted);

}  // namespace recman::pg

#endif  // TARVEL_PLATFORM_RECMAN_PGTABLE_H
