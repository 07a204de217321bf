// PRCHCONT.DB ("Bill & Hold Contracts"): purchase contracts, a quantity of an
// item unit that a customer or a chain has bought ahead at a fixed price.
//
// Record: 40 bytes, texts upper case and blank-padded; the field table is in
// CPurchContractDB.cpp. Keys:
//   0  contract number (5), unique
//   1  customer number (6), item code (12), unit (3); duplicates
//   2  chain code (4), item code, unit; duplicates
#ifndef TARVEL_TABLES_CPURCHCONTRACTDB_H
#define TARVEL_TABLES_CPURCHCONTRACTDB_H

#include "store/TableRegistry.h"
#include "tables/CContractTableDB.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CPurchContract : public CObject {
  public:
    CString m_contractNumber;
    CString m_customerNumber;
    CString m_chainCode;
    CString m_itemCode;
    CString m_unit;
    float m_remainingQuantity = 0;
    float m_contractPrice = 0;
};

class CPurchContractDB : public CContractTableDB {
  public:
    static constexpr int kRecordLength = 40;

    CPurchContractDB() : CContractTableDB(kRecordLength) {}

    CString GetFileName() override { return "PRCHCONT.DB"; }
    CString GetDisplayName() override { return "Bill & Hold Contracts"; }
    int Create(const char* path) override;
    int GetUpdateLineLength() override { return 53; }
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CPurchContract& record, int version);

    // The purchase contract of an item unit for a customer, else for its
    // chain. Texts may be short or lower case; they are blank-padded and
    // upper-cased. The customer's contract (key 1) is tried when
    // customerNumber is not blank, then the chain's (key 2) when chainCode is
    // not blank (passing over contracts that name a customer); the first
    // contract with the key is taken, whatever quantity remains on it.
    // 0 fills record. Otherwise the status of the last level tried: 4 none,
    // 22 a record of the wrong length, 3 table not open; record is then left
    // as it was.
    int FindContract(const char* chainCode, const char* customerNumber, const char* itemCode,
                     const char* unit, CPurchContract& record);

    // Replaces the stored contract with record's contract number: 4 when
    // there is none. record's texts are upper-cased in place.
    int UpdateContract(CPurchContract& record);
    // Adds record: 5 when its contract number exists. Texts upper-cased in place.
    int InsertContract(CPurchContract& record);
};

// PRCHCONT.DB in the table registry.
const TableInfo& PurchContractTableInfo();

#endif
