/*
 * Maps CItemUnit to ITEMUNIT.DB in two ways. kImage gives each member's byte range in the 356-byte
 * record, and kLine gives its columns in an update line, with later columns tagged by the format
 * version that adds them. Reads, changes and key-2 deletes put the item number and unit into m_key
 * before the keyed call, while an insert takes its key from the encoded record.
 * ProcessUpdateRecord turns each update line into a key-2 delete or a change-or-add. When a unit
 * is written with its keep-history flag off, it then calls CVelocityDB::MarkUnitHistory for that
 * item and unit.
 */
#include "tables/CItemUnitDB.h"

#include <cstring>
#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "store/KeyBuffer.h"
#include "tables/CVelocityDB.h"
#include "tables/FixedText.h"
#include "tables/LayoutRules.h"
#include "tables/UpdateLineSteps.h"

using namespace store;
using recman::kKeyDuplicates;
using recman::kKeyModifiable;
using recman::kKeySegmented;
using recman::kKeyTypeString;

namespace {

using U = CItemUnit;

// The record; bytes 26-27, 121-123 and 285-287 carry nothing.
// clang-format off
const ImageField<U> kImage[] = {
    {0, 12, Enc::kTextUpper, TARVEL_MEMBER(U, m_itemNumber)},
    {12, 1, Enc::kChar, TARVEL_MEMBER(U, m_unitKeyChar)},
    {13, 3, Enc::kTextUpper, TARVEL_MEMBER(U, m_unit)},
    {16, 10, Enc::kTextUpper, TARVEL_MEMBER(U, m_unitKey10)},
    {28, 4, Enc::kFloat, TARVEL_MEMBER(U, m_unitAmountA)},
    {32, 4, Enc::kFloat, TARVEL_MEMBER(U, m_unitAmountB)},
    {36, 8, Enc::kText, TARVEL_MEMBER(U, m_unitText8B)},
    {44, 4, Enc::kFloat, TARVEL_MEMBER(U, m_referencePrice)},
    {48, 8, Enc::kText, TARVEL_MEMBER(U, m_unitText8C)},
    {56, 4, Enc::kLong, TARVEL_MEMBER(U, m_unitNumber)},
    {60, 4, Enc::kFloat, TARVEL_MEMBER(U, m_costO)},
    {64, 4, Enc::kFloat, TARVEL_MEMBER(U, m_minMargin)},
    {68, 30, Enc::kText, TARVEL_MEMBER(U, m_unitDescription)},
    {98, 13, Enc::kTextUpper, TARVEL_MEMBER(U, m_matrixCode)},
    {111, 1, Enc::kFlag, TARVEL_MEMBER(U, m_keepHistory)},
    {112, 4, Enc::kFloat, TARVEL_MEMBER(U, m_unitAmountE)},
    {116, 4, Enc::kFloat, TARVEL_MEMBER(U, m_salesCost)},
    {120, 1, Enc::kFlag, TARVEL_MEMBER(U, m_unitFlagB)},
    {124, 4, Enc::kFloat, TARVEL_MEMBER(U, m_weight)},
    {128, 3, Enc::kBlanks},
    {131, 1, Enc::kFlag, TARVEL_MEMBER(U, m_unitFlagC)},
    {132, 4, Enc::kZero},
    {136, 8, Enc::kText, TARVEL_MEMBER(U, m_levelCode), 10},
    {216, 8, Enc::kText, TARVEL_MEMBER(U, m_unitText8A)},
    {224, 4, Enc::kFloat, TARVEL_MEMBER(U, m_levelPrice), 10},
    {264, 4, Enc::kFloat, TARVEL_MEMBER(U, m_unitAmountJ)},
    {268, 4, Enc::kFloat, TARVEL_MEMBER(U, m_costA)},
    {272, 4, Enc::kFloat, TARVEL_MEMBER(U, m_costI)},
    {276, 4, Enc::kFloat, TARVEL_MEMBER(U, m_freight)},
    {280, 4, Enc::kFloat, TARVEL_MEMBER(U, m_minPrice)},
    {284, 1, Enc::kChar, TARVEL_MEMBER(U, m_roundingCode)},
    {288, 4, Enc::kFloat, TARVEL_MEMBER(U, m_altCost)},
    {292, 4, Enc::kFloat, TARVEL_MEMBER(U, m_altCost2)},
    {296, 4, Enc::kFloat, TARVEL_MEMBER(U, m_unitAmountG)},
    {300, 4, Enc::kFloat, TARVEL_MEMBER(U, m_unitAmountH)},
    {304, 4, Enc::kFloat, TARVEL_MEMBER(U, m_unitAmountI)},
    {308, 8, Enc::kText, TARVEL_MEMBER(U, m_unitText8D)},
    {316, 20, Enc::kTextUpper, TARVEL_MEMBER(U, m_unitText20A)},
    {336, 20, Enc::kTextUpper, TARVEL_MEMBER(U, m_unitText20B)},
};
// clang-format on

// An update line (numbers are followed by a sign column). Below version 770
// it ends after column 450, then after 461 (770), 502 (777), 522 (1024) and
// 542 (1025). Columns 131-133 are superseded by the matrix code at 416.
// clang-format off
const LineField<U> kLine[] = {
    {0, 10, Col::kText, Mem<&U::m_unitKey10>},
    {10, 1, Col::kFlag, Mem<&U::m_unitFlagC>},
    {11, 1, Col::kSkip},
    {12, 10, Col::kNumber, Mem<&U::m_unitAmountA>},
    {23, 10, Col::kNumber, Mem<&U::m_unitAmountB>},
    {34, 8, Col::kText, Mem<&U::m_unitText8B>},
    {42, 10, Col::kNumber, Mem<&U::m_referencePrice>},
    {53, 8, Col::kText, Mem<&U::m_unitText8C>},
    {61, 12, Col::kText, Mem<&U::m_itemNumber>},
    {73, 5, Col::kNumber, Mem<&U::m_unitNumber>},
    {79, 10, Col::kNumber, Mem<&U::m_costO>},
    {90, 10, Col::kNumber, Mem<&U::m_minMargin>},
    {101, 30, Col::kText, Mem<&U::m_unitDescription>},
    {131, 3, Col::kSkip},
    {134, 1, Col::kFlag, Mem<&U::m_keepHistory>},
    {135, 10, Col::kNumber, Mem<&U::m_unitAmountE>},
    {146, 10, Col::kNumber, Mem<&U::m_salesCost>},
    {157, 1, Col::kFlag, Mem<&U::m_unitFlagB>},
    {158, 1, Col::kChar, Mem<&U::m_unitKeyChar>},
    {159, 3, Col::kText, Mem<&U::m_unit>},
    {162, 10, Col::kNumber, Mem<&U::m_weight>},
    {173, 8, Col::kText, Mem<&U::m_levelCode>, 10},
    {253, 8, Col::kText, Mem<&U::m_unitText8A>},
    {261, 10, Col::kNumber, Mem<&U::m_levelPrice>, 10},
    {371, 10, Col::kNumber, Mem<&U::m_unitAmountJ>},
    {382, 10, Col::kNumber, Mem<&U::m_costA>},
    {393, 10, Col::kNumber, Mem<&U::m_costI>},
    {404, 10, Col::kNumber, Mem<&U::m_freight>},
    {415, 1, Col::kCharUpper, Mem<&U::m_roundingCode>},
    {416, 13, Col::kText, Mem<&U::m_matrixCode>},
    {429, 10, Col::kNumber, Mem<&U::m_altCost>},
    {440, 10, Col::kNumber, Mem<&U::m_altCost2>},
    {451, 10, Col::kNumber, Mem<&U::m_minPrice>, 1, 770},
    {462, 10, Col::kNumber, Mem<&U::m_unitAmountG>, 1, 777},
    {473, 8, Col::kText, Mem<&U::m_unitText8D>, 1, 777},
    {481, 10, Col::kNumber, Mem<&U::m_unitAmountH>, 1, 777},
    {492, 10, Col::kNumber, Mem<&U::m_unitAmountI>, 1, 777},
    {503, 20, Col::kText, Mem<&U::m_unitText20A>, 1, 1024},
    {523, 20, Col::kText, Mem<&U::m_unitText20B>, 1, 1025},
};
// clang-format on

// clang-format off
const KeySegment kKeys[] = {
    {1, 13, kKeyDuplicates | kKeyModifiable, kKeyTypeString},  // 0: item number, key character
    {1, 12, kKeyDuplicates, kKeyTypeString},                   // 1: item number
    {1, 12, kKeySegmented, kKeyTypeString},                    // 2: item number,
    {14, 3, 0, kKeyTypeString},                                //    unit
};
// clang-format on

constexpr int kKeyItemUnit = 2;
// Characters of m_key that DeleteItemUnit fills for keys 0, 1 and 2, matching the segment lengths
// in kKeys: 13 for item number and key character, 12 for the item number, and 12 + 3 = 15 across
// key 2's two segments.
constexpr int kKeyWidths[] = {13, 12, 15};

}  // namespace

const TableInfo& ItemUnitTableInfo() {
    // Built on the first call; every later call returns the same object.
    static const TableInfo info{"ITEMUNIT.DB", MakeTable<CItemUnitDB>,
                                DescribeImage<CItemUnit, kImage>, CItemUnitDB::kRecordLength};
    return info;
}

int CItemUnitDB::Create(const char* path) {
    // kKeys holds four segments but only three keys, because key 2 is segmented and spans the last
    // two entries; the 3 counts keys, not segments.
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 3);
}

int CItemUnitDB::GetUpdateLineLength() {
    // Each length is where the version's last kLine column ends, plus its sign column and the
    // newline. Below 770: 440 + 10 + 1 + 1 = 452. From 1024 the last field is a 20-wide text with
    // no sign column: 503 + 20 + 1 = 524.
    if (m_version < 770) return 452;
    if (m_version < 777) return 463;
    if (m_version < 1024) return 504;
    if (m_version == 1024) return 524;
    return 544;
}

int CItemUnitDB::GetItemUnit(CItemUnit& itemUnit, const char* itemNumber, const char* unit) {
    // Key 2 is the item number in bytes 0-11 followed by the unit in 12-14; a null pointer is put
    // as an empty text.
    store::Put(m_key, 12, itemNumber ? itemNumber : "");
    store::Put(m_key + 12, 3, unit ? unit : "");
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, kKeyItemUnit, kRecordLength);
    // Only status 0 decodes, so on any failure the caller's itemUnit keeps its values.
    if (rc == 0) store::Decode<CItemUnit>(kImage, image, itemUnit);
    return rc;
}

int CItemUnitDB::UpdateItemUnit(CItemUnit& itemUnit) {
    // The key comes from itemUnit's own item number and unit; the read must succeed before
    // anything is written, and its status (4 for no such unit) is returned otherwise.
    store::Put(m_key, 12, itemUnit.m_itemNumber.str());
    store::Put(m_key + 12, 3, itemUnit.m_unit.str());
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, kKeyItemUnit, kRecordLength);
    if (rc != 0) return rc;
    // Encoding over the stored image rewrites only the ranges kImage lists, so unlisted bytes such
    // as 26-27 keep what the file held.
    tables::EncodePadded<CItemUnit>(kImage, itemUnit, image);
    return WriteImage(false, image, kRecordLength, m_key, kKeyItemUnit);
}

int CItemUnitDB::InsertItemUnit(CItemUnit& itemUnit) {
    // Zero-filled, so bytes no kImage entry covers are written as zero.
    uint8_t image[kRecordLength] = {};
    tables::EncodePadded<CItemUnit>(kImage, itemUnit, image);
    // The key is copied from the encoded image, so it is the upper-cased, padded form actually
    // stored. The item number comes from bytes 0-11 and the unit from 13-15; the key character at
    // byte 12 is skipped, since key 2's segments start at positions 1 and 14.
    std::memcpy(m_key, image, 12);
    std::memcpy(m_key + 12, image + 13, 3);
    return WriteImage(true, image, kRecordLength, m_key, kKeyItemUnit);
}

int CItemUnitDB::DeleteItemUnit(const char* key, int keyNumber) {
    // Checked before kKeyWidths is indexed, so a number outside 0-2 returns without touching m_key
    // or the file.
    if (keyNumber < 0 || keyNumber > 2) return recman::kInvalidKeyNumber;
    store::Put(m_key, kKeyWidths[keyNumber], key ? key : "");
    uint8_t image[kRecordLength];
    return DeleteKeyed(image, kRecordLength, m_key, keyNumber, kRecordLength);
}

std::string CItemUnitDB::FormatUpdateLine(CItemUnit& record, int version) {
    return tables::UpdateLine<CItemUnitDB, U>(kLine, record, version);
}

void CItemUnitDB::ProcessUpdateRecord(char firstChar) {
    // 15 is a delete line's key length, item number plus unit; the first handler gets that key,
    // the second a full line.
    ProcessFixedLine(
        firstChar, 15,
        [this](std::string_view key) {
            std::string text(key);
            // A key holding a line break is rejected as a format error instead of being used to
            // delete.
            if (tables::HasLineBreak(text)) {
                FormatError();
                return;
            }
            // Deletes by key 2, so the 15 characters read as item number (12) then unit (3).
            int rc = DeleteItemUnit(text.c_str(), kKeyItemUnit);
            if (rc != 0) AddMessageF("Error %d Deleting Item Unit %s", rc, text.c_str());
        },
        [this](std::string_view line) {
            if (tables::HasLineBreak(line)) {
                FormatError();
                return;
            }
            CItemUnit itemUnit;
            // The file's version goes with kLine, whose later columns carry the version they first
            // appear in.
            store::Parse<CItemUnit>(kLine, line, m_version, itemUnit);
            int rc = tables::ChangeOrAdd(*this, &CItemUnitDB::UpdateItemUnit,
                                         &CItemUnitDB::InsertItemUnit, itemUnit);
            // History is touched only after a successful write and only when the keep-history flag
            // is off; the velocity table is opened anew for each such line.
            if (rc == 0 && !itemUnit.m_keepHistory) {
                CVelocityDB history;
                rc = history.Open();
                if (rc == 0) rc = history.MarkUnitHistory(itemUnit.m_itemNumber, itemUnit.m_unit);
                // A missing history file leaves nothing to mark and counts as success; other open
                // or mark failures are reported like write failures.
                if (rc == recman::kFileNotFound) rc = 0;
            }
            if (rc != 0) AddMessageF("Error %d Writing to Unit Database", rc);
        });
}
