// PCONT.DB ("Price Contracts"): how an item unit is priced for a customer, a
// customer group within a chain, or a whole chain, between a start and an
// end date. The record class CPriceContract is shared with hosts
// (tarvel/Records.h).
//
// Record: 88 bytes, texts upper case and blank-padded, dates as 32-bit
// seconds (-1 no date); the field table is in CPriceContractDB.cpp. Keys:
//   0  contract number (15), unique
//   1  customer number (6), item code (12), unit (3); duplicates
//   2  chain code (4), item code, unit; duplicates
//   3  customer group code (8), chain code, item code, unit; duplicates
// A customer contract has a customer number; a group contract a group code
// and its chain code; a chain contract only a chain code.
#ifndef TARVEL_TABLES_CPRICECONTRACTDB_H
#define TARVEL_TABLES_CPRICECONTRACTDB_H

#include <cstdint>

#include "store/TableRegistry.h"
#include "tables/CContractTableDB.h"
#include "tarvel/Records.h"

class CPriceContractDB : public CContractTableDB {
  public:
    static constexpr int kRecordLength = 88;
    static constexpr int kGroupKey = 3;

    CPriceContractDB() : CContractTableDB(kRecordLength) {}

    CString GetFileName() override { return "PCONT.DB"; }
    CString GetDisplayName() override { return "Price Contracts"; }
    int Create(const char* path) override;
    // 158 before format version 515, 162 from 515 on (four-character price code).
    int GetUpdateLineLength() override;
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CPriceContract& record, int version);
    int GetExportLength() override { return kRecordLength; }
    // Writes the record as a 117-character text line and a newline: 0, 2
    // when the file cannot be written.
    int ExportRecord(const uint8_t* buffer, CFile* file) override;

    // The contract that prices an item unit for a customer now. Texts may be
    // short or lower case; they are blank-padded and upper-cased. Tried in
    // turn, each by the first contract with the key only:
    //   1. the customer's contract (key 1), when customerNumber is not blank;
    //   2. the contract of the customer group within the chain (key 3), when
    //      groupCode is not blank;
    //   3. the chain's contract (key 3 with a blank group), when chainCode is
    //      not blank.
    // At levels 2 and 3 contracts that name a customer are passed over.
    // A contract applies when StartDate() <= now <= EndDate(); one that does
    // not (expired, not yet started) sends the search on to the next level.
    // 0 fills record with the contract found. Otherwise the status of the
    // last level tried: 4 no contract applies, 22 a record of the wrong
    // length, 3 table not open; record is then left as it was.
    int FindContract(const char* chainCode, const char* groupCode, const char* customerNumber,
                     const char* itemCode, const char* unit, CPriceContract& record);

    // Replaces the stored contract with record's contract number: 4 when
    // there is none. record's texts are upper-cased in place.
    int UpdateContract(CPriceContract& record);
    // Adds record: 5 when its contract number exists. Texts upper-cased in place.
    int InsertContract(CPriceContract& record);
    // Deletes the contract with that number; 0 also when there is none.
    int DeleteContract(const char* contractNumber);

  private:
    // One level of FindContract: reads the first contract with m_key on
    // keyNumber (1 or 3) and tests that it applies at now.
    int FindValid(int keyNumber, int64_t now, CPriceContract& record);
};

// PCONT.DB in the table registry.
const TableInfo& PriceContractTableInfo();

#endif
