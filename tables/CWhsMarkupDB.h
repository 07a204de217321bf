// WHSMRKUP.DB: product line markups (144 bytes, fixed length). A row marks
// up items for one level of the customer (chain, chain and customer group,
// or customer) and one level of the item (product line, item group or
// category), or names a matrix price code to use instead.
//
// Keys (strings; text fields are stored upper case and blank-padded):
//   0  chain code (bytes 0-3)            duplicates
//   1  customer group (4-11)             duplicates
//   2  customer number (12-17)           duplicates
//   3  bytes 0-30                        unique: maintenance
//   4  bytes 0-28, then 30               duplicates: lookup, unit flag clear
//   5  bytes 0-27, then 29-30            duplicates: lookup, unit flag set
// A key 4 value is 30 characters: chain (4), customer group (8), customer
// (6), product line (2), item group (3), category (5), first unit-class flag,
// weight flag; a key 5 value has the second unit-class flag in place of the
// first.
#ifndef TARVEL_TABLES_CWHSMARKUPDB_H
#define TARVEL_TABLES_CWHSMARKUPDB_H

#include <cstdint>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CWhsMarkup : public CObject {
  public:
    // Copies every field; returns this object.
    virtual CWhsMarkup& CopyFrom(const CWhsMarkup& other);

    CString m_categoryCode;
    CString m_groupCode;  // item group
    CString m_productLine;
    CString m_customerNumber;
    CString m_chainCode;
    CString m_customerGroup;
    int32_t m_unitFlagClear = 0;  // Y rows serve item units whose unit-class flag is clear
    int32_t m_unitFlagSet = 0;    // ... whose unit-class flag is set
    int32_t m_byWeight = 0;       // Y rows serve items priced by weight
    CString m_priceCode;          // matrix price code; blank for none
    bool m_furtherFlag = false;
    bool m_secondCost = false;  // price from the item unit's alternate costs
    char m_costLetter = ' ';    // O, I, S or other
    char m_methodLetter = ' ';  // C amount, M margin, other markup percentage
    char m_letters[10] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    float m_valuesA[10] = {};  // stored at byte 64
    float m_valuesB[10] = {};  // stored at byte 104
    float m_markupValue = 0;   // v
    float m_secondValue = 0;
    int64_t m_date = 0;  // seconds since 1970; -1 no date
};

class CWhsMarkupDB : public CBtrieveDB {
  public:
    static constexpr int kRecordLength = 144;
    static constexpr int kLookupKeyLength = 30;       // keys 4 and 5
    static constexpr int kMaintenanceKeyLength = 31;  // key 3

    CString GetFileName() override { return "WHSMRKUP.DB"; }
    CString GetDisplayName() override { return "Product Line Markup"; }
    int Create(const char* path) override;
    // 315: the characters after the action letter of an add-or-change line.
    int GetUpdateLineLength() override { return 315; }
    // A line starts with an action letter: D (either case) and the 31
    // characters of a key 3 value delete; any other letter and 315
    // characters add or change. Either kind must end in a line feed, else
    // "Invalid Record Format at offset %ld" ends the run. Throws
    // CUpdateLineError for a date that cannot be converted.
    void ProcessUpdateRecord(char firstChar) override;
    // The add-or-change line (action letter 'A', its newline included) of
    // markup in an update file of format version `version`.
    static std::string FormatUpdateLine(CWhsMarkup& record, int version);

    // Reads the first row whose key keyNumber equals keyText, upper-cased
    // and blank-padded: keys 0, 1, 2 take 4, 8, 6 characters, keys 3, 4, 5
    // 31 (a key 4 or 5 value is the first 30). 0 fills markup; 4 no such
    // row; 6 a key number outside 0-5 (nothing is read); 3 file not open;
    // 22 a stored record not 144 bytes long. markup is unchanged on every
    // nonzero status. With keys 0-2 it answers whether a markup exists for a
    // chain, group or customer; with 4 and 5 it is the pricing lookup.
    int GetMarkup(int keyNumber, const char* keyText, CWhsMarkup& markup);
    // The status GetMarkup would answer, without decoding the row: 0 when a
    // row with that key exists.
    int FindMarkup(int keyNumber, const char* keyText);
    // Rewrites the stored row with markup's key 3 value: 4 when there is none.
    int UpdateMarkup(CWhsMarkup& markup);
    // Adds the row: 5 when its key 3 value exists.
    int InsertMarkup(CWhsMarkup& markup);
    // Deletes the row whose key 3 value is keyText (31 characters); a
    // missing row is success (0).
    int DeleteMarkup(const char* keyText);

  private:
    int WriteMarkup(CWhsMarkup& markup, bool insert);
    // GetMarkup's read: the row's image into image (kRecordLength bytes).
    int ReadMarkup(int keyNumber, const char* keyText, uint8_t* image);
};

// WHSMRKUP.DB in the table registry.
const TableInfo& WhsMarkupTableInfo();

#endif
