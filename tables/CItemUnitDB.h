// ITEMUNIT.DB: one record per unit of measure in which an item is sold,
// with the costs prices are built from, the ten market-level prices, the
// weight and the rounding code. The record class is the host-shared
// CItemUnit (tarvel/Records.h). Layouts are tables in CItemUnitDB.cpp.
//
// Record: 356 bytes. Keys: 0 item number and key character (13, duplicates);
// 1 item number (12, duplicates); 2 item number and unit (15, unique).
// Texts are stored blank-padded, so that short texts written through this
// class and the full-width texts of update lines and request blocks make the
// same key.
#ifndef TARVEL_TABLES_CITEMUNITDB_H
#define TARVEL_TABLES_CITEMUNITDB_H

#include <cstdint>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/Records.h"

class CItemUnitDB : public CBtrieveDB {
  public:
    static constexpr int kRecordLength = 356;

    CString GetFileName() override { return "ITEMUNIT.DB"; }
    CString GetDisplayName() override { return "Item Unit"; }
    int Create(const char* path) override;
    int GetExportLength() override { return 0; }
    // By version: below 770: 452; 770-776: 463; 777-1023: 504; 1024: 524;
    // 1025 and later: 544 (the newline included).
    int GetUpdateLineLength() override;
    // One line: 15 characters of item number and unit and a newline delete
    // the unit; a full line adds or changes it, and when its keep-history
    // flag is not 'Y' switches off the item history records of that item
    // and unit.
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CItemUnit& record, int version);

    // Texts given to these operations are matched without regard to case or
    // padding: cut to their widths, upper-cased and blank-padded.

    // Reads the unit of itemNumber (12) and unit (3). 0 fills itemUnit; 4 no
    // such unit; 3 table not open; 22 a record that is not 356 bytes long.
    // itemUnit is unchanged on every nonzero status.
    int GetItemUnit(CItemUnit& itemUnit, const char* itemNumber, const char* unit);
    // Changes the stored unit of itemUnit.m_itemNumber and m_unit: the values
    // are laid over the stored record, so bytes no field covers keep theirs.
    // Upper-cases the item number, unit, unit key and matrix code of itemUnit
    // in place. 4 when there is no such unit (nothing written); 22 when the
    // stored record is not 356 bytes long.
    int UpdateItemUnit(CItemUnit& itemUnit);
    // Inserts itemUnit (upper-casing as UpdateItemUnit); 5 when the item
    // number and unit exist.
    int InsertItemUnit(CItemUnit& itemUnit);
    // Deletes the first unit whose key keyNumber equals key: key 0 takes 13
    // characters, 1 takes 12, 2 takes 15 (item number, then unit). A missing
    // unit is success (0); 6 for another key number.
    int DeleteItemUnit(const char* key, int keyNumber);
};

// ITEMUNIT.DB in the table registry.
const TableInfo& ItemUnitTableInfo();

#endif
