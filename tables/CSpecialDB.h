// SPECIAL.DB ("Specials"): one record per special, item and unit with the
// special amount. The special's header is in SPCLHDR.DB, its customer list in
// SPCLCST.DB.
//
// Record: 52 bytes, texts upper case and blank-padded; the field table is in
// CSpecialDB.cpp. Keys:
//   0  special number (6), item number (12), unit (3); unique
//   1  item number (12), unit (3); duplicates
#ifndef TARVEL_TABLES_CSPECIALDB_H
#define TARVEL_TABLES_CSPECIALDB_H

#include <cstdint>

#include "store/TableRegistry.h"
#include "tables/CFixedRecordDB.h"
#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CSpecial : public CObject {
  public:
    CString m_specialNumber;
    CString m_itemNumber;
    CString m_unit;
    int64_t m_endTime = 0;  // seconds; -1 no end
    bool m_bRestricted = false;
    bool m_bSecondFlag = false;
    float m_firstAmount = 0;
    float m_secondAmount = 0;
    float m_specialAmount = 0;
    float m_fourthAmount = 0;
    // True: m_specialAmount is the special price; false: an amount that adds
    // to the special allowance.
    bool m_bSpecialPrice = false;
};

class CSpecialDB : public CFixedRecordDB {
  public:
    static constexpr int kRecordLength = 52;
    static constexpr int kItemKey = 1;

    CSpecialDB() : CFixedRecordDB(kRecordLength) {}

    CString GetFileName() override { return "SPECIAL.DB"; }
    CString GetDisplayName() override { return "Specials"; }
    int Create(const char* path) override;
    int GetUpdateLineLength() override { return 87; }
    void ProcessUpdateRecord(char firstChar) override;
    // The update line (its newline included) that adds or changes record in an
    // update file of format version `version`: the inverse of the line layout.
    static std::string FormatUpdateLine(CSpecial& record, int version);

    // The first special (in key 1 order) of an item unit. itemNumber and unit
    // may be short or lower case: they are blank-padded to 12 and 3 and
    // upper-cased. 0 fills record. 4 when no special exists for the item unit
    // (record untouched), or, unless ignoreEndTime, when the special found
    // has ended (its end time lies before now; a special without an end time
    // never ends) - record is then filled, so that the caller can go on with
    // FindNext. 22 a record of the wrong length; 3 table not open.
    int FindFirst(const char* itemNumber, const char* unit, bool ignoreEndTime, CSpecial& record);
    // The next special on key keyNumber (1: item order; any other: key 0
    // order) after the last one read. The caller checks item and unit to
    // stop. 0 fills record; 4 with record filled when it has ended (unless
    // ignoreEndTime); 9 at the end of the file; other statuses as FindFirst.
    int FindNext(int keyNumber, bool ignoreEndTime, CSpecial& record);

    // Replaces the stored special with record's special number, item and
    // unit: 4 when there is none. record's texts are upper-cased in place.
    int UpdateSpecial(CSpecial& record);
    // Adds record: 5 when its special number, item and unit exist.
    int InsertSpecial(CSpecial& record);
    // Deletes the special whose key 0 is keyText (special number, item
    // number, unit; blank-padded to 21); 0 also when there is none.
    int DeleteSpecial(const char* keyText);

  private:
    // Decodes image into record and applies the end-time test.
    int Unpack(const uint8_t* image, bool ignoreEndTime, CSpecial& record);
};

// SPECIAL.DB in the table registry.
const TableInfo& SpecialTableInfo();

#endif
