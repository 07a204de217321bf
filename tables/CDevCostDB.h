// DEVCOST.DB ("Deviated Cost"): for a customer, item and unit, the I, O and
// S costs that replace the item unit's own, and optionally three deviated
// amounts. Reloaded whole by every update file.
//
// Record: 52 bytes, texts upper case and blank-padded; the field table is in
// CDevCostDB.cpp. Keys as CCustomerItemTableDB.
#ifndef TARVEL_TABLES_CDEVCOSTDB_H
#define TARVEL_TABLES_CDEVCOSTDB_H

#include "store/TableRegistry.h"
#include "tables/CCustomerItemTableDB.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CDevCost : public CObject {
  public:
    CString m_customerNumber;
    CString m_itemNumber;
    CString m_unit;
    bool m_bAmounts = false;  // the record carries the three deviated amounts
    float m_costI = 0;
    float m_costO = 0;
    float m_costS = 0;
    float m_amount[3] = {};
};

class CDevCostDB : public CCustomerItemTableDB {
  public:
    static constexpr int kRecordLength = 52;

    CDevCostDB() : CCustomerItemTableDB(kRecordLength) {}

    CString GetFileName() override { return "DEVCOST.DB"; }
    CString GetDisplayName() override { return "Deviated Cost"; }
    int Create(const char* path) override { return CreateTable(path); }
    // 55 before format version 1026; 88 from 1026 on (the three amounts).
    int GetUpdateLineLength() override { return m_version < 1026 ? 55 : 88; }
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CDevCost& record, int version);

    // The deviated costs of a customer, item and unit (texts blank-padded
    // and upper-cased). 0 fills record; 4 none (record untouched); 22 wrong
    // length; 3 table not open.
    int FindDevCost(const char* customerNumber, const char* itemNumber, const char* unit,
                    CDevCost& record);
    // Adds record: 5 when its customer, item and unit exist. Texts upper-cased in place.
    int InsertDevCost(CDevCost& record);
};

// DEVCOST.DB in the table registry.
const TableInfo& DevCostTableInfo();

#endif
