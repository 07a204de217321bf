/*
 * Builds the record manager's file-definition block and creates the file from it, then opens the
 * file only if creation returned status 0. The block is a 16-byte header followed by one 16-byte
 * entry per key segment, with every 16-bit field stored low byte first.
 */
#include "store/FileDefinition.h"

#include <cstring>
#include <vector>

namespace {
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xff);
    p[1] = static_cast<uint8_t>(v >> 8);
}
}  // namespace

int CreateFromDefinition(CBtrieveDB& table, const char* path, const FileDefinition& file,
                         std::span<const KeySegment> segments, int keyCount) {
    // With two segments the block is 16 + 2 * 16 = 48 bytes; every byte not set below stays zero.
    std::vector<uint8_t> definition(16 + 16 * segments.size(), 0);
    Put16(&definition[0], file.recordLength);
    Put16(&definition[2], file.pageSize);
    Put16(&definition[4], static_cast<uint16_t>(keyCount));
    Put16(&definition[10], file.fileFlags);
    for (size_t i = 0; i < segments.size(); ++i) {
        uint8_t* k = &definition[16 + 16 * i];
        Put16(k + 0, segments[i].position);
        Put16(k + 2, segments[i].length);
        Put16(k + 4, segments[i].flags);
        k[10] = segments[i].type;
    }
    uint16_t length = static_cast<uint16_t>(definition.size());
    int rc = table.CreateFile(definition.data(), &length, path, 0);
    if (rc != 0) return rc;
    return table.Open(path);
}
