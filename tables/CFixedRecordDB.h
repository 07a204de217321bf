// CFixedRecordDB: the base of the tables whose records all have one length
// and whose record objects are converted through a layout table (contracts,
// specials, deviated costs, allowances). It offers
// the keyed reads and writes on whole record images that those tables share.
//
// Statuses: 0 success; 3 file not open; 4 no record with the key; 22 a
// record whose length is not the table's record length; any other value is
// the record manager's own (5 a unique key that exists).
#ifndef TARVEL_TABLES_CFIXEDRECORDDB_H
#define TARVEL_TABLES_CFIXEDRECORDDB_H

#include <cstdint>
#include <span>
#include <string_view>

#include "store/CBtrieveDB.h"
#include "store/FieldLayout.h"
#include "tables/LayoutRules.h"

class CFixedRecordDB : public CBtrieveDB {
  protected:
    static constexpr int kMaxRecordLength = 128;  // longer than any record of these tables

    explicit CFixedRecordDB(uint16_t recordLength) : m_recordLength(recordLength) {}

    // Reads with operation (a get) on keyNumber, m_key as the key buffer, into
    // image (the record length). On a nonzero status image holds nothing usable.
    int ReadImage(int operation, int keyNumber, uint8_t* image);
    // Replaces the stored record whose key keyNumber equals the first
    // keyLength bytes of image by image: 4 when no record has that key.
    int RewriteImage(uint8_t* image, int keyNumber, int keyLength);
    // Inserts image, current on keyNumber afterwards: 5 when a unique key exists.
    int InsertImage(uint8_t* image, int keyNumber);
    // Deletes every record whose key keyNumber equals m_key (filled by the
    // caller). 0 also when there is none.
    int DeleteEqual(int keyNumber);

    // The record objects' side of the operations above, through the
    // table's image layout (texts written blank-padded, as EncodePadded).
    // ReadRecord: as ReadImage, decoded into record (untouched on a nonzero
    // status). RewriteRecord: as RewriteImage. InsertRecord: as InsertImage.
    template <class R>
    int ReadRecord(std::span<const store::ImageField<R>> fields, int operation, int keyNumber,
                   R& record) {
        uint8_t image[kMaxRecordLength];
        int rc = ReadImage(operation, keyNumber, image);
        if (rc == 0) store::Decode<R>(fields, image, record);
        return rc;
    }
    template <class R>
    int RewriteRecord(std::span<const store::ImageField<R>> fields, R& record, int keyNumber,
                      int keyLength) {
        uint8_t image[kMaxRecordLength] = {};
        tables::EncodePadded<R>(fields, record, image);
        return RewriteImage(image, keyNumber, keyLength);
    }
    template <class R>
    int InsertRecord(std::span<const store::ImageField<R>> fields, R& record, int keyNumber) {
        uint8_t image[kMaxRecordLength] = {};
        tables::EncodePadded<R>(fields, record, image);
        return InsertImage(image, keyNumber);
    }

    // A caller's text (null counts as empty), for store::Put.
    static std::string_view Text(const char* text) { return text ? text : ""; }
    // True when the first width characters of text are blanks or missing.
    static bool BlankWithin(const char* text, int width) {
        return Text(text).substr(0, static_cast<size_t>(width)).find_first_not_of(' ') ==
               std::string_view::npos;
    }

    const uint16_t m_recordLength;
};

#endif
