/*
 * Stores warehouse markup records, whose image fields run up to byte 143, and applies update lines
 * that add, change or delete them. Reads go through ReadMarkup with any of six keys, whose key
 * text is cut and padded to that key's width. Writes and deletes use unique maintenance key 3, the
 * first 31 image bytes, so the encoded image itself supplies the key value. ProcessUpdateRecord
 * picks the line length from the action letter, then either deletes by key text or parses kLine
 * and stores the result by update or insert.
 */
#include "tables/CWhsMarkupDB.h"

#include <cstring>
#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "tables/KeyText.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using C = CWhsMarkup;

// The record image; bytes 31 and 62-63 are reserved.
// clang-format off
const ImageField<C> kImage[] = {
    {0, 4, Enc::kTextUpper, TARVEL_MEMBER(C, m_chainCode)},
    {4, 8, Enc::kTextUpper, TARVEL_MEMBER(C, m_customerGroup)},
    {12, 6, Enc::kTextUpper, TARVEL_MEMBER(C, m_customerNumber)},
    {18, 2, Enc::kTextUpper, TARVEL_MEMBER(C, m_productLine)},
    {20, 3, Enc::kTextUpper, TARVEL_MEMBER(C, m_groupCode)},
    {23, 5, Enc::kTextUpper, TARVEL_MEMBER(C, m_categoryCode)},
    {28, 1, Enc::kFlag, TARVEL_MEMBER(C, m_unitFlagClear)},
    {29, 1, Enc::kFlag, TARVEL_MEMBER(C, m_unitFlagSet)},
    {30, 1, Enc::kFlag, TARVEL_MEMBER(C, m_byWeight)},
    {32, 4, Enc::kFloat, TARVEL_MEMBER(C, m_markupValue)},
    {36, 4, Enc::kFloat, TARVEL_MEMBER(C, m_secondValue)},
    {40, 4, Enc::kLong, TARVEL_MEMBER(C, m_date)},
    {44, 1, Enc::kFlag, TARVEL_MEMBER(C, m_secondCost)},
    {45, 1, Enc::kChar, TARVEL_MEMBER(C, m_costLetter)},
    {46, 1, Enc::kChar, TARVEL_MEMBER(C, m_methodLetter)},
    {47, 4, Enc::kTextUpper, TARVEL_MEMBER(C, m_priceCode)},
    {51, 1, Enc::kFlag, TARVEL_MEMBER(C, m_furtherFlag)},
    {52, 1, Enc::kChar, TARVEL_MEMBER(C, m_letters), 10},
    {64, 4, Enc::kFloat, TARVEL_MEMBER(C, m_valuesA), 10},
    {104, 4, Enc::kFloat, TARVEL_MEMBER(C, m_valuesB), 10},
};
// clang-format on

// An add-or-change line after its action letter: 314 columns and the line
// feed. Amounts are ten columns and a sign column.
// clang-format off
const LineField<C> kLine[] = {
    {0, 4, Col::kText, Mem<&C::m_chainCode>},
    {4, 8, Col::kText, Mem<&C::m_customerGroup>},
    {12, 6, Col::kText, Mem<&C::m_customerNumber>},
    {18, 2, Col::kText, Mem<&C::m_productLine>},
    {20, 5, Col::kSkip},
    {25, 10, Col::kNumber, Mem<&C::m_markupValue>},
    {36, 10, Col::kNumber, Mem<&C::m_secondValue>},
    {47, 8, Col::kSkip},
    {55, 1, Col::kCharUpper, Mem<&C::m_costLetter>},
    {56, 1, Col::kFlag, Mem<&C::m_unitFlagClear>},
    {57, 1, Col::kFlag, Mem<&C::m_unitFlagSet>},
    {58, 1, Col::kCharUpper, Mem<&C::m_methodLetter>},
    {59, 4, Col::kText, Mem<&C::m_priceCode>},
    {63, 3, Col::kText, Mem<&C::m_groupCode>},
    {66, 5, Col::kText, Mem<&C::m_categoryCode>},
    {71, 1, Col::kFlag, Mem<&C::m_byWeight>},
    {72, 1, Col::kFlag, Mem<&C::m_furtherFlag>},
    {73, 10, Col::kNumber, Mem<&C::m_valuesB>, 10},
    {183, 10, Col::kNumber, Mem<&C::m_valuesA>, 10},
    {293, 1, Col::kCharUpper, Mem<&C::m_letters>, 10},
    {303, 10, Col::kDate, Mem<&C::m_date>},
    {313, 1, Col::kFlag, Mem<&C::m_secondCost>},
};
// clang-format on

constexpr uint16_t kDup = recman::kKeyDuplicates | recman::kKeyModifiable;
// The segmented entries join with the next one: keys 4 and 5 each take two segments, so the eight
// entries make kKeyCount keys.
constexpr uint16_t kDupSegment = kDup | recman::kKeySegmented;
// clang-format off
const KeySegment kKeys[] = {
    {1, 4, kDup, recman::kKeyTypeString},
    {5, 8, kDup, recman::kKeyTypeString},
    {13, 6, kDup, recman::kKeyTypeString},
    {1, 31, 0, recman::kKeyTypeString},
    {1, 29, kDupSegment, recman::kKeyTypeString},
    {31, 1, kDup, recman::kKeyTypeString},
    {1, 28, kDupSegment, recman::kKeyTypeString},
    {30, 2, kDup, recman::kKeyTypeString},
};
// clang-format on
constexpr int kKeyCount = 6;
// The unique key with no flags, {1, 31}, covering image bytes 0-30.
constexpr int kMaintenanceKey = 3;

// Characters of key text that each key takes.
constexpr int kKeyWidth[kKeyCount] = {4, 8, 6, 31, 31, 31};

void EncodeMarkup(C& markup, uint8_t* image) {
    store::Encode<C>(kImage, markup, image);
    tables::BlankPadTexts<C>(kImage, image);
}

}  // namespace

// A whole-object assignment; returning *this allows chained calls.
CWhsMarkup& CWhsMarkup::CopyFrom(const CWhsMarkup& other) {
    *this = other;
    return *this;
}

const TableInfo& WhsMarkupTableInfo() {
    static const TableInfo info{"WHSMRKUP.DB", MakeTable<CWhsMarkupDB>, DescribeImage<C, kImage>,
                                CWhsMarkupDB::kRecordLength};
    return info;
}

int CWhsMarkupDB::Create(const char* path) {
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, kKeyCount);
}

int CWhsMarkupDB::ReadMarkup(int keyNumber, const char* keyText, uint8_t* image) {
    // Rejects numbers outside 0-5 before m_key is touched.
    if (keyNumber < 0 || keyNumber >= kKeyCount) return recman::kInvalidKeyNumber;
    // For example, key 2 takes 6 characters (the customer number) and key 3 takes 31.
    tables::Put(m_key, kKeyWidth[keyNumber], keyText);
    return ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, keyNumber, kRecordLength);
}

int CWhsMarkupDB::GetMarkup(int keyNumber, const char* keyText, CWhsMarkup& markup) {
    uint8_t image[kRecordLength];
    int rc = ReadMarkup(keyNumber, keyText, image);
    if (rc == 0) store::Decode<C>(kImage, image, markup);
    return rc;
}

// Only reports whether a record exists; the image read is discarded.
int CWhsMarkupDB::FindMarkup(int keyNumber, const char* keyText) {
    uint8_t image[kRecordLength];
    return ReadMarkup(keyNumber, keyText, image);
}

int CWhsMarkupDB::WriteMarkup(CWhsMarkup& markup, bool insert) {
    uint8_t image[kRecordLength] = {};
    EncodeMarkup(markup, image);
    // Key 3 starts at position 1, so the image's leading bytes are the key value.
    std::memcpy(m_key, image, kMaintenanceKeyLength);
    if (!insert) {
        // An update first reads the stored record by key 3, which returns its error code when
        // there is none.
        int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, kMaintenanceKey,
                           kRecordLength);
        if (rc != 0) return rc;
        // The read overwrote image with the stored record, so markup is encoded again before
        // writing.
        EncodeMarkup(markup, image);
    }
    return WriteImage(insert, image, kRecordLength, m_key, kMaintenanceKey);
}

int CWhsMarkupDB::UpdateMarkup(CWhsMarkup& markup) { return WriteMarkup(markup, false); }

int CWhsMarkupDB::InsertMarkup(CWhsMarkup& markup) { return WriteMarkup(markup, true); }

int CWhsMarkupDB::DeleteMarkup(const char* keyText) {
    tables::Put(m_key, kMaintenanceKeyLength, keyText);
    uint8_t image[kRecordLength];
    return DeleteKeyed(image, kRecordLength, m_key, kMaintenanceKey, kRecordLength);
}

std::string CWhsMarkupDB::FormatUpdateLine(CWhsMarkup& record, int version) {
    // kLine describes the columns after the action letter, so 'A' is put in front.
    return 'A' + tables::UpdateLine<CWhsMarkupDB, C>(kLine, record, version);
}

void CWhsMarkupDB::ProcessUpdateRecord(char firstChar) {
    // Only 'D' or 'd' deletes; every other letter is taken as add-or-change.
    bool isDelete = firstChar == 'D' || firstChar == 'd';
    // The characters after the action letter, the line feed last.
    unsigned length = isDelete ? kMaintenanceKeyLength + 1 : GetUpdateLineLength();
    std::string rest(length, '\0');
    // A short read, or a line without its closing line feed, is a format error, and nothing is
    // changed.
    if (ReadUpdateChars(rest.data(), length) != length || rest.back() != '\n') {
        FormatError();
        return;
    }
    // The line feed is dropped so that the rest is the bare key text or columns.
    rest.pop_back();
    if (isDelete) {
        int rc = DeleteMarkup(rest.c_str());
        // The message includes the key text of the delete that failed.
        if (rc != 0) AddMessageF("Error %d Deleting WhsMarkup\n%s", rc, rest.c_str());
        return;
    }
    CWhsMarkup markup;
    store::Parse<C>(kLine, rest, m_version, markup);
    // UpdateMarkup returns the read's error code when there is no stored record, and InsertMarkup
    // is the other option, so one line form serves both cases.
    tables::StoreRecord(*this, &CWhsMarkupDB::UpdateMarkup, &CWhsMarkupDB::InsertMarkup, markup,
                        "Error %d Writing to database");
}
