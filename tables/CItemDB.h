// ITEM.DB: one record per sellable item, keyed by its item number. Pricing
// reads an item for its product line, group and category codes and its two
// pricing flags; the item history update completes new history records from
// it. The record layout and the update-line layout are tables in CItemDB.cpp.
//
// Records have a fixed part of 384 bytes and a note of up to 4096 characters
// from byte 384, zero-terminated and followed by three more bytes: a record
// is 388 bytes plus the note's length, 4484 at most. Texts are stored
// blank-padded, so that a short text written through this class and the
// full-width texts of update lines and request blocks make the same key.
#ifndef TARVEL_TABLES_CITEMDB_H
#define TARVEL_TABLES_CITEMDB_H

#include <cstdint>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CItem : public CObject {
  public:
    CString m_code4, m_text15, m_code2, m_categoryCode, m_altKey, m_description, m_itemNumber,
        m_code3, m_groupCode, m_note, m_code3b, m_code3c, m_itemRef1, m_itemRef2;
    CString m_pairCode[3];  // the item's unit codes; history is kept only for these
    CString m_code6, m_code15, m_productLine, m_code2b, m_text50, m_text15b, m_text25;
    bool m_flagA = false, m_flagB = false, m_flagC = false;
    bool m_priceByWeight = false;  // costs are multiplied by the unit's weight
    bool m_flagE = false, m_flagF = false, m_flagG = false, m_flagH = false;
    bool m_matrixFlag = false;  // passed into the matrix price request
    int32_t m_numberA = 0, m_numberB = 0, m_numberC = 0, m_numberD = 0, m_numberE = 0,
            m_numberF = 0, m_numberG = 0;
    char m_charA = ' ', m_charB = ' ', m_charC = ' ';
    float m_amount[10] = {};
    float m_pairValue[3] = {};  // entry i belongs to m_pairCode[i]
    float m_amountX = 0, m_amountY = 0;
    int64_t m_date = 0;  // seconds since 1970; -1 no date

    // Copies every member of other; returns this object.
    virtual CItem& CopyFrom(const CItem& other);
};

class CItemDB : public CBtrieveDB {
  public:
    static constexpr int kFixedLength = 387;  // the file's record length
    static constexpr int kNoteOffset = 384;
    static constexpr int kMaxNote = 4096;
    static constexpr int kMaxRecordLength = kNoteOffset + kMaxNote + 4;  // 4484
    static constexpr int kKeyLength = 12;

    CString GetFileName() override { return "ITEM.DB"; }
    CString GetDisplayName() override { return "Item"; }
    int Create(const char* path) override;
    int GetExportLength() override { return 0; }
    // 369 below version 777, 484 from 777 through 1024, 538 from 1025: the
    // fixed part of a line with its newline position (the note comes between).
    int GetUpdateLineLength() override;
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes item in an
    // update file of format version `version`: the fixed part by the line
    // layout, then the note (each CR LF as the line-break byte).
    static std::string FormatUpdateLine(CItem& record, int version);

    // Item numbers given to these operations are matched without regard to
    // case or padding: the first 12 characters, upper-cased and blank-padded,
    // as records store their texts.

    // Reads the item. 0 fills item; 4 no such item; 3 table not open; 22 a
    // record shorter than the fixed part. item is unchanged on every nonzero
    // status.
    int GetItem(const char* itemNumber, CItem& item);
    // GetItem filling only the members a line is priced by: number, item
    // group, category, product line, price-by-weight and matrix flags; the
    // others (the note included) are left as they were. Statuses as GetItem.
    int GetPricingTerms(const char* itemNumber, CItem& item);
    // Changes the stored item of item.m_itemNumber: the new values are laid
    // over the stored record, so bytes no field covers keep their values; old,
    // when given, receives the stored values first. The upper-case texts of
    // item are upper-cased in place. 4 when there is no such item (nothing
    // written, old untouched); other read or write statuses pass up.
    int UpdateItem(CItem& item, CItem* old = nullptr);
    // Inserts item (texts upper-cased in place); 5 when the number exists.
    int InsertItem(CItem& item);
    // Deletes the item; a missing item is success (0).
    int DeleteItem(const char* itemNumber);

  private:
    void PutKey(const char* itemNumber);
    // GetItem's read: the item's image into image (kMaxRecordLength bytes),
    // its length into *length.
    int ReadItem(const char* itemNumber, uint8_t* image, uint16_t* length);
};

// ITEM.DB in the table registry.
const TableInfo& ItemTableInfo();

#endif
