// SPCLHDR.DB ("Item Specials Header"): the header of each special - its
// description, when it starts and ends, and whether every customer may have
// it.
//
// Record: 48 bytes, texts upper case and blank-padded, times as 32-bit
// seconds (-1 no date); the field table is in CSpecialHdrDB.cpp.
// Key 0: special number (6), unique.
#ifndef TARVEL_TABLES_CSPECIALHDRDB_H
#define TARVEL_TABLES_CSPECIALHDRDB_H

#include <cstdint>

#include "store/TableRegistry.h"
#include "tables/CFixedRecordDB.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CSpecialHdr : public CObject {
  public:
    CString m_specialNumber;
    CString m_description;
    bool m_bAllCustomers = false;
    int64_t m_endTime = 0;    // seconds; -1 no date
    int64_t m_startTime = 0;  // seconds; -1 no date
};

class CSpecialHdrDB : public CFixedRecordDB {
  public:
    static constexpr int kRecordLength = 48;

    CSpecialHdrDB() : CFixedRecordDB(kRecordLength) {}

    CString GetFileName() override { return "SPCLHDR.DB"; }
    CString GetDisplayName() override { return "Item Specials Header"; }
    int Create(const char* path) override;
    int GetUpdateLineLength() override { return 58; }
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CSpecialHdr& record, int version);
    int GetExportLength() override { return kRecordLength; }
    // Writes the record in the update-line layout and a newline: 0, 2 when
    // the file cannot be written.
    int ExportRecord(const uint8_t* buffer, CFile* file) override;

    // The header of a special (number blank-padded to 6, any case). 0 fills
    // record; 4 none (record untouched); 22 wrong length; 3 table not open.
    int FindHeader(const char* specialNumber, CSpecialHdr& record);
    // Replaces the stored header with record's special number: 4 when there
    // is none. record's texts are upper-cased in place.
    int UpdateHeader(CSpecialHdr& record);
    // Adds record: 5 when its special number exists.
    int InsertHeader(CSpecialHdr& record);
    // Deletes the header of a special; 0 also when there is none.
    int DeleteHeader(const char* specialNumber);
};

// SPCLHDR.DB in the table registry.
const TableInfo& SpecialHdrTableInfo();

#endif
