// The steps that the table classes' update lines and export lines share:
// writing the update line of a record, storing the record of a record line
// (change it, or add it when it is missing), deleting by the key of a delete
// line, and writing a stored image as an export line. A step that fails
// adds the table's own message text to the run's messages.
#ifndef TARVEL_TABLES_UPDATELINESTEPS_H
#define TARVEL_TABLES_UPDATELINESTEPS_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/CFile.h"
#include "store/CBtrieveDB.h"
#include "store/FieldLayout.h"
#include "tables/LayoutRules.h"

namespace tables {

// The length (newline included) of Table's update lines of format version
// `version`, as GetUpdateLineLength() gives it during a run of that version.
template <class Table>
int UpdateLineLength(int version) {
    struct AtVersion : Table {
        explicit AtVersion(int v) { this->m_version = v; }
    };
    return AtVersion(version).GetUpdateLineLength();
}

// The update line (its newline included) that adds or changes record in an
// update file of format version `version` of Table: the columns of fields
// that the version carries, blanks elsewhere. The inverse of store::Parse.
template <class Table, class R>
std::string UpdateLine(std::span<const store::LineField<R>> fields, R& record, int version) {
    size_t columns = static_cast<size_t>(UpdateLineLength<Table>(version)) - 1;
    return store::Emit<R>(fields, record, version, columns) + '\n';
}

// Changes the stored record that record stands for (update), or adds it
// (insert) when update finds none (4). Returns the status of the last call.
template <class Table, class R>
int ChangeOrAdd(Table& table, int (Table::*update)(R&), int (Table::*insert)(R&), R& record) {
    int rc = (table.*update)(record);
    if (rc == recman::kKeyNotFound) rc = (table.*insert)(record);
    return rc;
}

// ChangeOrAdd, and on failure the message `failure` (a format taking the
// status, such as "Error %d Writing to Database") in table's messages.
template <class Table, class R>
int StoreRecord(Table& table, int (Table::*update)(R&), int (Table::*insert)(R&), R& record,
                const char* failure) {
    int rc = ChangeOrAdd(table, update, insert, record);
    if (rc != 0) table.AddMessageF(failure, rc);
    return rc;
}

// Deletes with erase(key) by the key text of a delete line; on failure the
// message `failure` (a format taking the status and the key text, such as
// "Error %d Deleting Chain %s") in table's messages. Returns the status.
template <class Table>
int DeleteByKey(Table& table, int (Table::*erase)(const char*), std::string_view key,
                const char* failure) {
    std::string text(key);
    int rc = (table.*erase)(text.c_str());
    if (rc != 0) table.AddMessageF(failure, rc, text.c_str());
    return rc;
}

// Writes the stored image as its export line and a newline to file: 0, or 2
// (I/O error) when the file cannot be written.
template <class R>
int ExportImage(std::span<const store::ImageField<R>> image,
                std::span<const store::ExportField<R>> line, const uint8_t* buffer, CFile* file) {
    R record;
    store::Decode<R>(image, buffer, record);
    return WriteExportLine<R>(line, record, file);
}

}  // namespace tables

#endif
