// ALLOW.DB ("Ceded Deal Amounts"): allowances, one amount per customer, item
// and unit. Reloaded whole by every update file.
//
// Record: 28 bytes, texts upper case and blank-padded; the field table is in
// CAllowanceDB.cpp. Keys as CCustomerItemTableDB.
#ifndef TARVEL_TABLES_CALLOWANCEDB_H
#define TARVEL_TABLES_CALLOWANCEDB_H

#include "store/TableRegistry.h"
#include "tables/CCustomerItemTableDB.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CAllowance : public CObject {
  public:
    CString m_customerNumber;
    CString m_itemNumber;
    CString m_unit;
    float m_amount = 0;
};

class CAllowanceDB : public CCustomerItemTableDB {
  public:
    static constexpr int kRecordLength = 28;

    CAllowanceDB() : CCustomerItemTableDB(kRecordLength) {}

    CString GetFileName() override { return "ALLOW.DB"; }
    CString GetDisplayName() override { return "Ceded Deal Amounts"; }
    int Create(const char* path) override { return CreateTable(path); }
    int GetUpdateLineLength() override { return 33; }
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CAllowance& record, int version);

    // The allowance of a customer, item and unit (texts blank-padded and
    // upper-cased). 0 fills record; 4 none (record untouched); 22 wrong
    // length; 3 table not open.
    int FindAllowance(const char* customerNumber, const char* itemNumber, const char* unit,
                      CAllowance& record);
    // Adds record: 5 when its customer, item and unit exist. Texts upper-cased in place.
    int InsertAllowance(CAllowance& record);
};

// ALLOW.DB in the table registry.
const TableInfo& AllowanceTableInfo();

#endif
