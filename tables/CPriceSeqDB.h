// PRICESEQ.DB: pricing sequences that replace the system's default price
// sequence for one customer or for every customer of a chain (108 bytes,
// fixed length).
//
// A record holds, for each pricing method, its step number in the sequence
// (from 1; -1 or any value that is not a step number switches the method
// off), the number of steps, and the name of a custom program. A customer's
// own record has a blank chain code; a chain's record a blank customer
// number. Keys: 0 chain code (bytes 0-3), 1 customer number (4-9), both with
// duplicates; 2 chain code and customer number (0-9), unique, through which
// every read and write goes. Both codes are stored blank-padded.
#ifndef TARVEL_TABLES_CPRICESEQDB_H
#define TARVEL_TABLES_CPRICESEQDB_H

#include <cstdint>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CPriceSeq : public CObject {
  public:
    CString m_customerNumber;  // upper case; blank for a chain's record
    CString m_chainCode;       // upper case; blank for a customer's own record
    CString m_description;
    CString m_customProgram;  // upper case, without trailing blanks
    int32_t m_costPlus = 0;   // positions of the methods in the sequence
    int32_t m_lastMargin = 0;
    int32_t m_marketCost = 0;
    int32_t m_matrix = 0;
    int32_t m_priceContract = 0;
    int32_t m_purchaseContract = 0;
    int32_t m_steps = 0;  // number of steps of the sequence
    int32_t m_specialPrice = 0;
    int32_t m_custom = 0;
};

class CPriceSeqDB : public CBtrieveDB {
  public:
    static constexpr int kRecordLength = 108;
    static constexpr int kKeyLength = 10;  // key 2: chain code (4), customer number (6)

    CString GetFileName() override { return "PRICESEQ.DB"; }
    CString GetDisplayName() override { return "Customer Pricing Sequence"; }
    int Create(const char* path) override;
    int GetUpdateLineLength() override { return 125; }
    // Applies one line. A record line whose column 124 is not a line feed is
    // reported ("Invalid Record Format at offset %ld") and dropped, and the
    // run goes on with the next line: the one after the line feed that ends
    // the malformed line.
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CPriceSeq& record, int version);

    // The sequence that applies to a customer: the customer's own record
    // (blank chain code, customerNumber) first, else, when chainCode is not
    // blank, the chain's record (chainCode, blank customer number). Texts are
    // blank-padded and upper-cased. 0 fills seq; otherwise the status of the
    // last read (4 none applies; 3 file not open; 22 a record not 108 bytes
    // long) and seq is unchanged.
    int LookupSequence(const char* chainCode, const char* customerNumber, CPriceSeq& seq);
    // Reads the record whose key 2 is exactly chainCode and customerNumber.
    // Statuses as LookupSequence.
    int GetPriceSeq(const char* chainCode, const char* customerNumber, CPriceSeq& seq);
    // Rewrites the stored record of seq's chain code and customer number: 4
    // when there is none. Upper-cases the codes and the program name in seq
    // and drops the name's trailing blanks.
    int UpdatePriceSeq(CPriceSeq& seq);
    // Adds the record: 5 when its key 2 exists.
    int InsertPriceSeq(CPriceSeq& seq);
    // Deletes the record whose key 2 is keyText (chain code and customer
    // number, 10 characters); a missing record is success (0).
    int DeletePriceSeq(const char* keyText);

  private:
    void PutKey(const char* chainCode, const char* customerNumber);
    int ReadSequence(CPriceSeq& seq);
    int WriteSequence(CPriceSeq& seq, bool insert);
};

// PRICESEQ.DB in the table registry.
const TableInfo& PriceSeqTableInfo();

#endif
