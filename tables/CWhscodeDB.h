// WHSCODE.DB: the product lines (33 bytes, fixed length; key 0 the product
// line code, bytes 0-1, unique). A product line's last-margin flag allows or
// forbids last-margin pricing of its items.
#ifndef TARVEL_TABLES_CWHSCODEDB_H
#define TARVEL_TABLES_CWHSCODEDB_H

#include <cstdint>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CWhscode : public CObject {
  public:
    CString m_productLine;  // upper case
    CString m_description;
    bool m_lastMargin = true;  // last-margin pricing allowed
};

class CWhscodeDB : public CBtrieveDB {
  public:
    static constexpr int kRecordLength = 33;
    static constexpr int kCodeLength = 2;

    CString GetFileName() override { return "WHSCODE.DB"; }
    CString GetDisplayName() override { return "Product Line"; }
    int Create(const char* path) override;
    int GetUpdateLineLength() override { return 34; }
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes line in an
    // update file of format version `version`, its last-margin flag included.
    static std::string FormatUpdateLine(CWhscode& record, int version);

    // Reads the product line (2 characters, blank-padded, upper-cased). 0
    // fills line; 4 no such product line; 3 file not open; 22 a stored
    // record not 33 bytes long. line is unchanged on every nonzero status.
    int GetWhscode(const char* productLine, CWhscode& line);
    // Rewrites the stored record of line.m_productLine: 4 when there is none.
    int UpdateWhscode(CWhscode& line);
    // Adds the product line: 5 when it exists.
    int InsertWhscode(CWhscode& line);
    // Deletes the product line; a missing one is success (0).
    int DeleteWhscode(const char* productLine);

  private:
    int WriteWhscode(CWhscode& line, bool insert);
};

// WHSCODE.DB in the table registry.
const TableInfo& WhscodeTableInfo();

#endif
