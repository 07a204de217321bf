// CATEGORY.DB: the item categories (48 bytes, fixed length; key 0 the
// category code, bytes 0-4, unique). A category's last-margin flag can
// forbid last-margin pricing of its items.
//
// Record: 0 code (5), 5 three-character code (3), 8 description (30), 38
// two-character code (2), 40 number (32-bit), 44 last-margin flag ('N'
// forbids; any other byte, as in records written before the flag was kept,
// allows), 45-47 reserved. Texts are upper case (but the description) and
// blank-padded.
#ifndef TARVEL_TABLES_CCATEGORYDB_H
#define TARVEL_TABLES_CCATEGORYDB_H

#include <cstdint>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CCategory : public CObject {
  public:
    CString m_categoryCode;  // upper case
    CString m_description;
    CString m_code3;           // upper case
    CString m_code2;           // upper case
    bool m_lastMargin = true;  // last-margin pricing allowed
    int32_t m_number = 0;
};

class CCategoryDB : public CBtrieveDB {
  public:
    static constexpr int kRecordLength = 48;
    static constexpr int kCodeLength = 5;

    CString GetFileName() override { return "CATEGORY.DB"; }
    CString GetDisplayName() override { return "Category"; }
    int Create(const char* path) override;
    // 52 for update files of versions below 777, 53 from 777 on (the
    // last-margin flag at column 51).
    int GetUpdateLineLength() override;
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes category in
    // an update file of format version `version` (the last-margin flag from 777 on).
    static std::string FormatUpdateLine(CCategory& record, int version);

    // Reads the category (5 characters, blank-padded, upper-cased). 0 fills
    // category; 4 no such category; 3 file not open; 22 a stored record not
    // 48 bytes long. category is unchanged on every nonzero status.
    int GetCategory(const char* categoryCode, CCategory& category);
    // Rewrites the stored record of category.m_categoryCode: 4 when there is none.
    int UpdateCategory(CCategory& category);
    // Adds the category: 5 when it exists.
    int InsertCategory(CCategory& category);
    // Deletes the category; a missing one is success (0).
    int DeleteCategory(const char* categoryCode);

  private:
    int WriteCategory(CCategory& category, bool insert);
};

// CATEGORY.DB in the table registry.
const TableInfo& CategoryTableInfo();

#endif
