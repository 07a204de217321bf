// CUST.DB: one record per customer (504 bytes, fixed length).
//
// Keys (all strings): 0 customer number (bytes 2-7, unique); 1 name (8-32);
// 2 chain code (33-36); 3 customer group (37-44); 4 chain code and group
// (33-44). Keys 1-4 allow duplicates.
//
// The pricing engine reads a customer by number for its chain, customer
// group, price code, flag-source letter and its own cost-plus markup
// (m_markupOn with m_markupValue, m_markupAddOn, m_zeroPrice,
// m_markupMethod, m_markupCost). Update files add, change and delete
// customers; a refreshing update empties the file except for the customers
// marked m_keepOnRefresh. A customer exports as one text line laid out
// exactly as a customer update line, so an export loads back.
#ifndef TARVEL_TABLES_CCUSTOMERDB_H
#define TARVEL_TABLES_CCUSTOMERDB_H

#include <cstdint>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CCustomer : public CObject {
  public:
    // Copies every member; returns this object.
    virtual CCustomer& CopyFrom(const CCustomer& other);

    CString m_custPrefix;
    CString m_customerNumber;  // upper case
    CString m_custName;
    CString m_chainCode;      // upper case; key of CHAIN.DB; blank for none
    CString m_customerGroup;  // upper case; blank for none
    CString m_address[3];
    CString m_city;
    CString m_state;
    CString m_zip;  // held as 12345-6789, stored as 9 digits
    CString m_contact;
    CString m_phone[2];  // held as (123) 456-7890, stored as 10 digits
    CString m_phoneLabel[2];
    CString m_phone3;  // as m_phone
    CString m_custCode6;
    CString m_custCode3;
    CString m_custCode2;
    CString m_custText10;
    CString m_priceCode;  // the customer's price code (PRICECD.DB)
    CString m_custText8;  // stored 3 characters wide (bytes 328-330)
    bool m_custFlagA = false;
    bool m_custFlagB = false;
    bool m_custFlagC = false;
    bool m_custFlagD = false;
    bool m_custFlagE = false;
    bool m_keepOnRefresh = false;  // survives a refreshing update
    bool m_custFlagG = false;
    char m_custCharA = ' ';
    char m_custCharB = ' ';
    char m_custByteA = ' ';
    char m_custByteB = ' ';
    char m_flagSource = ' ';  // flag-source letter
    int32_t m_custNumberA = 0;
    int32_t m_custNumberB = 0;
    int32_t m_custNumberC = 0;
    int32_t m_custNumberD = 0;
    int32_t m_custNumberE = 0;
    float m_custAmount[6] = {};
    float m_custAmountG = 0;
    float m_custLimit[4] = {};
    CString m_custRef[6];
    float m_custAmountH = 0;
    bool m_custFlagH = false;
    bool m_custFlagI = false;
    CString m_custTextA;
    bool m_custFlagJ = false;
    CString m_custTextB;
    CString m_custTextC;
    char m_custCharD = ' ';
    char m_custCharE = ' ';
    CString m_custTextD;
    float m_custAmountI = 0;
    char m_custCharF = ' ';
    bool m_custFlagK = false;
    bool m_custFlagL = false;
    char m_custCharG = ' ';
    bool m_custFlagM = false;
    bool m_custFlagN = false;
    CString m_custCode4List[6];
    bool m_custFlagO = false;
    float m_markupValue = 0;  // the customer's own markup, when m_markupOn
    float m_markupAddOn = 0;
    bool m_zeroPrice = false;
    bool m_markupOn = false;
    char m_markupMethod = ' ';  // method letter: C amount, M margin, other markup %
    char m_markupCost = ' ';    // cost letter
    bool m_custFlagP = false;
    CString m_custText14;
    char m_custCharH = ' ';
};

class CCustomerDB : public CBtrieveDB {
  public:
    static constexpr int kRecordLength = 504;
    static constexpr int kNumberLength = 6;

    CString GetFileName() override { return "CUST.DB"; }
    CString GetDisplayName() override { return "Customer"; }
    int Create(const char* path) override;
    // 616 for update files of versions below 777, 623 from 777 on.
    int GetUpdateLineLength() override;

    // As the base class; with rebuild, the customers marked m_keepOnRefresh
    // are kept: they are read before the file is emptied and inserted into
    // the new file before any line is applied. FALSE when the update file
    // cannot be used, when the customers to keep cannot all be read (the
    // file is then left untouched), or when the file cannot be created anew
    // (nothing is restored then).
    bool OpenUpdateFile(const char* fileName, uint32_t startOffset, int version,
                        bool rebuild) override;
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CCustomer& record, int version);
    int GetExportLength() override { return kRecordLength; }
    // Writes the customer image as one update line (623 columns) and a line feed.
    int ExportRecord(const uint8_t* buffer, CFile* file) override;

    // Reads the customer whose key keyNumber equals keyText: 0 number (6
    // characters), 1 name (25), 2 chain (4), 3 group (8), 4 chain and group
    // (12); the text is blank-padded to the key's width and upper-cased,
    // except a name, which is matched as given. 0 fills customer (the first
    // in key order when several match); 4 none; 6 a key number outside 0-4;
    // 3 file not open; 22 a stored record not 504 bytes long. customer is
    // unchanged on every nonzero status.
    int GetCustomer(const char* keyText, CCustomer& customer, int keyNumber = 0);
    // GetCustomer by number (key 0), filling only the members a line is
    // priced by: number, chain, group, price code, flag source and the
    // markup group (m_markupOn, m_markupValue, m_markupAddOn, m_markupCost,
    // m_markupMethod, m_zeroPrice); the others are left as they were.
    // Statuses as GetCustomer.
    int GetPricingTerms(const char* customerNumber, CCustomer& customer);
    // The first / next customer in the order of key keyNumber; statuses as
    // GetCustomer, 9 after the last.
    int GetFirstCustomer(CCustomer& customer, int keyNumber = 0);
    int GetNextCustomer(CCustomer& customer, int keyNumber = 0);
    // Rewrites the stored customer of customer.m_customerNumber with every
    // member (bytes outside the layout keep their stored values). 4 when
    // there is no such customer. The key members are blank-padded to their
    // widths, and the number, chain, group and codes upper-cased, in
    // customer first (InsertCustomer likewise).
    int UpdateCustomer(CCustomer& customer);
    // Adds the customer: 5 when the number exists.
    int InsertCustomer(CCustomer& customer);
    // Deletes the customer; a missing customer is success (0).
    int DeleteCustomer(const char* customerNumber);

  private:
    int ReadCustomer(int operation, CCustomer& customer, int keyNumber);
    int WriteCustomer(CCustomer& customer, bool insert);
};

// CUST.DB in the table registry.
const TableInfo& CustomerTableInfo();

#endif
