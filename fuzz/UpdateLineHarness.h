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
//
// The tables are files in the current folder, or kept in memory while
// fuzz::MemoryTables is on (as the fuzz target keeps them); an input gives
// the same records either way.
#ifndef TARVEL_FUZZ_UPDATELINEHARNESS_H
#define TARVEL_FUZZ_UPDATELINEHARNESS_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzBytes.h"
#include "fuzz/MemoryTables.h"
#include "platform/CFile.h"
#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"

namespace fuzz::update_lines {

inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "update-line harness: %s\n", what);
    std::abort();
}

// With the tables in memory, the table object of the last input of each
// table stays open: its position block keeps the record manager's
// connection to the table, with its prepared statements, in the pool, and
// the table that a later input makes again at that path is the same
// database, emptied (recman::RemoveSqliteFilesInMemory), which that
// connection serves again.
// (Never destroyed: at the end of the process the record manager closes
// every connection itself.)
inline std::map<std::string, std::unique_ptr<CBtrieveDB>>& KeptOpen() {
    static auto* const tables = new std::map<std::string, std::unique_ptr<CBtrieveDB>>();
    return *tables;
}

// Removes every table of the current folder, so that no input sees what an
// earlier one stored (the item unit and item history updates also read
// other tables).
inline void RemoveAllTables() {
    if (TablesInMemory()) {
        recman::RemoveSqliteFilesInMemory();
        return;
    }
    KeptOpen().clear();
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
// table offers it, exports it. stored, when given, receives every record
// image, each after its length.
inline void ReadBack(CBtrieveDB& table, const TableInfo& info, std::string* stored) {
    if (!table.IsOpen() && table.Open(info.fileName) != 0) return;
    std::vector<uint8_t> image(info.maxRecordLength);
    int rc = 0;
    for (bool first = true;; first = false) {
        uint16_t length = info.maxRecordLength;
        rc = first ? table.StepFirst(image.data(), &length) : table.StepNext(image.data(), &length);
        if (rc != 0) break;
        Require(length <= info.maxRecordLength, "a record longer than the table's maximum");
        if (stored) {
            *stored += std::to_string(length) + ":";
            stored->append(reinterpret_cast<const char*>(image.data()), length);
        }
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

// Runs one input; stored, when given, receives what ReadBack read (nothing
// when the update file could not be used).
inline void RunStoring(const uint8_t* data, size_t size, std::string* stored) {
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
    if (!ApplyOnce(*table, info, "update.txt", offset, version, options & 1)) return;
    if (options & 2) {
        std::unique_ptr<CBtrieveDB> again = info.make();
        ApplyOnce(*again, info, "update.txt", 0, version, false);
    }
    ReadBack(*table, info, stored);
    if (TablesInMemory()) KeptOpen()[info.fileName] = std::move(table);
}

inline int Run(const uint8_t* data, size_t size) {
    RunStoring(data, size, nullptr);
    return 0;
}

}  // namespace fuzz::update_lines

#endif
