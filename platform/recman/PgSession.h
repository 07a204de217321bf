// One connection to a PostgreSQL server, for the PostgreSQL back end. Only
// PgSession.cpp calls libpq: statements come in as constant SQL text with a
// name and the types of their parameters, values go out bound (binary), and
// every failure comes back as a record manager status:
//
//   kFileLocked       a lock that is not free at once, a statement over its
//                     time limit, a serialization failure or deadlock
//   kDuplicateKey     a unique index refused a value
//   kFileNotFound     the table or schema named is not there
//   kAccessDenied     the server refused: privileges, authentication,
//                     a read-only server
//   kDiskFull         the server's disk is full
//   kIoError          the server cannot be reached or the connection broke,
//                     or any other error
//
// A session prepares each statement once, in the same round trip as its
// first use, and keeps it while the connection lasts. Nothing waits for a
// lock: the session runs with a short lock_timeout and statement_timeout.
#ifndef TARVEL_PLATFORM_RECMAN_PGSESSION_H
#define TARVEL_PLATFORM_RECMAN_PGSESSION_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/recman/RecordManager.h"

struct pg_conn;
struct pg_result;

namespace recman::pg {

// Parameter and column types (PostgreSQL type oids).
enum Type : uint32_t { kBool = 16, kBytea = 17, kInt8 = 20, kText = 25 };

// A statement: its SQL text (constants only: every value is a $n parameter)
// and the types of its parameters. name is unique among the statements a
// session runs; the session prepares it under that name (an empty name: run
// unprepared). A repeatable statement only reads: after a lost connection it
// may be run again on a new one.
struct Sql {
    std::string name;
    std::string text;
    std::vector<Type> types;
    bool repeatable = false;
};

// The bound values of one execution, in the order of the $n parameters.
class Params {
  public:
    Params& Bytes(std::string_view bytes);  // bytea or text
    Params& Int64(int64_t value);
    size_t size() const { return m_values.size(); }
    const std::string& operator[](size_t n) const { return m_values[n]; }

  private:
    std::vector<std::string> m_values;
};

// The rows of a statement's result (binary columns). Empty until a
// statement has run into it.
class Result {
  public:
    Result() = default;
    ~Result();
    Result(Result&& other) noexcept;
    Result& operator=(Result&& other) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int Rows() const;
    bool IsNull(int row, int column) const;
    std::string_view Bytes(int row, int column) const;
    int64_t Int64(int row, int column) const;  // an int8 or int4 column
    bool Bool(int row, int column) const;

    void Reset(pg_result* result);

  private:
    pg_result* m_result = nullptr;
};

// One statement of a batch: what to run, with what, and where its rows go
// (may be null).
struct Call {
    const Sql* sql;
    const Params* params;
    Result* out;
};

class Session {
  public:
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Connects with the libpq connection string conninfo. kIoError when the
    // server cannot be reached, kAccessDenied when it refuses the login.
    static Status Connect(const std::string& conninfo, std::unique_ptr<Session>* out);

    // Checks a connection string without connecting: false when libpq cannot
    // read it; *hasPassword tells whether it carries a password.
    static bool CheckConninfo(const std::string& conninfo, bool* hasPassword);

    // Runs one statement (preparing it first, in the same round trip, when
    // this connection has not prepared it yet). out may be null.
    Status Run(const Sql& sql, const Params& params, Result* out);
    // Runs statements in order in one round trip; stops at the first that
    // fails and returns its status. The results of the others are in their
    // out members.
    Status RunBatch(const std::vector<Call>& steps);

    // Runs sql (a read without parameters) and hands its rows to each, one
    // at a time as they arrive (row 0 of the result it is given, which
    // lasts until each returns); each answers false to want no more rows.
    // Memory stays that of one row, however many the statement reads.
    Status Stream(const Sql& sql, const std::function<bool(const Result& row)>& each);
    // Runs a statement without parameters and without preparing it (DDL
    // and transaction control).
    Status Command(const std::string& sql);

    // Whether a transaction block is open on this connection.
    bool InTransaction() const;

    // The members of the open transaction (opaque owners, e.g. open files).
    // A failure that ends the transaction (the server rolls it back) leaves
    // no member.
    void Join(const void* member) { m_members.insert(member); }
    void Leave(const void* member) { m_members.erase(member); }
    bool IsMember(const void* member) const { return m_members.count(member) != 0; }
    bool HasMembers() const { return !m_members.empty(); }
    // Rolls the transaction back (when one is open) and forgets every member.
    Status RollbackAll();

    // Session-level shared locks held through this connection (advisory
    // keys), taken again when the connection has to be made anew.
    Status HoldShared(int64_t key, bool* held);
    void ReleaseShared(int64_t key);
    bool HoldsShared(int64_t key) const { return m_shared.count(key) != 0; }

    // Notifications: Listen subscribes this connection to channel (letters,
    // digits and _ only); Changes reads what has arrived, without waiting,
    // and returns a number that changes whenever channel was notified, or
    // the connection was made anew (notifications may have been missed).
    Status Listen(const std::string& channel);
    uint64_t Changes(const std::string& channel);

    // Set when the connection was lost and has not been made again.
    bool Broken() const;
    // Set in a child process after fork: the connection is the parent's, and
    // is neither used nor closed here (every call answers kIoError).
    bool Inherited() const;

  private:
    explicit Session(pg_conn* conn, std::string conninfo);

    Status Configure();
    // What the connection had (prepared statements, transaction members,
    // subscriptions) is gone with it.
    void ForgetConnection();
    // Makes the connection again after it broke (outside a transaction
    // only): statements are prepared anew, shared locks taken again.
    Status Reconnect();
    Status Ready();
    Status Fail(pg_result* result);
    Status Execute(const std::vector<Call>& steps);

    pg_conn* m_conn;
    std::string m_conninfo;
    std::unordered_set<std::string> m_prepared;
    std::set<const void*> m_members;
    std::multiset<int64_t> m_shared;
    std::map<std::string, uint64_t> m_channels;  // listened to: changes seen
    uint64_t m_connection;                       // which connection of the process
    uint64_t m_forks;                            // forks the process had made it
};

// The connections of a process: per connection string one, shared by every
// store and file reached through it (so that one transaction covers them),
// and a spare for work that must stay out of the first one's transaction.
class Pool {
  public:
    Status Get(const std::string& conninfo, bool spare, std::shared_ptr<Session>* out);
    // Lets go of the connections: each closes once no open file uses it.
    void Clear() { m_sessions.clear(); }

  private:
    struct Pair {
        std::shared_ptr<Session> main;
        std::shared_ptr<Session> spare;
    };
    std::map<std::string, Pair> m_sessions;
};

}  // namespace recman::pg

#endif  // TARVEL_PLATFORM_RECMAN_PGSESSION_H
