// MemoryTables: whether the fuzzing process keeps its data files in memory
// (recman::KeepSqliteFilesInMemory): every table is then an in-memory
// SQLite database behind the same record manager and back end, created
// once per process and emptied when an input removes it, so that an input
// costs what its records cost rather than what making table files costs.
// The fuzz targets switch it on for their whole process; the replay test
// for one test at a time (an object of this class lives as long as the
// switch is on).
#ifndef TARVEL_FUZZ_MEMORYTABLES_H
#define TARVEL_FUZZ_MEMORYTABLES_H

#include "platform/recman/Backend.h"

namespace fuzz {

inline bool& TablesInMemory() {
    static bool on = false;
    return on;
}

class MemoryTables {
  public:
    MemoryTables() { Switch(true); }
    ~MemoryTables() { Switch(false); }
    MemoryTables(const MemoryTables&) = delete;
    MemoryTables& operator=(const MemoryTables&) = delete;

  private:
    static void Switch(bool on) {
        recman::KeepSqliteFilesInMemory(on);
        TablesInMemory() = on;
    }
};

}  // namespace fuzz

#endif
