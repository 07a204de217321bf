// PRICECD.DB: the price codes that customers carry (40 bytes, fixed length;
// key 0 the code, bytes 0-3, unique). A code names the column of the pricing
// matrix (PRICING.DB) that applies to its customers and which of the item
// unit's price levels is their market price.
#ifndef TARVEL_TABLES_CPRICECODEDB_H
#define TARVEL_TABLES_CPRICECODEDB_H

#include <cstdint>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CPriceCode : public CObject {
  public:
    CString m_priceCode;  // upper case
    CString m_description;
    // Column of the pricing matrix, 1 to 20, and market level, 1 to 10 (the
    // item unit's price level plus 1). Stored as read: a caller treats a
    // value outside its range as no column or no level.
    int32_t m_matrixColumn = 1;
    int32_t m_marketLevel = 0;
};

class CPriceCodeDB : public CBtrieveDB {
  public:
    static constexpr int kRecordLength = 40;
    static constexpr int kCodeLength = 4;

    CString GetFileName() override { return "PRICECD.DB"; }
    CString GetDisplayName() override { return "Price Code"; }
    int Create(const char* path) override;
    int GetUpdateLineLength() override { return 42; }
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CPriceCode& record, int version);

    // Reads the price code (its first 4 characters, blank-padded and
    // upper-cased). 0 fills code; 4 no such code; 3 file not open; 22 a
    // stored record not 40 bytes long. code is unchanged on every nonzero
    // status.
    int GetPriceCode(const char* priceCode, CPriceCode& code);
    // The first / next code in code order; statuses as GetPriceCode, 9 after
    // the last.
    int GetFirstPriceCode(CPriceCode& code);
    int GetNextPriceCode(CPriceCode& code);
    // Rewrites the stored record of code.m_priceCode (upper-cased in code
    // first): 4 when there is none.
    int UpdatePriceCode(CPriceCode& code);
    // Adds the code: 5 when it exists.
    int InsertPriceCode(CPriceCode& code);
    // Deletes the code; a missing code is success (0).
    int DeletePriceCode(const char* priceCode);

  private:
    int ReadCode(int operation, CPriceCode& code);
    int WriteCode(CPriceCode& code, bool insert);
};

// PRICECD.DB in the table registry.
const TableInfo& PriceCodeTableInfo();

#endif
