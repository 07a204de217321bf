// A fresh temporary data folder for one test, with the environment pinned:
// TZ, XDG_CONFIG_HOME and the QUILLON_* variables point into the folder, and
// the process's current directory is the data folder while the object lives.
//
// The folder's tables are SQLite files, or live in PostgreSQL: with
// TARVEL_TEST_STORE=postgresql (or when asked for), the folder gets a
// tarvel-store.conf naming the server in TARVEL_TEST_PG (a libpq connection
// string) and a fresh schema, dropped again with the folder.
#ifndef TARVEL_TESTS_SUPPORT_TESTFOLDER_H
#define TARVEL_TESTS_SUPPORT_TESTFOLDER_H

#include <ostream>
#include <string>
#include <vector>

#include "tarvel/CString.h"

// GoogleTest prints CString values as their text.
inline void PrintTo(const CString& text, std::ostream* out) { *out << '"' << text.c_str() << '"'; }

namespace tarvel_test {

// Where a test folder keeps its tables.
enum class Store {
    kDefault,   // PostgreSQL when TARVEL_TEST_STORE=postgresql, else files
    kFiles,     // SQLite files in the folder
    kPostgres,  // a fresh schema on the server in TARVEL_TEST_PG
};

class TestFolder {
  public:
    // tz: the time zone for the test (TZ), e.g. "UTC" or "America/Chicago".
    // Throws when PostgreSQL is asked for and no server can be reached.
    explicit TestFolder(const char* tz = "UTC", Store store = Store::kDefault);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& path() const { return m_path; }
    // Path of a file inside the data folder.
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // Writes text to a file inside the data folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const;
    // Reads a whole file.
    static std::string Read(const std::string& path);

    // Whether this folder's tables live in PostgreSQL.
    bool UsesPostgres() const { return !m_schemas.empty(); }
    // Gives another folder (one made inside this one) a fresh schema of its
    // own on the same server; returns the schema's name.
    std::string AddStore(const std::string& folder);
    // Whether a PostgreSQL server is reachable through TARVEL_TEST_PG.
    static bool PostgresAvailable();

  private:
    std::string m_path;
    std::string m_oldCwd;
    std::vector<std::string> m_schemas;  // dropped with the folder
};

// Sets TZ and re-reads it (tzset).
void SetTimeZone(const char* tz);

}  // namespace tarvel_test

#endif
