// MNPRICE.DB: price quotes (manual prices) for a chain, a chain and customer
// group, or a customer, and an item and unit: a price rule (method letter and
// value) or a matrix price code, with a quote number made of the customer,
// item, unit and the local time the quote was made. The record class is the
// host-shared CManualPrice (tarvel/Records.h). Layouts are tables in
// CManualPriceDB.cpp.
//
// Record: 88 bytes. Keys: 0 chain (4), group (8), customer (6), item (12),
// unit (3), unique; 1 item, duplicates; 2 quote number (35), duplicates.
// Texts are stored upper case and blank-padded, so that an empty chain or
// group is four or eight blanks: the key of a customer's own quote.
#ifndef TARVEL_TABLES_CMANUALPRICEDB_H
#define TARVEL_TABLES_CMANUALPRICEDB_H

#include <cstdint>
#include <ctime>
#include <string_view>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/Records.h"

class CManualPriceDB : public CBtrieveDB {
  public:
    static constexpr int kRecordLength = 88;
    static constexpr int kKeyLength = 33;          // chain, group, customer, item, unit
    static constexpr int kQuoteNumberLength = 35;  // customer, item, unit, stamp
    static constexpr float kMaxValue = 9999.99f;   // values are held within +-kMaxValue

    CString GetFileName() override { return "MNPRICE.DB"; }
    CString GetDisplayName() override { return "Manual Prices"; }
    int Create(const char* path) override;
    int GetExportLength() override { return 0; }
    // 73 (an add-or-change line with its newline).
    int GetUpdateLineLength() override { return 73; }
    // One line: a key-0 text and a quote number (35 characters; 23 for files
    // of version 515 and older) and a newline delete that quote; a 73-byte
    // line adds or changes the customer's quote for an item and unit.
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CManualPrice& record, int version);

    // Texts given to these operations are cut to their widths, upper-cased
    // and blank-padded; an empty chain or group is all blanks.

    // Reads the quote whose key 0 is chain, group, customer, item and unit.
    // 0 fills quote (value held within +-9999.99); 4 none; 3 table not open;
    // 22 a record that is not 88 bytes long. quote is unchanged on every
    // nonzero status.
    int GetManualPrice(const char* chain, const char* group, const char* customer, const char* item,
                       const char* unit, CManualPrice& quote);
    // Rewrites the stored record of quote's own key 0 (bytes no field covers
    // keep their values), or inserts quote when there is none. Texts are
    // upper-cased and the value held within +-9999.99 in quote itself.
    int UpdateManualPrice(CManualPrice& quote);
    // Inserts quote (upper-casing and holding as UpdateManualPrice); 5 when
    // its key exists.
    int InsertManualPrice(CManualPrice& quote);
    // Deletes the quote of key (a 33-character key-0 text) when its no-quote
    // flag is set, its quote number is blank, or its quote number is
    // quoteNumber; otherwise leaves it. A missing quote, or one left, is
    // success (0).
    int DeleteManualPrice(const char* key, const char* quoteNumber);
    // Retires the quote of chain, group, customer, item and unit: with
    // deleteQuote it is deleted; otherwise, unless it is retired already, its
    // no-quote flag is set and it gets a fresh quote number. 4 when there is
    // no such quote; other read or write statuses pass up.
    int RetireQuote(const char* chain, const char* group, const char* customer, const char* item,
                    const char* unit, bool deleteQuote);

    // The 35-character quote number of a quote made now (local time): the
    // customer (6), item (12) and unit (3), each blank-padded, and the stamp
    // YYYYMMDDHHMMSS.
    static CString MakeQuoteNumber(const char* customer, const char* item, const char* unit);
    // The same for a quote made at time when.
    static CString MakeQuoteNumber(const char* customer, const char* item, const char* unit,
                                   std::time_t when);
    // value held within +-9999.99 (a value that is not a number: 0).
    static float ClampValue(float value);

  private:
    void PutKey(const char* chain, const char* group, const char* customer, const char* item,
                const char* unit);
    // Reads the record of m_key into image: 0, 4, 3 or 22.
    int ReadQuote(uint8_t* image);
    // Applies an add-or-change line.
    void ApplyLine(std::string_view line);
};

// MNPRICE.DB in the table registry.
const TableInfo& ManualPriceTableInfo();

#endif
