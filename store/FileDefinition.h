// File definitions for creating a table's file, written as data:
//
//   static const KeySegment kKeys[] = {{1, 30, 0, kKeyTypeString}, ...};
//   CreateFromDefinition(table, path, {304, 1024, 0}, kKeys, 1);
#ifndef TARVEL_STORE_FILESPEC_H
#define TARVEL_STORE_FILESPEC_H

#include <cstdint>
#include <span>

#include "store/CBtrieveDB.h"

struct FileDefinition {
    uint16_t recordLength;
    uint16_t pageSize;
    uint16_t fileFlags;
};

// One key segment: position (1-based), length, flags (recman::kKey...; a
// segment followed by another of the same key carries recman::kKeySegmented),
// key type.
struct KeySegment {
    uint16_t position;
    uint16_t length;
    uint16_t flags;
    uint8_t type;
};

// Creates the table's file at path with this definition and, on success,
// opens it. keyCount counts keys, not segments. Returns the status.
int CreateFromDefinition(CBtrieveDB& table, const char* path, const FileDefinition& file,
                         std::span<const KeySegment> segments, int keyCount);

#endif
