// The registry of table files: what the command line (create, load, export,
// dump) and the tests need to reach a table by its file name.
//
// Each table source defines one function returning its TableInfo, declared in
// its header (e.g. `const TableInfo& ControlTableInfo();`), and
// tables/TableList.cpp lists them all.
#ifndef TARVEL_STORE_TABLEREGISTRY_H
#define TARVEL_STORE_TABLEREGISTRY_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/CBtrieveDB.h"
#include "store/FieldLayout.h"

using FieldList = std::vector<std::pair<std::string, std::string>>;

struct TableInfo {
    const char* fileName;                                        // "CONTROL.DB"
    std::unique_ptr<CBtrieveDB> (*make)();                       // a fresh, closed table object
    FieldList (*describe)(const uint8_t* image, size_t length);  // one stored record, decoded
    uint16_t maxRecordLength;  // buffer size for reading any record
};

// Every table of the system.
std::span<const TableInfo> AllTables();
// The table of fileName (compared without regard to case), or null.
const TableInfo* FindTable(std::string_view fileName);

// The usual TableInfo pieces for a table Table with record Record whose image
// is described by Layout (a namespace-scope array of store::ImageField<Record>).
template <class Table>
std::unique_ptr<CBtrieveDB> MakeTable() {
    return std::make_unique<Table>();
}

template <class Record, const auto& Layout>
FieldList DescribeImage(const uint8_t* image, size_t) {
    Record record;
    store::Decode<Record>(Layout, image, record);
    return store::Describe<Record>(Layout, record);
}

#endif
