// The record manager's state behind the entry point, one session per thread:
// the table of open position blocks (cursors), the pool of open files shared
// by them, the read scope and the transaction. The read cache (ReadCache.h)
// is the process's, shared by every session.
#ifndef TARVEL_PLATFORM_RECMAN_ENGINE_H
#define TARVEL_PLATFORM_RECMAN_ENGINE_H

#include <cstddef>
#include <cstdint>

namespace recman {

// What the calling thread's session has open, for diagnostics and tests.
struct EngineCounters {
    size_t openPositionBlocks = 0;
    size_t pooledFiles = 0;
    uint64_t filesOpened = 0;  // connections opened since the process started
};

EngineCounters Counters();

// While a ReadScope lives, every file this process reads keeps one read
// transaction from its first read to the end of the outermost scope (where
// its back end offers them: SQLite files do): the reads see one state of
// each file, and the store starts and ends no transaction per read. A write to a file ends its read
// transaction first; stop and reset end them all. Meant for one short unit of work, such as one
// pricing call: changes other processes commit meanwhile are seen by the next scope, or by reads
// outside any scope. Likewise, inside a scope a path is not looked up again when nothing in its
// folder has changed since it was (PathWatch.h; looked for when a scope begins). Reads by key
// inside a scope are answered from the read cache where they may be (ReadCache.h): never with data
// older than what was committed before the scope began. A scope must not
// wait for a person: it holds its thread's session until it ends, and the
// end of the process waits for it.
class ReadScope {
  public:
    ReadScope();
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
};

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_ENGINE_H
