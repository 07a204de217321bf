#include "platform/recman/PgSession.h"

#include <libpq-fe.h>
#include <pthread.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace recman::pg {

namespace {

// Limits of every session. Record locks are never waited for (the back end
// asks for them with try-locks); lock_timeout bounds the waits that remain
// (a table being replaced, a catalog row another process is creating), and
// statement_timeout any statement that would keep a caller waiting.
constexpr const char* kLockTimeout = "50ms";
constexpr const char* kStatementTimeout = "5s";
constexpr const char* kConnectTimeout = "10";  // seconds; the connection string may say otherwise

// Past this many prepared statements a session drops them all and prepares
// again what it uses (a long-running process sees many generations of its
// tables).
constexpr size_t kMaxPrepared = 2000;

// The session's own statements. They may run while the process exits
// (files closed by the record manager's exit handler), so they are never
// destroyed.
const Sql& ConfigureSql() {
    static const Sql* const sql = new Sql{"",
                                          "SELECT set_config('lock_timeout', $1, false), "
                                          "set_config('statement_timeout', $2, false), "
                                          "set_config('client_min_messages', 'warning', false)",
                                          {kText, kText}};
    return *sql;
}

const Sql& HoldSharedSql() {
    static const Sql* const sql =
        new Sql{"tarvel_hold_shared", "SELECT pg_try_advisory_lock_shared($1)", {kInt8}};
    return *sql;
}

const Sql& ReleaseSharedSql() {
    static const Sql* const sql =
        new Sql{"tarvel_release_shared", "SELECT pg_advisory_unlock_shared($1)", {kInt8}};
    return *sql;
}

void IgnoreNotice(void*, const char*) {}

// Counts the forks this process descends from, so that a session knows
// whether it is the parent's without a system call per statement (getpid).
std::atomic<uint64_t> g_forks{0};

void CountFork() { g_forks.fetch_add(1, std::memory_order_relaxed); }

uint64_t Forks() {
    static const bool registered = pthread_atfork(nullptr, nullptr, &CountFork) == 0;
    (void)registered;
    return g_forks.load(std::memory_order_relaxed);
}

// Numbers the connections a process makes, so that what one connection
// said is never taken for what another says.
uint64_t NextConnection() {
    static uint64_t last = 0;
    return ++last;
}

// The status of a failed result, from its SQLSTATE.
Status FromSqlState(const char* state) {
    if (state == nullptr || std::strlen(state) != 5) return kIoError;
    const std::string_view s(state, 5);
    const std::string_view cls = s.substr(0, 2);
    if (s == "55P03" || s == "57014" || s == "40001" || s == "40P01") return kFileLocked;
    if (s == "23505") return kDuplicateKey;
    if (s == "42P01" || s == "3F000") return kFileNotFound;
    if (s == "42501" || s == "25006" || cls == "28") return kAccessDenied;
    if (s == "53100") return kDiskFull;
    return kIoError;
}

struct Bound {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit Bound(const Params& params) {
        for (size_t n = 0; n < params.size(); ++n) {
            values.push_back(params[n].data());
            lengths.push_back(static_cast<int>(params[n].size()));
            formats.push_back(1);
        }
    }
    int count() const { return static_cast<int>(values.size()); }
};

std::vector<Oid> Oids(const Sql& sql) {
    return std::vector<Oid>(sql.types.begin(), sql.types.end());
}

bool Succeeded(const PGresult* result) {
    const ExecStatusType st = PQresultStatus(result);
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}

}  // namespace

// --- Params and Result -----------------------------------------------------------------

Params& Params::Bytes(std::string_view bytes) {
    m_values.emplace_back(bytes);
    return *this;
}

Params& Params::Int64(int64_t value) {
    std::string big(8, '\0');
    const auto u = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) big[static_cast<size_t>(i)] = static_cast<char>(u >> (56 - 8 * i));
    m_values.push_back(std::move(big));
    return *this;
}

Result::~Result() { Reset(nullptr); }

Result::Result(Result&& other) noexcept : m_result(std::exchange(other.m_result, nullptr)) {}

Result& Result::operator=(Result&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.m_result, nullptr));
    return *this;
}

void Result::Reset(pg_result* result) {
    if (m_result != nullptr) PQclear(m_result);
    m_result = result;
}

int Result::Rows() const { return m_result != nullptr ? PQntuples(m_result) : 0; }

bool Result::IsNull(int row, int column) const {
    return m_result == nullptr || row >= Rows() || column >= PQnfields(m_result) ||
           PQgetisnull(m_result, row, column) != 0;
}

std::string_view Result::Bytes(int row, int column) const {
    if (IsNull(row, column)) return {};
    return {PQgetvalue(m_result, row, column),
            static_cast<size_t>(PQgetlength(m_result, row, column))};
}

int64_t Result::Int64(int row, int column) const {
    const std::string_view v = Bytes(row, column);
    if (v.size() != 8 && v.size() != 4) return 0;
    uint64_t u = 0;
    for (char c : v) u = (u << 8) | static_cast<uint8_t>(c);
    if (v.size() == 4) return static_cast<int32_t>(static_cast<uint32_t>(u));
    return static_cast<int64_t>(u);
}

bool Result::Bool(int row, int column) const {
    const std::string_view v = Bytes(row, column);
    return v.size() == 1 && v[0] != 0;
}

// --- Session ----------------------------------------------------------------------------

Session::Session(pg_conn* conn, std::string conninfo)
    : m_conn(conn),
      m_conninfo(std::move(conninfo)),
      m_connection(NextConnection()),
      m_forks(Forks()) {
    PQsetNoticeProcessor(m_conn, &IgnoreNotice, nullptr);
}

// A child after fork leaves the parent's connection alone: closing it would
// end the parent's session.
Session::~Session() {
    if (!Inherited()) PQfinish(m_conn);
}

bool Session::Inherited() const { return Forks() != m_forks; }

bool Session::CheckConninfo(const std::string& conninfo, bool* hasPassword) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (error != nullptr) PQfreemem(error);
    if (options == nullptr) return false;
    *hasPassword = false;
    for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        if (std::strcmp(o->keyword, "password") == 0 && o->val != nullptr && o->val[0] != '\0') {
            *hasPassword = true;
        }
    }
    PQconninfoFree(options);
    return true;
}

Status Session::Connect(const std::string& conninfo, std::unique_ptr<Session>* out) {
    // The connection string comes last: what it says wins over these defaults.
    const char* const keys[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    const char* const values[] = {kConnectTimeout, "tarvel", conninfo.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (conn == nullptr) return kIoError;
    if (PQstatus(conn) != CONNECTION_OK) {
        const bool refused = PQconnectionNeedsPassword(conn) != 0 ||
                             std::strstr(PQerrorMessage(conn), "authentication failed") != nullptr;
        PQfinish(conn);
        return refused ? kAccessDenied : kIoError;
    }
    std::unique_ptr<Session> session(new Session(conn, conninfo));
    if (Status st = session->Configure(); st != kSuccess) return st;
    *out = std::move(session);
    return kSuccess;
}

Status Session::Configure() {
    Params limits;
    limits.Bytes(kLockTimeout).Bytes(kStatementTimeout);
    return Execute({{&ConfigureSql(), &limits, nullptr}});
}

bool Session::Broken() const { return PQstatus(m_conn) == CONNECTION_BAD; }

bool Session::InTransaction() const {
    const PGTransactionStatusType st = PQtransactionStatus(m_conn);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

void Session::ForgetConnection() {
    m_members.clear();
    m_prepared.clear();
    m_channels.clear();
    m_connection = NextConnection();
}

Status Session::Reconnect() {
    ForgetConnection();
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK) return kIoError;
    if (Status st = Configure(); st != kSuccess) return st;
    for (auto it = m_shared.begin(); it != m_shared.end(); ++it) {
        Params key;
        key.Int64(*it);
        Execute({{&HoldSharedSql(), &key, nullptr}});
    }
    return kSuccess;
}

Status Session::Ready() {
    if (Inherited()) return kIoError;
    if (Broken()) return Reconnect();
    if (m_prepared.size() > kMaxPrepared && !InTransaction()) {
        if (Status st = Command("DEALLOCATE ALL"); st != kSuccess) return st;
        m_prepared.clear();
    }
    return kSuccess;
}

// A failed statement: inside a transaction the server has aborted it, so it
// is rolled back at once and its members forgotten; a lost connection has
// lost the transaction anyway.
Status Session::Fail(pg_result* result) {
    const Status st =
        Broken() ? kIoError
                 : FromSqlState(result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE)
                                                  : nullptr);
    if (Broken()) {
        m_members.clear();
    } else if (PQtransactionStatus(m_conn) == PQTRANS_INERROR) {
        RollbackAll();
    }
    return st;
}

Status Session::Run(const Sql& sql, const Params& params, Result* out) {
    return RunBatch({{&sql, &params, out}});
}

Status Session::RunBatch(const std::vector<Call>& steps) {
    const bool wasIdle = !InTransaction();
    if (Status st = Ready(); st != kSuccess) return st;
    Status st = Execute(steps);
    // A connection lost between calls (the server restarted): what only
    // reads, outside a transaction, is asked again once on a new connection.
    if (st == kIoError && wasIdle && Broken()) {
        bool reads = true;
        for (const Call& step : steps) reads = reads && step.sql->repeatable;
        if (reads && Reconnect() == kSuccess) st = Execute(steps);
    }
    return st;
}

Status Session::Stream(const Sql& sql, const std::function<bool(const Result& row)>& each) {
    if (Status st = Ready(); st != kSuccess) return st;
    if (PQsendQueryParams(m_conn, sql.text.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1) != 1)
        return Fail(nullptr);
    PQsetSingleRowMode(m_conn);
    // Every result is taken, wanted or not, before the connection serves
    // anything else; a failure is answered once they all are.
    PGresult* failed = nullptr;
    bool wanted = true;
    while (PGresult* result = PQgetResult(m_conn)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE && wanted && failed == nullptr) {
            Result row;
            row.Reset(result);
            wanted = each(row);
        } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && failed == nullptr) {
            failed = result;
        } else {
            PQclear(result);
        }
    }
    if (failed == nullptr && !Broken()) return kSuccess;
    const Status st = Fail(failed);
    PQclear(failed);
    return st;
}

Status Session::Command(const std::string& sql) {
    if (Inherited()) return kIoError;
    PGresult* result = PQexec(m_conn, sql.c_str());
    const bool ok = result != nullptr && Succeeded(result);
    Status st = ok ? kSuccess : Fail(result);
    PQclear(result);
    return st;
}

Status Session::Execute(const std::vector<Call>& steps) {
    // One statement already prepared: a plain execution.
    if (steps.size() == 1 && !steps[0].sql->name.empty() &&
        m_prepared.count(steps[0].sql->name) != 0) {
        const Call& step = steps[0];
        const Bound bound(*step.params);
        PGresult* result =
            PQexecPrepared(m_conn, step.sql->name.c_str(), bound.count(), bound.values.data(),
                           bound.lengths.data(), bound.formats.data(), 1);
        if (result != nullptr && Succeeded(result)) {
            if (step.out != nullptr) {
                step.out->Reset(result);
            } else {
                PQclear(result);
            }
            return kSuccess;
        }
        const char* state =
            result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        if (state != nullptr && std::strcmp(state, "26000") == 0 && !InTransaction()) {
            // Dropped behind our back (DEALLOCATE): prepare it again.
            PQclear(result);
            m_prepared.erase(step.sql->name);
            return Execute(steps);
        }
        const Status st = Fail(result);
        PQclear(result);
        return st;
    }

    // Otherwise one pipeline: the missing prepares and every execution,
    // then one sync; the results come back in the order sent.
    struct Sent {
        size_t step;
        bool prepare;
    };
    std::vector<Sent> sent;
    std::vector<Bound> bounds;
    bounds.reserve(steps.size());
    if (PQenterPipelineMode(m_conn) != 1) return kIoError;
    bool queued = true;
    std::unordered_set<std::string> preparing;
    for (size_t i = 0; i < steps.size() && queued; ++i) {
        const Sql& sql = *steps[i].sql;
        bounds.emplace_back(*steps[i].params);
        const Bound& bound = bounds.back();
        if (sql.name.empty()) {
            const std::vector<Oid> types = Oids(sql);
            queued = PQsendQueryParams(m_conn, sql.text.c_str(), bound.count(),
                                       types.empty() ? nullptr : types.data(), bound.values.data(),
                                       bound.lengths.data(), bound.formats.data(), 1) == 1;
            sent.push_back({i, false});
            continue;
        }
        if (m_prepared.count(sql.name) == 0 && preparing.count(sql.name) == 0) {
            const std::vector<Oid> types = Oids(sql);
            queued = PQsendPrepare(m_conn, sql.name.c_str(), sql.text.c_str(),
                                   static_cast<int>(types.size()),
                                   types.empty() ? nullptr : types.data()) == 1;
            sent.push_back({i, true});
            preparing.insert(sql.name);
            if (!queued) break;
        }
        queued = PQsendQueryPrepared(m_conn, sql.name.c_str(), bound.count(), bound.values.data(),
                                     bound.lengths.data(), bound.formats.data(), 1) == 1;
        sent.push_back({i, false});
    }
    if (queued) queued = PQpipelineSync(m_conn) == 1;
    if (!queued) {
        // Nothing can be read back in order: the connection is not usable.
        PQexitPipelineMode(m_conn);
        ForgetConnection();
        if (!Broken()) PQreset(m_conn);
        return kIoError;
    }

    pg_result* failure = nullptr;
    size_t item = 0;
    bool synced = false;
    while (!synced) {
        PGresult* result = PQgetResult(m_conn);
        if (result == nullptr) {
            // The end of one statement's results.
            if (Broken() || ++item > sent.size()) break;
            continue;
        }
        const ExecStatusType kind = PQresultStatus(result);
        if (kind == PGRES_PIPELINE_SYNC) {
            synced = true;
            PQclear(result);
            break;
        }
        if (item < sent.size()) {
            const Sent& s = sent[item];
            const Call& step = steps[s.step];
            if (Succeeded(result)) {
                if (s.prepare) {
                    m_prepared.insert(step.sql->name);
                } else if (step.out != nullptr) {
                    step.out->Reset(result);
                    result = nullptr;
                }
            } else if (failure == nullptr) {
                // The first failure; the statements behind it come back
                // aborted.
                failure = result;
                result = nullptr;
            }
        }
        PQclear(result);
    }
    PQexitPipelineMode(m_conn);
    if (failure != nullptr || !synced) {
        if (!synced && !Broken()) {
            // Out of step with the server: start afresh.
            ForgetConnection();
            PQreset(m_conn);
            PQclear(failure);
            return kIoError;
        }
        const Status st = Fail(failure);
        PQclear(failure);
        return st;
    }
    return kSuccess;
}

Status Session::RollbackAll() {
    m_members.clear();
    if (Inherited() || !InTransaction()) return kSuccess;
    PGresult* result = PQexec(m_conn, "ROLLBACK");
    const bool ok = result != nullptr && Succeeded(result);
    PQclear(result);
    return ok ? kSuccess : kIoError;
}

Status Session::Listen(const std::string& channel) {
    if (m_channels.count(channel) != 0) return kSuccess;
    for (char c : channel) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return kInvalidFileName;
    }
    if (Status st = Ready(); st != kSuccess) return st;
    if (Status st = Command("LISTEN \"" + channel + "\""); st != kSuccess) return st;
    m_channels[channel] = 0;
    return kSuccess;
}

uint64_t Session::Changes(const std::string& channel) {
    if (!Inherited() && !Broken() && PQconsumeInput(m_conn) == 1) {
        while (PGnotify* note = PQnotifies(m_conn)) {
            const auto it = m_channels.find(note->relname);
            if (it != m_channels.end()) ++it->second;
            PQfreemem(note);
        }
    }
    const auto it = m_channels.find(channel);
    const uint64_t seen = it != m_channels.end() ? it->second : 0;
    // Another connection counts as a change of every channel.
    return (m_connection << 32) + seen;
}

Status Session::HoldShared(int64_t key, bool* held) {
    Params p;
    p.Int64(key);
    Result r;
    if (Status st = Run(HoldSharedSql(), p, &r); st != kSuccess) return st;
    *held = r.Bool(0, 0);
    if (*held) m_shared.insert(key);
    return kSuccess;
}

void Session::ReleaseShared(int64_t key) {
    const auto it = m_shared.find(key);
    if (it == m_shared.end()) return;
    m_shared.erase(it);
    if (Inherited() || Broken()) return;
    Params p;
    p.Int64(key);
    Run(ReleaseSharedSql(), p, nullptr);
}

// --- Pool -------------------------------------------------------------------------------

Status Pool::Get(const std::string& conninfo, bool spare, std::shared_ptr<Session>* out) {
    std::shared_ptr<Session>& slot = spare ? m_sessions[conninfo].spare : m_sessions[conninfo].main;
    if (slot == nullptr || slot->Inherited()) {
        std::unique_ptr<Session> session;
        if (Status st = Session::Connect(conninfo, &session); st != kSuccess) return st;
        slot = std::move(session);
    }
    *out = slot;
    return kSuccess;
}

}  // namespace recman::pg
