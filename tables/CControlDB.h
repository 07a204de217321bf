// CONTROL.DB: the installation's settings as keyed values, one record per
// setting named group.point.item ("SLS_CONTROL.SEQ").
//
// Record (304 bytes, little-endian):
//   0  30  key, upper case, blank- or zero-padded
//   30  1  type letter: 'B' logical, 'I' integer, 'F' floating, other text
//   31  1  logical 'Y'/'N' (read in either case)
//   32  4  integer          36  4  reserved
//   40  8  floating         48 256 text, zero-padded, upper case
#ifndef TARVEL_TABLES_CCONTROLDB_H
#define TARVEL_TABLES_CCONTROLDB_H

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CControl : public CObject {
  public:
    CString m_strKey;
    char m_type = ' ';
    bool m_bValue = false;
    int32_t m_nValue = 0;
    double m_dValue = 0.0;
    CString m_strValue;
};

class CControlDB : public CBtrieveDB {
  public:
    static constexpr int kRecordLength = 304;
    static constexpr int kKeyLength = 30;

    CString GetFileName() override { return "CONTROL.DB"; }
    CString GetDisplayName() override { return "Control"; }
    int Create(const char* path) override;
    int GetUpdateLineLength() override { return 31; }
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that sets record: the key in 30
    // columns, the type letter, then by type B 'Y'/'N', I five digits and a
    // sign column, F ten characters with two decimals and a sign column, any
    // other type the text. The format has no versions; version is not used.
    static std::string FormatUpdateLine(CControl& record, int version);

    // Reads the setting named key (any case; blank-padded to 30). 0 fills
    // record; 4 no such setting; 3 table not open; 22 wrong record length.
    // record is left as it was on every nonzero status.
    int GetValue(CControl& record, const char* key);
    // Both writers upper-case record.m_strKey and record.m_strValue in place
    // and blank-pad the key to 30 characters, as GetValue searches it.
    // Changes the existing record of record.m_strKey: 4 when it is not there.
    int WriteRecord(CControl& record);
    // Inserts record: 5 when its key exists.
    int InsertRecord(CControl& record);
    // Deletes the setting; a missing setting is success (0).
    int DeleteByKey(const char* key);
};

// CONTROL.DB in the table registry.
const TableInfo& ControlTableInfo();

#endif
