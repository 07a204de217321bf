// SPCLCST.DB ("Specials Customer List"): who may have a special. Each entry
// names a customer, a chain or a customer group (one of the three filled in,
// the other two blank) and says whether that party is included.
//
// Record: 25 bytes, texts upper case and blank-padded; the field table is in
// CSpecialCustDB.cpp. Keys:
//   0  special number (6); duplicates
//   1  the list key: customer number (6), chain code (4), group code (8),
//      special number (6); unique
#ifndef TARVEL_TABLES_CSPECIALCUSTDB_H
#define TARVEL_TABLES_CSPECIALCUSTDB_H

#include "store/TableRegistry.h"
#include "tables/CFixedRecordDB.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CSpecialCust : public CObject {
  public:
    CString m_specialNumber;
    CString m_customerNumber;
    CString m_chainCode;
    CString m_groupCode;
    bool m_bInclude = false;
};

class CSpecialCustDB : public CFixedRecordDB {
  public:
    static constexpr int kRecordLength = 25;
    static constexpr int kListKey = 1;
    static constexpr int kListKeyLength = 24;

    CSpecialCustDB() : CFixedRecordDB(kRecordLength) {}

    CString GetFileName() override { return "SPCLCST.DB"; }
    CString GetDisplayName() override { return "Specials Customer List"; }
    int Create(const char* path) override;
    int GetUpdateLineLength() override { return 26; }
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CSpecialCust& record, int version);
    int GetExportLength() override { return kRecordLength; }
    // Writes the record in the update-line layout and a newline: 0, 2 when
    // the file cannot be written.
    int ExportRecord(const uint8_t* buffer, CFile* file) override;

    // The list key of a party and a special: each text blank-padded to its
    // width (6, 4, 8, 6) and cut to it; pass "" for the two parties not named.
    static CString MakeListKey(const char* customerNumber, const char* chainCode,
                               const char* groupCode, const char* specialNumber);
    // The entry with the 24-character list key (any case; a shorter text is
    // blank-padded). 0 fills record; 4 none (record untouched); 22 wrong
    // length; 3 table not open.
    int FindByListKey(const char* listKey, CSpecialCust& record);
    // Replaces the stored entry with record's list key: 4 when there is
    // none. record's texts are upper-cased in place.
    int UpdateEntry(CSpecialCust& record);
    // Adds record: 5 when its list key exists.
    int InsertEntry(CSpecialCust& record);
    // Deletes the entry with the list key; 0 also when there is none.
    int DeleteEntry(const char* listKey);
};

// SPCLCST.DB in the table registry.
const TableInfo& SpecialCustTableInfo();

#endif
