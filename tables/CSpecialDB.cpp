/*
 * Converts SPECIAL.DB records between CSpecial, the 52-byte image and the 87-column update line.
 * FindFirst positions on key 1 (item and unit); FindNext continues from the last record read. Both
 * pass the image through Unpack, which treats a special whose end time has passed as not found.
 * Updates, inserts and deletes use key 0 (special number, item, unit; 21 bytes).
 * ProcessUpdateRecord deletes an ended special instead of storing it.
 */
#include "tables/CSpecialDB.h"

#include <cstring>
#include <ctime>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "store/KeyBuffer.h"
#include "tables/LayoutRules.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using R = CSpecial;

// clang-format off
const ImageField<R> kImage[] = {
    {0, 6, Enc::kTextUpper, TARVEL_MEMBER(R, m_specialNumber)},
    {6, 12, Enc::kTextUpper, TARVEL_MEMBER(R, m_itemNumber)},
    {18, 3, Enc::kTextUpper, TARVEL_MEMBER(R, m_unit)},
    {21, 3, Enc::kZero},
    {24, 4, Enc::kLong, TARVEL_MEMBER(R, m_endTime)},
    {28, 1, Enc::kFlag, TARVEL_MEMBER(R, m_bRestricted)},
    {29, 1, Enc::kFlag, TARVEL_MEMBER(R, m_bSecondFlag)},
    {30, 2, Enc::kZero},
    {32, 4, Enc::kFloat, TARVEL_MEMBER(R, m_firstAmount)},
    {36, 4, Enc::kFloat, TARVEL_MEMBER(R, m_secondAmount)},
    {40, 4, Enc::kFloat, TARVEL_MEMBER(R, m_specialAmount)},
    {44, 4, Enc::kFloat, TARVEL_MEMBER(R, m_fourthAmount)},
    {48, 1, Enc::kFlag, TARVEL_MEMBER(R, m_bSpecialPrice)},
    {49, 3, Enc::kZero},
};
// clang-format on

// A record line; amounts are ten columns and a sign column.
// clang-format off
const LineField<R> kLine[] = {
    {0, 8, Col::kSkip},
    {8, 10, Col::kNumber, Mem<&R::m_firstAmount>},
    {19, 12, Col::kText, Mem<&R::m_itemNumber>},
    {31, 10, Col::kNumber, Mem<&R::m_secondAmount>},
    {42, 10, Col::kNumber, Mem<&R::m_specialAmount>},
    {53, 10, Col::kNumber, Mem<&R::m_fourthAmount>},
    {64, 1, Col::kFlagAnyCase, Mem<&R::m_bRestricted>},
    {65, 3, Col::kText, Mem<&R::m_unit>},
    {68, 1, Col::kFlagAnyCase, Mem<&R::m_bSecondFlag>},
    {69, 10, Col::kDate, Mem<&R::m_endTime>},
    {79, 6, Col::kText, Mem<&R::m_specialNumber>},
    {85, 1, Col::kFlagAnyCase, Mem<&R::m_bSpecialPrice>},
};
// clang-format on

const KeySegment kKeys[] = {
    {1, 21, 0, recman::kKeyTypeString},
    {7, 15, recman::kKeyDuplicates, recman::kKeyTypeString},
};

// Key 0 is image bytes 0-20. Key 1 starts at image offset 6 and covers 15 bytes.
constexpr int kKeyLength = 21;  // special number, item number, unit
constexpr int kItemOffset = 6;
constexpr int kItemUnitLength = 15;  // item number, unit

// An end time of -1 never ends. Example: end time 1000 with now 2000 has ended, while end time
// 2000 with now 2000 has not.
bool HasEnded(int64_t endTime, int64_t now) { return endTime != -1 && endTime < now; }

}  // namespace

const TableInfo& SpecialTableInfo() {
    static const TableInfo info{"SPECIAL.DB", MakeTable<CSpecialDB>,
                                DescribeImage<CSpecial, kImage>, CSpecialDB::kRecordLength};
    return info;
}

int CSpecialDB::Create(const char* path) {
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 2);
}

int CSpecialDB::Unpack(const uint8_t* image, bool ignoreEndTime, CSpecial& record) {
    // The record is decoded before the end-time test, so a 4 caused by an ended special still
    // leaves record filled.
    store::Decode<CSpecial>(kImage, image, record);
    if (!ignoreEndTime && HasEnded(record.m_endTime, std::time(nullptr)))
        return recman::kKeyNotFound;
    return 0;
}

int CSpecialDB::FindFirst(const char* itemNumber, const char* unit, bool ignoreEndTime,
                          CSpecial& record) {
    // The key is built in a local buffer and then copied into m_key, because the local copy is
    // still needed after the read to check the record that was found.
    uint8_t wanted[kItemUnitLength];
    store::Put(wanted, 12, Text(itemNumber));
    store::Put(wanted + 12, 3, Text(unit));
    std::memcpy(m_key, wanted, sizeof wanted);
    uint8_t image[kRecordLength];
    int rc = ReadImage(recman::kGetGreaterOrEqual, kItemKey, image);
    if (rc != 0) return rc;
    // A greater-or-equal read returns the next item unit when the one asked for has no special.
    // Example: a search for item A1 finds a record for A2; the 15 bytes differ, so the result is 4
    // and record is not touched.
    if (std::memcmp(image + kItemOffset, wanted, sizeof wanted) != 0) return recman::kKeyNotFound;
    return Unpack(image, ignoreEndTime, record);
}

int CSpecialDB::FindNext(int keyNumber, bool ignoreEndTime, CSpecial& record) {
    uint8_t image[kRecordLength];
    // Any key number other than 1 reads in key 0 order. The read continues from the position of
    // the previous read, so FindFirst or another read must come first.
    int rc = ReadImage(recman::kGetNext, keyNumber == kItemKey ? kItemKey : 0, image);
    if (rc != 0) return rc;
    return Unpack(image, ignoreEndTime, record);
}

int CSpecialDB::UpdateSpecial(CSpecial& record) {
    // The special is rewritten by key 0, matching on all 21 bytes.
    return RewriteRecord<CSpecial>(kImage, record, 0, kKeyLength);
}

int CSpecialDB::InsertSpecial(CSpecial& record) {
    return InsertRecord<CSpecial>(kImage, record, 0);
}

int CSpecialDB::DeleteSpecial(const char* keyText) {
    store::Put(m_key, kKeyLength, Text(keyText));
    return DeleteEqual(0);
}

std::string CSpecialDB::FormatUpdateLine(CSpecial& record, int version) {
    return tables::UpdateLine<CSpecialDB, R>(kLine, record, version);
}

void CSpecialDB::ProcessUpdateRecord(char firstChar) {
    ProcessFixedLine(
        firstChar, kKeyLength,
        [&](std::string_view key) {
            tables::DeleteByKey(*this, &CSpecialDB::DeleteSpecial, key,
                                "Error %d Deleting Special for %s");
        },
        [&](std::string_view line) {
            tables::RejectIncompleteDates<CSpecial>(kLine, line, m_version);
            CSpecial record;
            store::Parse<CSpecial>(kLine, line, m_version, record);
            int rc;
            // An ended special is checked against the current time when the line is processed.
            if (HasEnded(record.m_endTime, std::time(nullptr))) {
                // An ended special is not kept: it also ends a stored version of it.
                uint8_t image[kRecordLength] = {};
                // The record is encoded into a zeroed image, and its first 21 bytes are copied
                // into m_key as the key-0 value to delete.
                tables::EncodePadded<CSpecial>(kImage, record, image);
                std::memcpy(m_key, image, kKeyLength);
                rc = DeleteEqual(0);
            } else {
                rc = tables::ChangeOrAdd(*this, &CSpecialDB::UpdateSpecial,
                                         &CSpecialDB::InsertSpecial, record);
            }
            // Both the delete path and the store path report failure with the same message.
            if (rc != 0) AddMessageF("Error %d Writing to database", rc);
        });
}
