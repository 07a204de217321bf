// Every table of the system, by file name.
#include <algorithm>
#include <cctype>
#include <vector>

#include "store/TableRegistry.h"
#include "tables/CControlDB.h"

namespace {

const std::vector<TableInfo>& Tables() {
    static const std::vector<TableInfo> tables = {
        ControlTableInfo(),
    };
    return tables;
}

}  // namespace

std::span<const TableInfo> AllTables() { return Tables(); }

const TableInfo* FindTable(std::string_view fileName) {
    for (const TableInfo& info : Tables()) {
        std::string_view name = info.fileName;
        if (name.size() == fileName.size() &&
            std::equal(name.begin(), name.end(), fileName.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) ==
                       std::toupper(static_cast<unsigned char>(b));
            }))
            return &info;
    }
    return nullptr;
}
