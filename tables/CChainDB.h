// CHAIN.DB: one record per chain of customers (244 bytes, fixed length; key
// 0 the chain code, bytes 0-3, unique). A customer names its chain in
// CCustomer::m_chainCode. When a customer has no cost-plus markup of its own
// the pricing engine takes the chain's (m_markupOn with m_markupValue,
// m_markupAddOn, m_zeroPrice, m_markupMethod, m_markupCost), and a blank
// customer pricing character is taken from m_chainCharH.
//
// A chain exports as one text line in exactly the columns of its update
// line, so that an exported chain loads back unchanged.
#ifndef TARVEL_TABLES_CCHAINDB_H
#define TARVEL_TABLES_CCHAINDB_H

#include <cstdint>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CChain : public CObject {
  public:
    CString m_chainCode;  // upper case
    CString m_chainText14;
    CString m_chainName;
    CString m_chainCode2;
    CString m_chainText25;
    CString m_chainAddress[3];
    CString m_chainCity;
    CString m_chainLineText[3];  // carried by the update line only; empty when read
    CString m_chainCode2b;
    CString m_chainLineText10;  // carried by the update line only; empty when read
    float m_markupValue = 0;
    char m_markupMethod = ' ';  // method letter: C amount, M margin, other markup %
    char m_markupCost = ' ';    // cost letter
    float m_markupAddOn = 0;
    bool m_markupOn = false;
    bool m_zeroPrice = false;
    char m_chainCharH = ' ';
    bool m_chainFlagD = false;
    CString m_chainText14b;
};

class CChainDB : public CBtrieveDB {
  public:
    static constexpr int kRecordLength = 244;
    static constexpr int kCodeLength = 4;

    CString GetFileName() override { return "CHAIN.DB"; }
    CString GetDisplayName() override { return "Chain"; }
    int Create(const char* path) override;
    int GetExportLength() override { return kRecordLength; }
    // 254 for every version.
    int GetUpdateLineLength() override { return 254; }
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CChain& record, int version);
    // Writes the chain as one update line (253 columns) and a line feed.
    int ExportRecord(const uint8_t* buffer, CFile* file) override;

    // Reads the chain of chainCode (blank-padded to 4, upper-cased). 0 fills
    // chain; 4 no such chain; 3 file not open; 22 a stored record not 244
    // bytes long. chain is unchanged on every nonzero status.
    int GetChain(CChain& chain, const char* chainCode);
    // GetChain filling only the chain's code and markup group (m_markupOn,
    // m_markupValue, m_markupAddOn, m_markupCost, m_markupMethod,
    // m_zeroPrice); the others are left as they were. Statuses as GetChain.
    int GetMarkupTerms(CChain& chain, const char* chainCode);
    // Rewrites the stored chain of chain.m_chainCode; bytes the record does
    // not cover (160-198, 201-211, 218-219, 242-243) keep their stored
    // values. 4 when there is no such chain.
    int UpdateChain(CChain& chain);
    // Adds the chain: 5 when the code exists.
    int InsertChain(CChain& chain);
    // Deletes the chain; a missing chain is success (0).
    int DeleteChain(const char* chainCode);

  private:
    int WriteChain(CChain& chain, bool insert);
};

// CHAIN.DB in the table registry.
const TableInfo& ChainTableInfo();

#endif
