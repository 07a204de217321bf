// The record manager's process-wide state behind the entry point: the table
// of open position blocks (cursors), the pool of open files shared by them,
// and the process transaction.
#ifndef TARVEL_PLATFORM_RECMAN_ENGINE_H
#define TARVEL_PLATFORM_RECMAN_ENGINE_H

#include <cstddef>
#include <cstdint>

namespace recman {

// What the engine has open, for diagnostics and tests.
struct EngineCounters {
    size_t openPositionBlocks = 0;
    size_t pooledFiles = 0;
    uint64_t filesOpened = 0;  // connections opened since the process started
};

EngineCounters Counters();

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_ENGINE_H
