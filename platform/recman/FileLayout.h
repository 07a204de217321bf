// The layout of one data file: record length, flags and keys, as given by the
// file definition at create time, and the key encoding that turns the
// segments of a record into one byte string whose plain byte order (memcmp)
// is the key's order. Every back end stores and compares these encoded keys.
#ifndef TARVEL_PLATFORM_RECMAN_FILELAYOUT_H
#define TARVEL_PLATFORM_RECMAN_FILELAYOUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/recman/RecordManager.h"

namespace recman {

// A key value or a record image: plain bytes.
using Bytes = std::string;

constexpr size_t kFileDefinitionSize = 16;
constexpr size_t kKeyDefinitionSize = 16;
constexpr size_t kMaxKeyLength = 255;
constexpr size_t kMaxKeys = 119;
constexpr size_t kMaxSegments = 255;

struct Segment {
    uint16_t offset = 0;  // 0-based in the record
    uint16_t length = 0;
    uint16_t flags = 0;  // as given in the key definition
    uint8_t type = kKeyTypeString;
    bool descending = false;
};

struct Key {
    std::vector<Segment> segments;
    bool duplicates = false;  // from the first segment's flags
    bool modifiable = false;
    size_t length = 0;  // sum of the segment lengths
};

struct FileLayout {
    uint16_t recordLength = 0;
    uint16_t pageSize = 0;
    uint16_t fileFlags = 0;
    std::vector<Key> keys;
    // The definition as given (file definition and key definitions, reserved bytes
    // cleared): what a file keeps to describe itself and what stat returns.
    Bytes definition;

    bool variableLength() const { return (fileFlags & kFileVariableLength) != 0; }
    size_t segmentCount() const {
        return (definition.size() - kFileDefinitionSize) / kKeyDefinitionSize;
    }
};

// Parses a file definition (file definition followed by one key definition per
// segment). Returns kSuccess or kCreateError when it does not describe a
// usable file: no keys or too many, a record length of 0, a segment of
// length 0 or outside the fixed part of the record, a key longer than 255
// bytes, an integer segment not 1, 2, 4 or 8 bytes, a date segment not 4
// bytes, a key type this engine does not know, or a length that does not
// match the key definitions (extra bytes after the last key definition are ignored).
Status ParseFileDefinition(const uint8_t* data, size_t length, FileLayout* layout);

// The caller's form of a key: the record's segment bytes, concatenated.
Bytes ExtractKey(const Key& key, const uint8_t* record);
// The same, written to the key.length bytes at out.
void ExtractKey(const Key& key, const uint8_t* record, uint8_t* out);

// The stored, order-preserving form of a key given in the caller's form
// (key.length bytes at value).
Bytes EncodeKey(const Key& key, const uint8_t* value);
// The same, in place of what *out held (whose room it keeps).
void EncodeKey(const Key& key, const uint8_t* value, Bytes* out);

// The stored form of the key taken straight from a record.
Bytes EncodeRecordKey(const Key& key, const uint8_t* record);

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_FILELAYOUT_H
