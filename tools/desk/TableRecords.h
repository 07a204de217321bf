// Reading a whole data file as decoded records: each record's members by
// name, as `tarvel dump` shows them. The desk reports read the masters and
// the rule tables this way to choose lines and to check rules.
#ifndef TARVEL_TOOLS_DESK_TABLERECORDS_H
#define TARVEL_TOOLS_DESK_TABLERECORDS_H

#include <functional>
#include <string>
#include <string_view>

#include "store/TableRegistry.h"

namespace desk {

// One stored record, decoded.
class RecordFields {
  public:
    explicit RecordFields(FieldList fields) : m_fields(std::move(fields)) {}
    // The member's value with trailing blanks removed; "" for an unknown member.
    std::string Text(std::string_view member) const;
    // The member's value as a number; 0 for an unknown member or text.
    double Number(std::string_view member) const;
    const FieldList& All() const { return m_fields; }

  private:
    FieldList m_fields;
};

// Calls visit with every record of the data folder's table fileName, in
// physical order. Returns 0 after the last record; the open's status when the
// table cannot be opened (12 for a name no table has); the status of a read
// that failed before the end.
int ForEachRecord(std::string_view fileName, const std::function<void(const RecordFields&)>& visit);
// The same for the open table, registered as info.
int ForEachRecord(CBtrieveDB& table, const TableInfo& info,
                  const std::function<void(const RecordFields&)>& visit);

// text upper-cased and without trailing blanks, as keys are compared.
std::string KeyText(std::string_view text);

}  // namespace desk

#endif
