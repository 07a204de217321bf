/*
 * Stores items as variable-length records: a fixed part laid out by kImage, then a zero-terminated
 * note from kNoteOffset. EncodeItem and DecodeItem are the two directions of that layout, and
 * reads, writes and the registry description go through them. A rewrite reads the stored image
 * first, so bytes outside kImage survive. An update line is either an item number followed
 * directly by a newline, which deletes, or a fixed part whose width depends on m_version plus a
 * note running to the newline; FormatUpdateLine writes the same shape, with 0xFE standing for each
 * CR LF in the note.
 */
#include "tables/CItemDB.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "store/KeyBuffer.h"
#include "tables/FixedText.h"
#include "tables/LayoutRules.h"
#include "tables/UpdateLineSteps.h"

using namespace store;
using recman::kKeyDuplicates;
using recman::kKeyExtendedType;
using recman::kKeyModifiable;
using recman::kKeySegmented;
using recman::kKeyTypeString;

namespace {

// The fixed part of the record; bytes 30-31, 45-47, 73-75, 82-83, 147,
// 173-175, 183, 257-259, 343 and 373-375 carry nothing. The note follows at
// 384 (EncodeItem / DecodeNote).
// clang-format off
const ImageField<CItem> kImage[] = {
    {0, 12, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_itemNumber)},
    {12, 3, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_groupCode)},
    {15, 5, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_categoryCode)},
    {20, 10, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_altKey)},
    {32, 4, Enc::kFloat, TARVEL_MEMBER(CItem, m_amount), 2},  // [0], [1]
    {40, 1, Enc::kFlag, TARVEL_MEMBER(CItem, m_flagA)},
    {41, 4, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_code4)},
    {48, 4, Enc::kLong, TARVEL_MEMBER(CItem, m_numberB)},
    {52, 4, Enc::kLong, TARVEL_MEMBER(CItem, m_numberC)},
    {56, 2, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_code2)},
    {58, 15, Enc::kText, TARVEL_MEMBER(CItem, m_text15)},
    {76, 4, Enc::kLong, TARVEL_MEMBER(CItem, m_numberD)},
    {80, 1, Enc::kFlag, TARVEL_MEMBER(CItem, m_matrixFlag)},
    {81, 1, Enc::kChar, TARVEL_MEMBER(CItem, m_charC)},
    {84, 4, Enc::kFloat, TARVEL_MEMBER_AT(CItem, m_amount, 2)},
    {88, 4, Enc::kLong, TARVEL_MEMBER(CItem, m_numberA)},
    {92, 4, Enc::kFloat, TARVEL_MEMBER_AT(CItem, m_amount, 3)},
    {96, 50, Enc::kText, TARVEL_MEMBER(CItem, m_description)},
    {146, 1, Enc::kFlag, TARVEL_MEMBER(CItem, m_flagB)},
    {148, 4, Enc::kFloat, TARVEL_MEMBER_AT(CItem, m_amount, 4)},
    {152, 3, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_code3)},
    {155, 1, Enc::kChar, TARVEL_MEMBER(CItem, m_charA)},
    {156, 4, Enc::kFloat, TARVEL_MEMBER_AT(CItem, m_amount, 6)},
    {160, 4, Enc::kFloat, TARVEL_MEMBER_AT(CItem, m_amount, 7)},
    {164, 4, Enc::kFloat, TARVEL_MEMBER_AT(CItem, m_amount, 5)},
    {168, 3, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_code3b)},
    {171, 1, Enc::kFlag, TARVEL_MEMBER(CItem, m_flagC)},
    {172, 1, Enc::kFlag, TARVEL_MEMBER(CItem, m_priceByWeight)},
    {176, 4, Enc::kFloat, TARVEL_MEMBER_AT(CItem, m_amount, 8)},
    {180, 3, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_code3c)},
    {184, 4, Enc::kLong, TARVEL_MEMBER(CItem, m_numberE)},
    {188, 4, Enc::kLong, TARVEL_MEMBER(CItem, m_numberF)},
    {192, 4, Enc::kFloat, TARVEL_MEMBER_AT(CItem, m_amount, 9)},
    {196, 1, Enc::kFlag, TARVEL_MEMBER(CItem, m_flagE)},
    {197, 1, Enc::kFlag, TARVEL_MEMBER(CItem, m_flagF)},
    {198, 1, Enc::kChar, TARVEL_MEMBER(CItem, m_charB)},
    {199, 12, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_itemRef1)},
    {211, 12, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_itemRef2)},
    {223, 1, Enc::kFlag, TARVEL_MEMBER(CItem, m_flagG)},
    {224, 1, Enc::kFlag, TARVEL_MEMBER(CItem, m_flagH)},
    {225, 3, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_pairCode), 3},
    {234, 6, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_code6)},
    {240, 15, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_code15)},
    {255, 2, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_productLine)},
    {260, 4, Enc::kFloat, TARVEL_MEMBER(CItem, m_pairValue), 3},
    {272, 4, Enc::kLong, TARVEL_MEMBER(CItem, m_date)},
    {276, 2, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_code2b)},
    {278, 50, Enc::kTextStoredUpper, TARVEL_MEMBER(CItem, m_text50)},
    {328, 15, Enc::kTextStoredUpper, TARVEL_MEMBER(CItem, m_text15b)},
    {344, 4, Enc::kFloat, TARVEL_MEMBER(CItem, m_amountX)},
    {348, 25, Enc::kText, TARVEL_MEMBER(CItem, m_text25)},
    {376, 4, Enc::kLong, TARVEL_MEMBER(CItem, m_numberG)},
    {380, 4, Enc::kFloat, TARVEL_MEMBER(CItem, m_amountY)},
};
// clang-format on

// The fixed part of an update line (numbers are followed by a sign column).
// Three layouts: below 777 the line ends after column 367; from 777 after
// 482, with the 50-character description replacing the one at 101; from 1025
// after 536. The note runs from there to the newline.
// clang-format off
const LineField<CItem> kLine[] = {
    {0, 10, Col::kNumber, MemAt<&CItem::m_amount, 0>},
    {11, 1, Col::kFlag, Mem<&CItem::m_flagA>},
    {12, 10, Col::kNumber, MemAt<&CItem::m_amount, 1>},
    {23, 4, Col::kText, Mem<&CItem::m_code4>},
    {27, 5, Col::kSkip},
    {32, 5, Col::kNumber, Mem<&CItem::m_numberB>},
    {38, 5, Col::kNumber, Mem<&CItem::m_numberC>},
    {44, 15, Col::kText, Mem<&CItem::m_text15>},
    {59, 2, Col::kText, Mem<&CItem::m_code2>},
    {61, 3, Col::kSkip},
    {64, 5, Col::kNumber, Mem<&CItem::m_numberD>},
    {70, 1, Col::kFlag, Mem<&CItem::m_matrixFlag>},
    {71, 1, Col::kSkip},
    {72, 10, Col::kNumber, MemAt<&CItem::m_amount, 2>},
    {83, 6, Col::kNumber, Mem<&CItem::m_numberA>},
    {90, 10, Col::kNumber, MemAt<&CItem::m_amount, 3>},
    {101, 30, Col::kText, Mem<&CItem::m_description>, 1, 0, 776},
    {131, 1, Col::kFlag, Mem<&CItem::m_flagB>},
    {132, 10, Col::kNumber, MemAt<&CItem::m_amount, 4>},
    {143, 12, Col::kText, Mem<&CItem::m_itemNumber>},
    {155, 3, Col::kText, Mem<&CItem::m_code3>},
    {158, 2, Col::kSkip},
    {160, 1, Col::kChar, Mem<&CItem::m_charA>},
    {161, 8, Col::kSkip},
    {169, 10, Col::kNumber, MemAt<&CItem::m_amount, 5>},
    {180, 10, Col::kNumber, MemAt<&CItem::m_amount, 6>},
    {191, 10, Col::kNumber, MemAt<&CItem::m_amount, 7>},
    {202, 3, Col::kText, Mem<&CItem::m_code3b>},
    {205, 1, Col::kFlag, Mem<&CItem::m_flagC>},
    {206, 1, Col::kFlag, Mem<&CItem::m_priceByWeight>},
    {207, 5, Col::kNumber, Mem<&CItem::m_numberE>},
    {213, 10, Col::kNumber, MemAt<&CItem::m_amount, 8>},
    {224, 3, Col::kText, Mem<&CItem::m_code3c>},
    {227, 5, Col::kNumber, Mem<&CItem::m_numberF>},
    {233, 10, Col::kNumber, MemAt<&CItem::m_amount, 9>},
    {244, 1, Col::kFlag, Mem<&CItem::m_flagE>},
    {245, 1, Col::kFlag, Mem<&CItem::m_flagF>},
    {246, 1, Col::kChar, Mem<&CItem::m_charB>},
    {247, 12, Col::kText, Mem<&CItem::m_itemRef1>},
    {259, 12, Col::kText, Mem<&CItem::m_itemRef2>},
    {271, 1, Col::kFlag, Mem<&CItem::m_flagG>},
    {272, 1, Col::kFlag, Mem<&CItem::m_flagH>},
    {273, 3, Col::kText, Mem<&CItem::m_pairCode>, 3},
    {282, 6, Col::kText, Mem<&CItem::m_code6>},
    {288, 15, Col::kText, Mem<&CItem::m_code15>},
    {303, 2, Col::kText, Mem<&CItem::m_productLine>},
    {305, 10, Col::kText, Mem<&CItem::m_altKey>},
    {315, 10, Col::kNumber, Mem<&CItem::m_pairValue>, 3},
    {348, 3, Col::kText, Mem<&CItem::m_groupCode>},
    {351, 5, Col::kText, Mem<&CItem::m_categoryCode>},
    {356, 10, Col::kDate, Mem<&CItem::m_date>},
    {366, 2, Col::kText, Mem<&CItem::m_code2b>},
    {368, 50, Col::kText, Mem<&CItem::m_description>, 1, 777},
    {418, 50, Col::kText, Mem<&CItem::m_text50>, 1, 777},
    {468, 15, Col::kText, Mem<&CItem::m_text15b>, 1, 777},
    {483, 1, Col::kChar, Mem<&CItem::m_charC>, 1, 1025},
    {484, 10, Col::kNumber, Mem<&CItem::m_amountX>, 1, 1025},
    {495, 5, Col::kNumber, Mem<&CItem::m_numberG>, 1, 1025},
    {501, 10, Col::kNumber, Mem<&CItem::m_amountY>, 1, 1025},
    {512, 25, Col::kText, Mem<&CItem::m_text25>, 1, 1025},
};
// clang-format on

constexpr uint16_t kAltKey = kKeyDuplicates | kKeyModifiable | kKeyExtendedType;
// clang-format off
const KeySegment kKeys[] = {
    {1, 12, kKeyExtendedType, kKeyTypeString},         // 0: item number
    {16, 5, kAltKey | kKeySegmented, kKeyTypeString},  // 1: category,
    {1, 12, kAltKey, kKeyTypeString},                  //    item number
    {21, 10, kAltKey, kKeyTypeString},                 // 2: alternate key
    {13, 8, kAltKey | kKeySegmented, kKeyTypeString},  // 3: group and category,
    {1, 12, kAltKey, kKeyTypeString},                  //    item number
};
// clang-format on

// Writes item over image (bytes no field covers keep their values; texts
// blank-padded) and returns the record's length: the note, cut at 4096
// characters (or at a zero byte), its terminating zero and three zero bytes.
uint16_t EncodeItem(CItem& item, uint8_t* image) {
    // Fields go over whatever image already holds: the stored record in UpdateItem, so gap bytes
    // keep their stored values, and zeros in InsertItem.
    tables::EncodePadded<CItem>(kImage, item, image);
    // strlen stops at the first zero byte, and the note is then cut to kMaxNote characters.
    size_t note = std::min(std::strlen(item.m_note.c_str()), size_t{CItemDB::kMaxNote});
    std::memcpy(image + CItemDB::kNoteOffset, item.m_note.c_str(), note);
    std::memset(image + CItemDB::kNoteOffset + note, 0, 4);
    // Example: a 3-character note gives kNoteOffset + 3 + 4 bytes, 391 with the note at 384; an
    // empty note still stores four zero bytes.
    return static_cast<uint16_t>(CItemDB::kNoteOffset + note + 4);
}

// The note of a record of length bytes: the text from byte 384 up to its zero byte.
CString DecodeNote(const uint8_t* image, size_t length) {
    size_t end = std::min(length, size_t{CItemDB::kMaxRecordLength});
    // A record no longer than the fixed part has no note; the length is also capped at the buffer
    // size.
    if (end <= size_t{CItemDB::kNoteOffset}) return CString();
    return store::GetText(image + CItemDB::kNoteOffset,
                          static_cast<int>(end - CItemDB::kNoteOffset), false);
}

void DecodeItem(const uint8_t* image, size_t length, CItem& item) {
    store::Decode<CItem>(kImage, image, item);
    // The note is not in kImage, so it is decoded separately, from the stored length.
    item.m_note = DecodeNote(image, length);
}

FieldList DescribeItem(const uint8_t* image, size_t length) {
    CItem item;
    DecodeItem(image, length, item);
    FieldList fields = store::Describe<CItem>(kImage, item);
    // Appended by hand because DecodeNote, not kImage, yields the note.
    fields.emplace_back("m_note", item.m_note.str());
    return fields;
}

// A byte of a note line that stands for a line break.
constexpr unsigned char kNoteLineBreak = 0xFE;

}  // namespace

CItem& CItem::CopyFrom(const CItem& other) {
    *this = other;
    return *this;
}

const TableInfo& ItemTableInfo() {
    // Records vary in length, so the registry is given the largest.
    static const TableInfo info{"ITEM.DB", MakeTable<CItemDB>, DescribeItem,
                                CItemDB::kMaxRecordLength};
    return info;
}

int CItemDB::Create(const char* path) {
    // The record length given is the fixed part, and the variable-length flag lets the note follow
    // it. Six segments make four keys, with one-based positions: key 1 is category (byte 15, 5
    // wide) then item number; key 2 is the alternate key (byte 20, 10 wide); key 3 is group and
    // category together (byte 12, 8 wide) then item number. Keys 1-3 allow duplicates and changes;
    // key 0 allows neither.
    return CreateFromDefinition(*this, path, {kFixedLength, 1024, recman::kFileVariableLength},
                                kKeys, 4);
}

int CItemDB::GetUpdateLineLength() {
    // Each length is the fixed part plus one: below 777 columns 0-367, so 369; up to 1024 columns
    // 0-482, so 484; from 1025 columns 0-536, so 538. ProcessUpdateRecord subtracts the one again,
    // and the note and newline follow the fixed part.
    if (m_version < 777) return 369;
    if (m_version <= 1024) return 484;
    return 538;
}

void CItemDB::PutKey(const char* itemNumber) {
    // Null counts as empty, and the text is blank-padded to kKeyLength, the width of key 0.
    store::Put(m_key, kKeyLength, itemNumber ? itemNumber : "", true, ' ');
}

int CItemDB::ReadItem(const char* itemNumber, uint8_t* image, uint16_t* length) {
    PutKey(itemNumber);
    // length receives the stored record's length, which DecodeNote needs to find where the note
    // ends.
    return ReadKeyed(recman::kGetEqual, image, kMaxRecordLength, m_key, 0, 0, length, kFixedLength);
}

int CItemDB::GetItem(const char* itemNumber, CItem& item) {
    uint8_t image[kMaxRecordLength];
    uint16_t length = 0;
    int rc = ReadItem(itemNumber, image, &length);
    if (rc == 0) DecodeItem(image, length, item);
    return rc;
}

int CItemDB::GetPricingTerms(const char* itemNumber, CItem& item) {
    // Built once from kImage by member name; only these fields are decoded, so the rest of item
    // keeps its values.
    static const std::vector<ImageField<CItem>> kTerms =
        store::FieldsNamed<CItem>(kImage, {"m_itemNumber", "m_groupCode", "m_categoryCode",
                                           "m_productLine", "m_priceByWeight", "m_matrixFlag"});
    uint8_t image[kMaxRecordLength];
    uint16_t length = 0;
    int rc = ReadItem(itemNumber, image, &length);
    if (rc == 0) store::Decode<CItem>(kTerms, image, item);
    return rc;
}

int CItemDB::UpdateItem(CItem& item, CItem* old) {
    PutKey(item.m_itemNumber);
    uint8_t image[kMaxRecordLength];
    uint16_t length = 0;
    // Reading first gives EncodeItem the stored image to write over, so bytes outside kImage
    // persist, and positions on the record that WriteImage(false) rewrites; a 4 here makes
    // ProcessUpdateRecord insert instead.
    int rc =
        ReadKeyed(recman::kGetEqual, image, kMaxRecordLength, m_key, 0, 0, &length, kFixedLength);
    if (rc != 0) return rc;
    // old is decoded before EncodeItem overwrites image.
    if (old) DecodeItem(image, length, *old);
    uint16_t newLength = EncodeItem(item, image);
    // The new length follows the new note, so it can be longer or shorter than the stored one.
    return WriteImage(false, image, newLength, m_key, 0);
}

int CItemDB::InsertItem(CItem& item) {
    uint8_t image[kMaxRecordLength] = {};
    uint16_t length = EncodeItem(item, image);
    // Key 0 is the first kKeyLength bytes of the encoded image, which is the item number as
    // stored.
    std::memcpy(m_key, image, kKeyLength);
    return WriteImage(true, image, length, m_key, 0);
}

int CItemDB::DeleteItem(const char* itemNumber) {
    PutKey(itemNumber);
    uint8_t image[kMaxRecordLength];
    return DeleteKeyed(image, kMaxRecordLength, m_key, 0, 0, kFixedLength);
}

std::string CItemDB::FormatUpdateLine(CItem& record, int version) {
    // UpdateLine ends with a newline; it is removed so that the note can follow the fixed part.
    std::string line = tables::UpdateLine<CItemDB, CItem>(kLine, record, version);
    line.pop_back();  // the note stands between the fixed part and the newline
    const std::string& note = record.m_note.str();
    for (size_t i = 0; i < note.size(); ++i) {
        // Only a CR directly followed by LF becomes one 0xFE byte, and both characters are
        // consumed. Example: A, CR, LF, B becomes A, 0xFE, B, the inverse of the parse in
        // ProcessUpdateRecord.
        bool lineBreak = note[i] == '\r' && i + 1 < note.size() && note[i + 1] == '\n';
        line += lineBreak ? static_cast<char>(kNoteLineBreak) : note[i];
        if (lineBreak) ++i;
    }
    return line + '\n';
}

void CItemDB::ProcessUpdateRecord(char firstChar) {
    // Columns 0..length-2 are the fixed part; a newline in column 12 makes
    // the line a delete.
    constexpr size_t kKey = kKeyLength;
    // From version 1025 on this is 538 - 1 = 537 columns.
    const size_t fixed = static_cast<size_t>(GetUpdateLineLength()) - 1;
    // Blank-filled so that columns not yet read hold blanks; the caller has already read column 0.
    std::string line(fixed, ' ');
    line[0] = firstChar;
    // Reads columns 1-12; a delete line is exactly the 12 item-number columns with the newline at
    // column 12.
    size_t have = 1 + ReadUpdateChars(&line[1], kKey);
    if (have == kKey + 1 && line[kKey] == '\n') {
        std::string itemNumber = line.substr(0, kKey);
        // A line break inside the item number makes the line malformed rather than a delete.
        if (tables::HasLineBreak(itemNumber)) {
            FormatError();
            return;
        }
        int rc = DeleteItem(itemNumber.c_str());
        if (rc != 0) AddMessageF("Error %d Deleting Item %s", rc, itemNumber.c_str());
        return;
    }
    // Reading continues only after a complete first read; a short read leaves have below fixed,
    // and the line is rejected.
    if (have == kKey + 1) have += ReadUpdateChars(&line[have], static_cast<unsigned>(fixed - have));
    // The fixed part must be whole and free of line breaks, so a line that ends early fails here
    // before anything is parsed.
    if (have != fixed || tables::HasLineBreak(line)) {
        FormatError();
        return;
    }

    CItem item;
    // m_version selects which kLine fields apply, for example the description from column 101
    // below 777 and from column 368 after that.
    store::Parse<CItem>(kLine, line, m_version, item);

    std::string note;
    int counted = 0;
    bool ended = false;
    char c;
    // The note runs from after the fixed part to the newline; a finished run also stops the loop.
    while (!UpdateRunDone() && ReadUpdateChar(&c)) {
        if (c == '\n') {
            ended = true;
            break;
        }
        // Characters past kMaxNote are still read and dropped, so the newline is found and the
        // next line starts in place.
        if (counted >= kMaxNote) continue;
        // Each 0xFE becomes CR LF and counts two toward the limit.
        if (static_cast<unsigned char>(c) == kNoteLineBreak) {
            note += "\r\n";
            counted += 2;
        } else {
            note += c;
            counted += 1;
        }
    }
    // Input that ends before the newline is a format error, and the item is not written.
    if (!ended) {
        FormatError();
        return;
    }
    item.m_note = CString(note);

    // Update first, and insert only when the item number is not stored, so a record line either
    // adds or changes an item.
    int rc = UpdateItem(item);
    if (rc == recman::kKeyNotFound) rc = InsertItem(item);
    if (rc != 0) AddMessageF("Error %d Writing to Database", rc);
}
