#include "tests/support/TestFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tarvel_test {

void SetTimeZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
}

TestFolder::TestFolder(const char* tz) {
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
    m_oldCwd = std::filesystem::current_path().string();
    std::filesystem::current_path(m_path);
}

TestFolder::~TestFolder() {
    std::error_code ec;
    std::filesystem::current_path(m_oldCwd, ec);
    if (!std::getenv("TARVEL_KEEP_TEST_FOLDERS")) std::filesystem::remove_all(m_path, ec);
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
