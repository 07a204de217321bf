/*
 * Counts libpq round trips by link-time wrapping: with --wrap, the linker sends this program's
 * calls to each wrapped libpq function into its __wrap_ version, and binds the __real_ names to
 * libpq's own code. Each wrapper bumps one process-wide counter, then forwards every argument
 * unchanged and returns libpq's result. Because the count goes up before the forward, a call that
 * fails still counts. RoundTrips reads the total, so a caller measures a span by reading it before
 * and after.
 */
#include "bench/RoundTrips.h"

#include <libpq-fe.h>

#include <atomic>

namespace {

// Atomic so that wrappers running on any thread can add without a lock.
std::atomic<uint64_t> g_roundTrips{0};

}  // namespace

namespace bench {

// A relaxed load gives only the count itself, with no ordering against other memory.
uint64_t RoundTrips() { return g_roundTrips.load(std::memory_order_relaxed); }

}  // namespace bench

extern "C" {

// Only declared here: the linker resolves these to libpq's functions because of --wrap.
PGresult* __real_PQexec(PGconn* conn, const char* query);
PGresult* __real_PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                              const char* const* paramValues, const int* paramLengths,
                              const int* paramFormats, int resultFormat);
PGresult* __real_PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams,
                           const Oid* paramTypes);
PGresult* __real_PQexecPrepared(PGconn* conn, const char* stmtName, int nParams,
                                const char* const* paramValues, const int* paramLengths,
                                const int* paramFormats, int resultFormat);
int __real_PQpipelineSync(PGconn* conn);

PGresult* __wrap_PQexec(PGconn* conn, const char* query) {
    ++g_roundTrips;
    return __real_PQexec(conn, query);
}

PGresult* __wrap_PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                              const char* const* paramValues, const int* paramLengths,
                              const int* paramFormats, int resultFormat) {
    ++g_roundTrips;
    return __real_PQexecParams(conn, command, nParams, paramTypes, paramValues, paramLengths,
                               paramFormats, resultFormat);
}

PGresult* __wrap_PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams,
                           const Oid* paramTypes) {
    ++g_roundTrips;
    return __real_PQprepare(conn, stmtName, query, nParams, paramTypes);
}

PGresult* __wrap_PQexecPrepared(PGconn* conn, const char* stmtName, int nParams,
                                const char* const* paramValues, const int* paramLengths,
                                const int* paramFormats, int resultFormat) {
    ++g_roundTrips;
    return __real_PQexecPrepared(conn, stmtName, nParams, paramValues, paramLengths, paramFormats,
                                 resultFormat);
}

// One count per pipeline sync, however many statements the pipeline queued before it.
int __wrap_PQpipelineSync(PGconn* conn) {
    ++g_roundTrips;
    return __real_PQpipelineSync(conn);
}

}  // extern "C"
