// The record manager: our keyed-record engine, in place of the classic
// record-manager library. One entry point with seven parameters:
//
//   status = RecordManager(operation, positionBlock, dataBuffer, &dataLength,
//                          keyBuffer, keyLength, keyNumber);
//
// Each data file is one storage file at its path; in a folder that holds a
// tarvel-store.conf, a table of the PostgreSQL store it names (StoreConfig.h
// gives the file and the statuses of a configuration that cannot be used:
// 46, 11; 2 when the server cannot be reached). The position block (128
// bytes, owned by the caller and passed unchanged with every operation on
// the same open file) carries the open file, the current record and the key
// path, so that get next/previous continue from the last record read.
//
// Threads: each thread of a process has its own position blocks, open
// files, read scope and transaction, and threads run their calls side by
// side. A position block belongs to the thread that opened it (another
// thread gets 3 for it); "the process" below means the calling thread.
//
// How the operations behave:
//
// Open (0): path in the key buffer, zero-terminated (11 without one); key
//   number 0 or -1 normal, -2 read-only (writes answer 46), others 1. 12
//   when no file is at the path, 30 when the file is not a data file of this
//   engine (another kind of file, an empty or damaged one). Any number of
//   position blocks, in any number of processes, may have a file open.
//   Opening a block that is open closes it first. Stop (25) and reset (28)
//   close every position block of the process (each then answers 3) and
//   roll back an open transaction. Any operation on a block that is not
//   open (never opened, closed, zeroed, garbage) answers 3.
// Create (14): the definition in the data buffer (data length at least
//   its size), the path in the key buffer. Key number -1: 59 when a file
//   exists at the path; any other key number replaces whatever is there.
//   25 for a definition that does not describe a usable file (see
//   FileLayout.h) or a file that cannot be made. Create does not open.
//   Blocks (of any process) that have the replaced file open keep reading
//   it; the next open gets the new file.
// Records: a fixed-length file takes records of exactly the record length;
//   a variable-length file (kFileVariableLength) records of at least it.
//   Any other length to insert or update answers 22. Keys lie in the fixed
//   part.
// Reads (get ..., step ..., get direct): on success the data length becomes
//   the record's length. A data buffer shorter than the record receives the
//   first data-length bytes with status 22 (the data length is left as it
//   was); the record is still current. Reads by key fill the key buffer
//   with the record's key on the key path (21 when keyLength is shorter than
//   the key); get equal, greater, greater or equal, less, less or equal
//   answer 4 when no record qualifies, get first/last 9 on an empty file,
//   and such a failed read leaves no current record. Get next/previous
//   continue along the key path of the current position (6 for a key number
//   the file lacks, 8 without a position, 7 for a key number other than the
//   position's path) and answer 9 at the end, leaving the position as it
//   was. Duplicates come in insertion order.
// Insert (2) makes the new record current on key path keyNumber and fills
//   the key buffer with its key; 5 when a unique key's value exists.
// Update (3) and delete (4) act on the current record, whatever the key
//   number (8 without one; 10 when an update changes a key that is not
//   modifiable). An updated record stays current; a duplicate key whose
//   value changes puts it at the end of its new duplicate group, and get
//   next/previous continue from its new place. After a delete there is no
//   current record, but get next/previous and step next/previous continue
//   from where it was. A record deleted meanwhile by another block answers 8.
// Stat (15): the data buffer receives the 16-byte file definition with the record
//   count (32-bit) at bytes 6-9, then the key definitions as created (bytes 6-9
//   of each 0); the data length becomes their size (22 when shorter).
// Get position (22): 4 bytes, the current record's physical position.
//   Get direct (23): that position in the data buffer; reads the record and
//   makes it current on key path keyNumber (43 when no record is there).
// Step first/next/previous/last (33/24/35/34): physical order, which is
//   insertion order. Steps leave no key path (get next/previous then 8).
// Transactions (19/20/21) concern no file: one transaction of the process
//   covers every file written while it is open; 37 for a begin within one,
//   36 for an end or abort without one. Outside it every write is atomic.
//   The files commit one after the other: when one fails, it and the files
//   after it roll back. After an abort no block of those files has a
//   current record (get next/previous still continue from its place).
// Version (26): 5 bytes: major (16-bit), minor (16-bit), 'N'.
// Extend, directories, unlock, owners and supplemental indexes (16, 17, 18,
//   27, 29, 30, 31, 32) are not offered: they answer 1.
// Nothing waits for a lock: a write that finds the file busy in another
//   process answers 84, any other operation 85 (in a PostgreSQL store also
//   a statement over its time limit). A store's readers are never blocked
//   by its writers.
#ifndef TARVEL_PLATFORM_RECMAN_RECORDMANAGER_H
#define TARVEL_PLATFORM_RECMAN_RECORDMANAGER_H

#include <cstdint>

namespace recman {

// Operation codes (the classic numbering).
enum Operation : uint16_t {
    kOpen = 0,
    kClose = 1,
    kInsert = 2,
    kUpdate = 3,
    kDelete = 4,
    kGetEqual = 5,
    kGetNext = 6,
    kGetPrevious = 7,
    kGetGreater = 8,
    kGetGreaterOrEqual = 9,
    kGetLessThan = 10,
    kGetLessOrEqual = 11,
    kGetFirst = 12,
    kGetLast = 13,
    kCreate = 14,
    kStat = 15,
    kExtend = 16,
    kSetDirectory = 17,
    kGetDirectory = 18,
    kBeginTransaction = 19,
    kEndTransaction = 20,
    kAbortTransaction = 21,
    kGetPosition = 22,
    kGetDirect = 23,
    kStepNext = 24,
    kStop = 25,
    kVersion = 26,
    kUnlock = 27,
    kReset = 28,
    kSetOwner = 29,
    kClearOwner = 30,
    kCreateIndex = 31,
    kDropIndex = 32,
    kStepFirst = 33,
    kStepLast = 34,
    kStepPrevious = 35,
};

// Statuses (the classic numbering): one list for the record manager and
// for every layer above it. Table classes return them as int, and add no
// number of their own; two numbers say a little more above the record
// manager (12, 22), as their comments tell.
enum Status : int {
    kSuccess = 0,
    kInvalidOperation = 1,  // an operation this engine does not offer
    kIoError = 2,
    // The position block (or the table object) has no file open; a table
    // class answers it without calling the record manager.
    kFileNotOpen = 3,
    // Not found: no record qualifies for a read by key. Lookups fall back
    // to their defaults; an update line's change becomes an insert.
    kKeyNotFound = 4,
    kDuplicateKey = 5,
    kInvalidKeyNumber = 6,
    kDifferentKeyNumber = 7,
    kInvalidPositioning = 8,
    // End of file: get first/last of an empty file, get or step
    // next/previous past the last record. Ends a browsing loop.
    kEndOfFile = 9,
    kKeyNotModifiable = 10,
    kInvalidFileName = 11,
    // The record manager: no file at the path (open). A table class: the
    // table does not offer the operation (ExportFirst, ExportNext and
    // ExportRecord of a table without export).
    kFileNotFound = 12,
    kDiskFull = 18,
    kKeyBufferTooShort = 21,
    // The record manager: the data buffer is shorter than what it returns
    // (a record, the statistics), or a record to insert or update has a
    // length the file does not take. A table class: a record read, written
    // or exported whose length is not the table's record length.
    kWrongLength = 22,
    kCreateError = 25,
    kNotRecordManagerFile = 30,
    kTransactionError = 36,   // end or abort without a transaction
    kTransactionActive = 37,  // begin while a transaction is open
    kInvalidRecordAddress = 43,
    kAccessDenied = 46,
    kFileExists = 59,
    kRecordLocked = 84,
    kFileLocked = 85,
};

constexpr int kPositionBlockSize = 128;

// File definition for kCreate (all 16-bit fields little-endian): a 16-byte
// file definition followed by one 16-byte key definition per key
// segment. A key of several segments is given as consecutive key
// definitions, each but the last with kKeySegmented set in its flags; the
// file definition's key count counts keys, not segments.
//   file definition:  record length u16, page size u16, key count u16, 4 reserved,
//               file flags u16, 2 reserved
//   key definition:   position u16 (1-based), length u16, flags u16, 4 reserved,
//               key type u8, 5 reserved
constexpr uint16_t kFileVariableLength = 0x0001;

constexpr uint16_t kKeyDuplicates = 0x0001;
constexpr uint16_t kKeyModifiable = 0x0002;
constexpr uint16_t kKeySegmented = 0x0010;
constexpr uint16_t kKeyDescending = 0x0040;
constexpr uint16_t kKeyExtendedType = 0x0100;

// Key types. Strings compare as unsigned bytes; an integer is signed
// little-endian of 1, 2, 4 or 8 bytes; unsigned binary is unsigned
// little-endian of any length; a date is 4 bytes: day, month, year (16-bit
// little-endian), ordered by date. The type byte counts whether or not
// kKeyExtendedType is set. kKeyDuplicates and kKeyModifiable are taken
// from a key's first segment, kKeyDescending from each segment.
constexpr uint8_t kKeyTypeString = 0;
constexpr uint8_t kKeyTypeInteger = 1;
constexpr uint8_t kKeyTypeDate = 3;
constexpr uint8_t kKeyTypeUnsignedBinary = 14;

}  // namespace recman

// The engine's entry point. dataLength: on input the size of the data buffer
// (or the length of the record to write), on output the length returned.
// keyLength: the size of the key buffer (255: large enough for any key).
// keyNumber: the key path (0 first), or the mode for open and create.
extern "C" int RecordManager(uint16_t operation, void* positionBlock, void* dataBuffer,
                             uint32_t* dataLength, void* keyBuffer, uint8_t keyLength,
                             int8_t keyNumber);

#endif  // TARVEL_PLATFORM_RECMAN_RECORDMANAGER_H
