// VELOCITY.DB: item history, one record per customer, item and unit with what
// the customer has bought (dates, amounts, counts, the last pricing method).
// Records come from item history update files: a line for a new record is
// completed from the item, a line for a stored one keeps the stored item
// details and may retire the customer's price quote. Item unit updates switch
// records off. Layouts are tables in CVelocityDB.cpp.
//
// Record: 160 bytes. Keys: 0 customer, category, item+unit; 1 customer, item,
// unit (unique); 2 item; 3 customer, group, item+unit; 4 customer, group,
// category, item+unit; 5 customer, date (day, month, year of m_date1 in local
// time), category, item+unit. Texts are stored blank-padded.
#ifndef TARVEL_TABLES_CVELOCITYDB_H
#define TARVEL_TABLES_CVELOCITYDB_H

#include <cstdint>
#include <memory>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CVelocity : public CObject {
  public:
    CString m_customerNumber, m_categoryCode, m_groupCode, m_itemNumber, m_unit, m_description,
        m_histCode4, m_histMethod, m_histText9;
    int64_t m_date1 = 0;  // seconds since 1970; -1 no date
    int64_t m_date2 = 0;
    int32_t m_unitIndex = 0;  // position of m_unit among the item's unit codes
    char m_histByte = ' ';
    float m_histAmount[5] = {};  // [4]: the customer's quote value as last stored
    bool m_histFlag1 = false;
    int32_t m_histCount[6] = {};
    int32_t m_histCountA = 0, m_histCountB = 0;
    bool m_historyFlag = false;  // false: switched off
    int32_t m_histCountC = 0;
};

class CItemDB;

class CVelocityDB : public CBtrieveDB {
  public:
    CVelocityDB();
    ~CVelocityDB() override;

    static constexpr int kRecordLength = 160;

    CString GetFileName() override { return "VELOCITY.DB"; }
    CString GetDisplayName() override { return "Item History"; }
    int Create(const char* path) override;
    int GetExportLength() override { return kRecordLength; }
    // By version: below 521: 126; 521-772: 136; 773-1025: 158; 1026 and
    // later: 164 (the newline included).
    int GetUpdateLineLength() override;
    // As the base class; on success it also keeps the control setting
    // "CALL_REMOTE.EDIT_QUOTE" (off when CONTROL.DB or the setting is missing),
    // which spares customer quotes from MergeHistory's retirement.
    bool OpenUpdateFile(const char* fileName, uint32_t startOffset, int version,
                        bool rebuild) override;
    // One line: customer, item, unit, one more character and a newline switch
    // the record off; a full line merges into the stored record or adds one.
    // A malformed line costs only itself: the run goes on after its newline.
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CVelocity& record, int version);
    // Writes the record as one text line (customer, item, m_date1, m_histText9,
    // m_histAmount[0], m_histMethod, m_histAmount[1], m_histCount[0..2], unit):
    // 0, or 2 when the file cannot be written.
    int ExportRecord(const uint8_t* buffer, CFile* file) override;

    // Texts given to these operations are matched without regard to case or
    // padding: cut to their widths (customer 6, item 12, unit 3), upper-cased
    // and blank-padded.

    // Reads the record of customer, item and unit. 0 fills record; 4 none;
    // 3 table not open; 22 a record that is not 160 bytes long.
    int GetHistory(const char* customer, const char* item, const char* unit, CVelocity& record);
    // The record of customer, item and unit: deleted with deleteRecord, else
    // switched off (m_historyFlag 'N'). 4 when there is none.
    int MarkHistory(const char* customer, const char* item, const char* unit, bool deleteRecord);
    // Switches off every record of item whose unit is unit (other units and
    // items untouched). No records, or no history file (4, 9, 12), is success;
    // a failing update stops the walk and is returned.
    int MarkUnitHistory(const char* item, const char* unit);
    // Writes record over the stored record of its customer, item and unit,
    // which keeps its description, category, group and unit position. When
    // the new m_histAmount[0] differs from the stored one, or m_histMethod
    // begins "PC", "FM" or "BT", the customer's quote for the item and unit
    // is deleted (unless "CALL_REMOTE.EDIT_QUOTE" is set) and m_histAmount[4]
    // and m_histCode4 become 0 and blanks; otherwise they keep the stored
    // values. record receives the values written. 4 when there is no stored
    // record (nothing written).
    int MergeHistory(CVelocity& record);
    // Inserts record; 5 when its customer, item and unit exist.
    int InsertHistory(CVelocity& record);

  protected:
    bool m_editQuote = false;  // "CALL_REMOTE.EDIT_QUOTE" of the update run

  private:
    // ITEM.DB for the lines that complete new records from their item: opened
    // at the first such line and kept for the rest of the run.
    std::unique_ptr<CItemDB> m_items;

    void PutHistoryKey(const char* customer, const char* item, const char* unit);
    // Completes a new record from its item and inserts it: 0 without writing
    // when the item is missing or m_unit is none of its units.
    int AddFromItem(CVelocity& record);
    // After a malformed line of lineBytes bytes: reports it and goes on after
    // the line's newline (or ends the run).
    void Resynchronise(unsigned lineBytes);
};

// VELOCITY.DB in the table registry.
const TableInfo& VelocityTableInfo();

#endif
