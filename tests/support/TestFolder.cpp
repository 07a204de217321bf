/*
 * Gives each test a new temporary folder, points TZ, the home and config variables and the current
 * directory at it, and, when asked, sets up a new PostgreSQL schema that a store config file in
 * the folder names. Whether a server can be reached is checked once per process, and the
 * constructor and AddStore both check it before they create anything. The destructor puts back the
 * old current directory, then removes the folder and drops each schema it recorded, unless the
 * keep variable is set. Each statement sent to the server goes through RunOnServer on a connection
 * of its own.
 */
#include "tests/support/TestFolder.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tarvel_test {

namespace {

// Gives an empty string when the variable is unset, which PostgresAvailable treats as having no
// server.
std::string ServerConninfo() {
    const char* conninfo = std::getenv("TARVEL_TEST_PG");
    return conninfo != nullptr ? conninfo : "";
}

bool PostgresByDefault() {
    const char* store = std::getenv("TARVEL_TEST_STORE");
    return store != nullptr && std::string(store) == "postgresql";
}

// Runs one statement on a connection of its own; false when it fails.
bool RunOnServer(const std::string& sql) {
    PGconn* conn = PQconnectdb(ServerConninfo().c_str());
    // The empty notice processor keeps server notices off the output, such as the one DROP SCHEMA
    // IF EXISTS sends when the schema is gone.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    // PQconnectdb returns a connection object even when it fails, so PQfinish below runs in every
    // case.
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* result = PQexec(conn, sql.c_str());
        // Both result kinds count as success, so a query such as SELECT 1 and a command such as
        // DROP both pass.
        ok =
            PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        PQclear(result);
    }
    PQfinish(conn);
    return ok;
}

// A schema name no other test folder has.
std::string FreshSchema() {
    // The name joins the pid, a per-process counter and a random part, as in
    // tarvel_test_4242_3_123456: the counter keeps folders in one process apart, and the pid keeps
    // processes running at the same time apart.
    static std::mt19937_64 random(std::random_device{}() ^ static_cast<uint64_t>(::getpid()));
    static unsigned counter = 0;
    return "tarvel_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + "_" +
           std::to_string(random() % 1000000);
}

}  // namespace

bool TestFolder::PostgresAvailable() {
    // A function-local static is evaluated once, so a server that becomes reachable later in the
    // run is not seen.
    static const bool available = !ServerConninfo().empty() && RunOnServer("SELECT 1");
    return available;
}

std::string TestFolder::AddStore(const std::string& folder) {
    if (!PostgresAvailable())
        throw std::runtime_error("no PostgreSQL server reachable through TARVEL_TEST_PG");
    const std::string schema = FreshSchema();
    std::ofstream(folder + "/tarvel-store.conf")
        << "postgresql=" << ServerConninfo() << "\nschema=" << schema << "\n";
    m_schemas.push_back(schema);
    return schema;
}

void SetTimeZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
}

TestFolder::TestFolder(const char* tz, Store store) {
    const bool postgres =
        store == Store::kPostgres || (store == Store::kDefault && PostgresByDefault());
    // The check comes before mkdtemp, so a refused store leaves no folder behind.
    if (postgres && !PostgresAvailable())
        throw std::runtime_error("no PostgreSQL server reachable through TARVEL_TEST_PG");
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/tarvel-test-XXXXXX";
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
    std::filesystem::create_directories(m_path + "/config");
    SetTimeZone(tz);
    setenv("XDG_CONFIG_HOME", (m_path + "/config").c_str(), 1);
    setenv("HOME", m_path.c_str(), 1);
    setenv("QUILLON_PROFILE_LOCATION", m_path.c_str(), 1);
    setenv("QUILLON_DATABASE_LOCATION", m_path.c_str(), 1);
    setenv("TARVEL_UI", "none", 1);
    unsetenv("TARVEL_UI_LOG");
    unsetenv("TARVEL_UI_SCRIPT");
    // The old directory is saved before the change so that the destructor can return to it.
    m_oldCwd = std::filesystem::current_path().string();
    std::filesystem::current_path(m_path);
    if (postgres) AddStore(m_path);
}

TestFolder::~TestFolder() {
    std::error_code ec;
    std::filesystem::current_path(m_oldCwd, ec);
    // When the keep variable is set, the folder and its schemas both stay, but the current
    // directory is still restored.
    if (std::getenv("TARVEL_KEEP_TEST_FOLDERS")) return;
    std::filesystem::remove_all(m_path, ec);
    for (const std::string& schema : m_schemas) {
        // lock_timeout stops the drop from waiting forever on a lock held elsewhere, and a failed
        // drop is ignored.
        RunOnServer("SET lock_timeout = '5s'; DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
    }
}

std::string TestFolder::Write(const std::string& name, const std::string& text) const {
    std::string p = File(name);
    std::ofstream out(p, std::ios::binary);
    out << text;
    return p;
}

std::string TestFolder::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tarvel_test
