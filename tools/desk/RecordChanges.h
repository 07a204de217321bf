// The records that differ between two data folders, table by table, and
// which order lines a changed record can reach.
#ifndef TARVEL_TOOLS_DESK_RECORDCHANGES_H
#define TARVEL_TOOLS_DESK_RECORDCHANGES_H

#include <map>
#include <string>
#include <vector>

#include "tools/desk/BookSelection.h"

namespace desk {

// Whom and what a record is about, as far as its members say: a member that
// is blank or absent does not narrow it. A record with none of them (a
// control entry, a rounding rule) can reach every line.
struct RecordScope {
    std::map<std::string, std::string>
        values;  // "customer", "chain", "group", "item", "unit",
                 // "productLine", "category", "priceCode", "matrixCode"
};

struct RecordChange {
    std::string table;    // "PCONT.DB"
    std::string kind;     // "added", "removed" or "changed"
    std::string name;     // the record by its keys: "BB-PATTY chain BURG item 300110 unit CS"
    std::string details;  // for "changed": the members that differ, "m_fixedPrice 38.5 -> 36"
    RecordScope scope;
};

// The facts of one order line that a record's scope is compared with.
struct LineScope {
    std::map<std::string, std::string> values;  // the keys of RecordScope
};

// Compares the table fileName of the folders before and after (absolute
// paths; the process's current folder is left as it was found) and appends
// a change for every record added, removed or changed. A record is taken to
// be the same one in both when its name (its key members) is the same. ""
// on success, else what could not be read. A table missing from one folder
// counts as empty there.
std::string DiffTable(const std::string& fileName, const std::string& before,
                      const std::string& after, std::vector<RecordChange>* changes);

// Whether the change can reach the line: every member of its scope equals
// the line's.
bool Reaches(const RecordChange& change, const LineScope& line);

// How well the change's scope fits: the number of members it names (a more
// specific record explains a line's change better).
size_t Specificity(const RecordChange& change);

}  // namespace desk

#endif
