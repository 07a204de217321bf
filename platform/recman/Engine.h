// The record manager's state behind the entry point, one session per thread:
// the table of open position blocks (cursors), the pool of open files shared
// by them, the read scope and the transaction. The read cache (ReadCache.h)
// is the process's, shared by every session.
#ifndef TARVEL_PLATFORM_RECMAN_ENGINE_H
#define TARVEL_PLATFORM_RECMAN_ENGINE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace recman {

// What the calling thread's session has open, for diagnostics and tests.
struct EngineCounters {
    size_t openPositionBlocks = 0;
    size_t pooledFiles = 0;
    uint64_t filesOpened = 0;         // connections opened since the process started
    size_t parkedPositionBlocks = 0;  // closed by their callers, kept open (see below)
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

// Closing a table and opening it again in a later pricing call, without
// the record manager's entry point. ParkPositionBlock closes block as a
// close does (for its caller the block is closed) but keeps its cursor
// open, parked under the path it was opened by, when that open was inside
// a read scope. Inside a read scope, ReopenParked opens block on a cursor
// parked under path as an open of path in that mode (the open's key
// number) does: no current record, no position. It does so
// only while path surely names the cursor's file still, as an open inside
// a scope looks it up (PathWatch.h); a parked cursor that fails this is
// closed. Stop and reset close parked cursors with every other. Both return
// false and change nothing for their caller outside those cases, for a
// block or path the calling thread's session does not know, or when too
// many blocks are parked: the caller then closes or opens through the
// entry point.
bool ParkPositionBlock(void* block);
bool ReopenParked(void* block, std::string_view path, int8_t mode);
// Whether blocks are parked and taken back (from the start they are). Off,
// every open and close of every thread goes through the entry point, as a
// log of its calls needs.
void AllowParking(bool allow);

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_ENGINE_H
