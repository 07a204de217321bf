// The log of the record manager calls the benchmark program makes, for the
// reference runs (SqliteReference.h) that issue the same lookups and writes
// straight to SQLite.
//
// The program is linked with --wrap=RecordManager, so that every call the
// tables make passes through here; while logging is off a call costs one
// test more. Logged: reads by key (the key as the caller passed it), get
// next/previous, steps, inserts and updates (the record image), deletes and
// the transaction operations, each with the file and the open that made
// its position block. While logging, tables park no blocks
// (recman::AllowParking), so that their opens and closes pass here too.
// Opens and closes are not replayed (the reference keeps its connections
// open): an open marks the block's file, a close is logged so that the
// reference forgets the block's position. Only blocks opened while logging
// are known.
#ifndef TARVEL_BENCH_CALLLOG_H
#define TARVEL_BENCH_CALLLOG_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct LoggedCall {
    uint16_t operation;
    int8_t keyNumber;
    uint32_t file;    // CallLog::File(file); unused for transactions
    uint32_t cursor;  // the open that made the position block
    uint32_t bytes;   // key value or record image: offset in the log's bytes
    uint32_t length;  // its length
    int16_t status;   // what the record manager answered
};

class CallLog {
  public:
    // Starts a fresh log; every call from now on is logged.
    static void Start();
    // Logs nothing more (the log is kept).
    static void Stop();
    // Marks the start of one unit of work (an order line): the calls from
    // here to the next mark belong to it.
    static void MarkUnit();

    static const std::vector<LoggedCall>& Calls();
    static const std::vector<size_t>& Units();      // the first call of each unit
    static const std::string& File(uint32_t file);  // the path as opened
    static uint32_t FileCount();
    static std::string_view Bytes(const LoggedCall& call);
    // Drops the log.
    static void Clear();
};

}  // namespace bench

#endif
