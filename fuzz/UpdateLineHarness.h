// The update-line harness: one update file applied to a fresh table, as
// `tarvel load` applies it, and the stored records read back, decoded and
// exported. Shared by the fuzz target and by the replay of kept inputs in
// the test suite.
//
// Input layout:
//   byte 0     the table, by its place in the registry (modulo the count)
//   bytes 1-2  the update-file format version, signed 16-bit little-endian
//   byte 3     options: bit 0 rebuild, bit 1 apply the file a second time,
//              bit 2 the table's file is first made with the layout of the
//              table that byte 5 picks (a file of ours laid out for another
//              table, as a file copied under the wrong name is)
//   byte 4     the start offset
//   byte 5     with option bit 2: the table whose layout the file gets
//   the rest   the update file's bytes
//
// A run must end (every line consumes input), and every record it stores
// must read back at a length the table accepts; a violation aborts.
#ifndef TARVEL_FUZZ_UPDATELINEHARNESS_H
#define TARVEL_FUZZ_UPDATELINEHARNESS_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzBytes.h"
#include "platform/CFile.h"
#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"

namespace fuzz::update_lines {

inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "update-line harness: %s\n", what);
    std::abort();
}

// Removes every table file of the current folder, so that no input sees
// what an earlier one stored (the item unit and item history updates also
// read other tables).
inline void RemoveAllTables() {
    for (const TableInfo& info : AllTables()) {
        std::string name = info.fileName;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            ::unlink((name + suffix).c_str());
    }
}

// Applies the update file at path to table, opening the table as `tarvel
// load` does; false when the update file cannot be used.
inline bool ApplyOnce(CBtrieveDB& table, const TableInfo& info, const char* path, uint32_t offset,
                      int version, bool rebuild) {
    if (!table.OpenUpdateFile(path, offset, version, rebuild)) return false;
    if (!rebuild && table.Open(info.fileName) != 0 && table.Create(info.fileName) != 0)
        return false;
    uint32_t previous = offset;
    table.RunUpdate([&](uint32_t done, uint32_t) {
        Require(done > previous, "a line consumed no input");
        previous = done;
    });
    Require(table.UpdateRunDone(), "the run stopped before the end of the file");
    Require(table.GetMessageCount() >= 0, "negative message count");
    return true;
}

// Reads every stored record in physical order, decodes it and, where the
// table offers it, exports it.
inline void ReadBack(CBtrieveDB& table, const TableInfo& info) {
    if (!table.IsOpen() && table.Open(info.fileName) != 0) return;
    std::vector<uint8_t> image(info.maxRecordLength);
    int rc = 0;
    for (bool first = true;; first = false) {
        uint16_t length = info.maxRecordLength;
        rc = first ? table.StepFirst(image.data(), &length) : table.StepNext(image.data(), &length);
        if (rc != 0) break;
        Require(length <= info.maxRecordLength, "a record longer than the table's maximum");
        FieldList fields = info.describe(image.data(), length);
        Require(!fields.empty(), "a record described by no field");
    }
    Require(rc == recman::kEndOfFile, "reading back stopped before the end");
    if (!table.CanExport()) return;
    CFile out;
    Require(out.Open("export.txt", CFile::modeCreate | CFile::modeWrite), "export file");
    for (rc = table.ExportFirst(&out); rc == 0; rc = table.ExportNext(&out)) {
    }
    Require(rc == recman::kEndOfFile, "the export stopped before the end");
}

inline int Run(const uint8_t* data, size_t size) {
    FuzzBytes in(data, size);
    std::span<const TableInfo> tables = AllTables();
    const TableInfo& info = tables[in.Byte() % tables.size()];
    int version = in.Raw<int16_t>();
    uint8_t options = in.Byte();
    uint32_t offset = in.Byte();
    const TableInfo* layoutOf = (options & 4) ? &tables[in.Byte() % tables.size()] : nullptr;
    std::string_view file = in.Rest();

    RemoveAllTables();
    if (layoutOf) layoutOf->make()->Create(info.fileName);
    std::ofstream("update.txt", std::ios::binary | std::ios::trunc)
        .write(file.data(), static_cast<std::streamsize>(file.size()));

    std::unique_ptr<CBtrieveDB> table = info.make();
    if (!ApplyOnce(*table, info, "update.txt", offset, version, options & 1)) return 0;
    if (options & 2) {
        std::unique_ptr<CBtrieveDB> again = info.make();
        ApplyOnce(*again, info, "update.txt", 0, version, false);
    }
    ReadBack(*table, info);
    return 0;
}

}  // namespace fuzz::update_lines

#endif
