// The record manager: our keyed-record engine, in place of the classic
// record-manager library. One entry point with seven parameters:
//
//   status = RecordManager(operation, positionBlock, dataBuffer, &dataLength,
//                          keyBuffer, keyLength, keyNumber);
//
// Each data file is one storage file at its path. The position block (128
// bytes, owned by the caller and passed unchanged with every operation on
// the same open file) carries the open file, the current record and the key
// path, so that get next/previous continue from the last record read.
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

// Statuses (the classic numbering).
enum Status : int {
    kSuccess = 0,
    kInvalidOperation = 1,  // an operation this engine does not offer
    kIoError = 2,
    kFileNotOpen = 3,
    kKeyNotFound = 4,
    kDuplicateKey = 5,
    kInvalidKeyNumber = 6,
    kDifferentKeyNumber = 7,
    kInvalidPositioning = 8,
    kEndOfFile = 9,
    kKeyNotModifiable = 10,
    kInvalidFileName = 11,
    kFileNotFound = 12,
    kDiskFull = 18,
    kDataBufferTooShort = 22,
    kCreateError = 25,
    kNotRecordManagerFile = 30,
    kAccessDenied = 46,
    kFileExists = 59,
    kRecordLocked = 84,
    kFileLocked = 85,
};

constexpr int kPositionBlockSize = 128;

// File specification for kCreate (all 16-bit fields little-endian): a 16-byte
// file specification followed by one 16-byte key specification per key
// segment. A key of several segments is given as consecutive key
// specifications, each but the last with kKeySegmented set in its flags; the
// file specification's key count counts keys, not segments.
//   file spec:  record length u16, page size u16, key count u16, 4 reserved,
//               file flags u16, 2 reserved
//   key spec:   position u16 (1-based), length u16, flags u16, 4 reserved,
//               key type u8, 5 reserved
constexpr uint16_t kFileVariableLength = 0x0001;

constexpr uint16_t kKeyDuplicates = 0x0001;
constexpr uint16_t kKeyModifiable = 0x0002;
constexpr uint16_t kKeySegmented = 0x0010;
constexpr uint16_t kKeyDescending = 0x0040;
constexpr uint16_t kKeyExtendedType = 0x0100;

// Key types. Strings compare as unsigned bytes; a date is 4 bytes: day,
// month, year (16-bit little-endian), ordered by date.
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
