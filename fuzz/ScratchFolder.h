// ScratchFolder: the data folder of a fuzzing process. A fresh temporary
// folder becomes the current directory, the profile and the data folder
// (QUILLON_*), with TZ, HOME and XDG_CONFIG_HOME pinned inside it and no
// person to ask (TARVEL_UI=none), as the test suite's folders are. It is
// removed when the process ends normally.
#ifndef TARVEL_FUZZ_SCRATCHFOLDER_H
#define TARVEL_FUZZ_SCRATCHFOLDER_H

#include <stdlib.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace fuzz {

inline void EnterScratchFolder() {
    static struct Folder {
        Folder() {
            std::string tmpl =
                std::filesystem::temp_directory_path().string() + "/tarvel-fuzz-XXXXXX";
            if (!mkdtemp(tmpl.data())) abort();
            path = tmpl;
            std::filesystem::create_directories(path + "/config");
            setenv("TZ", "UTC", 1);
            tzset();
            setenv("HOME", path.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (path + "/config").c_str(), 1);
            setenv("QUILLON_PROFILE_LOCATION", path.c_str(), 1);
            setenv("QUILLON_DATABASE_LOCATION", path.c_str(), 1);
            setenv("TARVEL_UI", "none", 1);
            unsetenv("TARVEL_UI_LOG");
            unsetenv("TARVEL_UI_SCRIPT");
            std::filesystem::current_path(path);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::string path;
    } folder;
}

}  // namespace fuzz

#endif
