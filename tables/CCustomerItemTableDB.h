// CCustomerItemTableDB: what the deviated cost and allowance tables share.
// Both hold at most one record per customer, item and unit:
//   key 0  customer number (6); duplicates
//   key 1  customer number (6), item number (12), unit (3); unique
// and both are reloaded whole by every update file, whose lines are all
// record lines (there are no delete lines).
#ifndef TARVEL_TABLES_CCUSTOMERITEMTABLEDB_H
#define TARVEL_TABLES_CCUSTOMERITEMTABLEDB_H

#include <functional>
#include <string_view>

#include "tables/CFixedRecordDB.h"

class CCustomerItemTableDB : public CFixedRecordDB {
  public:
    static constexpr int kCustomerItemKey = 1;

    // Opens the update file as every table does and then replaces the table
    // by an empty one, whether or not rebuild is asked for (m_rebuild keeps
    // the value given; when it is clear, the table is emptied here). FALSE,
    // with the table untouched, when the update file cannot be used (cannot
    // be opened, nothing from startOffset on); FALSE also when the empty
    // table cannot be created (the old table stays whole then).
    bool OpenUpdateFile(const char* fileName, uint32_t startOffset, int version,
                        bool rebuild) override;

  protected:
    using CFixedRecordDB::CFixedRecordDB;

    // Creates the file at path (this table's record length, the two keys)
    // and opens it.
    int CreateTable(const char* path);
    // Reads the record of a customer, item and unit (each blank-padded to 6,
    // 12 and 3 and upper-cased) into image: 0, 4 none, 22 wrong length, 3
    // table not open.
    int ReadCustomerItem(const char* customerNumber, const char* itemNumber, const char* unit,
                         uint8_t* image);
    // Reads the rest of one record line (GetUpdateLineLength() long with its
    // newline) and hands it to onLine without its newline; a line without its
    // newline in place ends the run with "Invalid Record Format at offset %ld".
    void ProcessRecordLine(char firstChar, const std::function<void(std::string_view)>& onLine);
};

#endif
