#include "tools/serve/ParameterRefresh.h"

#include <sys/stat.h>

#include <array>
#include <mutex>
#include <string>

#include "tarvel/tarvel.h"

namespace serve {

namespace {

// The tables the parameters and the customer context are read from; each is
// watched with its write-ahead log, where a write lands first.
constexpr std::array<const char*, 10> kWatched = {
    "CONTROL.DB",      "CONTROL.DB-wal", "CUST.DB",      "CUST.DB-wal", "PRICESEQ.DB",
    "PRICESEQ.DB-wal", "CHAIN.DB",       "CHAIN.DB-wal", "WHSMRKUP.DB", "WHSMRKUP.DB-wal"};

struct Stamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const Stamp& o) const {
        return exists == o.exists && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

Stamp StampOf(const char* path) {
    struct stat st {};
    Stamp stamp;
    if (stat(path, &st) != 0) return stamp;
    stamp.exists = true;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    return stamp;
}

}  // namespace

void RefreshParametersIfChanged() {
    static std::mutex mutex;
    static std::array<Stamp, kWatched.size()> stamps;  // none seen yet: the first call reloads

    std::lock_guard<std::mutex> lock(mutex);
    bool changed = false;
    for (size_t i = 0; i < kWatched.size(); ++i) {
        Stamp now = StampOf(kWatched[i]);
        changed |= !(now == stamps[i]);
        stamps[i] = now;
    }
    if (changed) ReloadSystemParameters();
}

}  // namespace serve
