// A fresh temporary data folder for one test, with the environment pinned:
// TZ, XDG_CONFIG_HOME and the QUILLON_* variables point into the folder, and
// the process's current directory is the data folder while the object lives.
#ifndef TARVEL_TESTS_SUPPORT_TESTFOLDER_H
#define TARVEL_TESTS_SUPPORT_TESTFOLDER_H

#include <ostream>
#include <string>

#include "tarvel/CString.h"

// GoogleTest prints CString values as their text.
inline void PrintTo(const CString& text, std::ostream* out) { *out << '"' << text.c_str() << '"'; }

namespace tarvel_test {

class TestFolder {
public:
    // tz: the time zone for the test (TZ), e.g. "UTC" or "America/Chicago".
    explicit TestFolder(const char* tz = "UTC");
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

private:
    std::string m_path;
    std::string m_oldCwd;
};

// Sets TZ and re-reads it (tzset).
void SetTimeZone(const char* tz);

}  // namespace tarvel_test

#endif
