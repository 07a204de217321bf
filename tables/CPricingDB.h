// PRICING.DB: the pricing matrix (116 bytes, fixed length; key 0 the matrix
// code, bytes 0-12, unique). One record per matrix code (an item unit names
// its matrix code), each with twenty columns of a value and a method letter,
// and one cost letter for the whole record. Method letters: C the value is
// an amount added to the cost, M a margin percentage on the price, any other
// letter a markup percentage on the cost.
#ifndef TARVEL_TABLES_CPRICINGDB_H
#define TARVEL_TABLES_CPRICINGDB_H

#include <cstdint>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CPricing : public CObject {
  public:
    static constexpr int kColumns = 20;

    CPricing();

    CString m_matrixCode;  // upper case, blank-padded to 13 when written
    // Column k (1 to 20) is entry k-1.
    float m_value[kColumns];
    char m_methodLetter[kColumns];  // 'M' when new
    char m_costLetter = 'S';        // O, A, I or S
};

class CPricingDB : public CBtrieveDB {
  public:
    static constexpr int kRecordLength = 116;
    static constexpr int kCodeLength = 13;

    CString GetFileName() override { return "PRICING.DB"; }
    CString GetDisplayName() override { return "Pricing"; }
    int Create(const char* path) override;
    int GetUpdateLineLength() override { return 376; }
    // Applies one line; a record line updates the record and, when the
    // update fails for any reason, inserts it.
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CPricing& record, int version);

    // Reads the matrix record of matrixCode (blank-padded and cut to 13,
    // upper-cased). 0 fills pricing; 4 no such code; 3 file not open; 22 a
    // stored record not 116 bytes long. pricing is unchanged on every
    // nonzero status.
    int GetPricing(const char* matrixCode, CPricing& pricing);
    // Rewrites the stored record of pricing.m_matrixCode (upper-cased,
    // padded and cut to 13 in pricing first): 4 when there is none.
    int UpdatePricing(CPricing& pricing);
    // Adds the record (its code normalised as for UpdatePricing): 5 when the
    // code exists.
    int InsertPricing(CPricing& pricing);
    // Deletes the record of matrixCode; a missing record is success (0).
    int DeletePricing(const char* matrixCode);

  private:
    int WritePricing(CPricing& pricing, bool insert);
};

// PRICING.DB in the table registry.
const TableInfo& PricingTableInfo();

#endif
