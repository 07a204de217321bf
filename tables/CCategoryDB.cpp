/*
 * Converts CCategory records between their 48-byte image and their update line, with the
 * last-margin flag handled outside both field tables. The flag reads as set for every byte but
 * 'N', and it is written as 'Y' or 'N'. It is on a line only from version 777 on. Each write goes
 * through WriteCategory, and an update overlays the fields on the stored record.
 * ProcessUpdateRecord routes delete lines to DeleteCategory and full lines to StoreRecord.
 */
#include "tables/CCategoryDB.h"

#include <cstring>
#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "tables/KeyText.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using C = CCategory;

// The record image without its last-margin flag (byte 44), which reads as
// set unless it holds 'N' (see FlagFromImage).
// clang-format off
const ImageField<C> kImage[] = {
    {0, 5, Enc::kTextUpper, TARVEL_MEMBER(C, m_categoryCode)},
    {5, 3, Enc::kTextUpper, TARVEL_MEMBER(C, m_code3)},
    {8, 30, Enc::kText, TARVEL_MEMBER(C, m_description)},
    {38, 2, Enc::kTextUpper, TARVEL_MEMBER(C, m_code2)},
    {40, 4, Enc::kLong, TARVEL_MEMBER(C, m_number)},
};
// clang-format on
constexpr size_t kFlagOffset = 44;

// The record line: 51 columns (52 from version 777) and the line feed.
// Columns 0-2 and 33-34 are not read. The last-margin flag at column 51
// counts as set for any character but N.
constexpr int kVersionFlag = 777;
// clang-format off
const LineField<C> kLine[] = {
    {3, 30, Col::kText, Mem<&C::m_description>},
    {35, 2, Col::kText, Mem<&C::m_code2>},
    {37, 5, Col::kNumber, Mem<&C::m_number>},
    {43, 3, Col::kText, Mem<&C::m_code3>},
    {46, 5, Col::kText, Mem<&C::m_categoryCode>},
};
// clang-format on
constexpr size_t kFlagColumn = 51;

// The single key: the 5-byte category code as a string.
const KeySegment kKeys[] = {{1, 5, 0, recman::kKeyTypeString}};

// Blank or zero bytes count as set, so records written without the flag allow last-margin pricing.
bool FlagSet(uint8_t c) { return c != 'N'; }

void DecodeCategory(const uint8_t* image, C& category) {
    store::Decode<C>(kImage, image, category);
    // kImage does not cover byte 44, so the flag is decoded here.
    category.m_lastMargin = FlagSet(image[kFlagOffset]);
}

void EncodeCategory(C& category, uint8_t* image) {
    store::Encode<C>(kImage, category, image);
    // Padding runs after encoding, so texts shorter than their width end in blanks rather than in
    // the zero bytes of the fresh image.
    tables::BlankPadTexts<C>(kImage, image);
    image[kFlagOffset] = category.m_lastMargin ? 'Y' : 'N';
}

// The flag is appended by hand because a description built from kImage alone would leave it out.
FieldList DescribeCategory(const uint8_t* image, size_t) {
    C category;
    DecodeCategory(image, category);
    FieldList fields = store::Describe<C>(kImage, category);
    fields.emplace_back("m_lastMargin", store::ValueText(category.m_lastMargin));
    return fields;
}

}  // namespace

const TableInfo& CategoryTableInfo() {
    static const TableInfo info{"CATEGORY.DB", MakeTable<CCategoryDB>, DescribeCategory,
                                CCategoryDB::kRecordLength};
    return info;
}

int CCategoryDB::Create(const char* path) {
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 1);
}

// Below 777 a line is 51 columns and a newline (52). From 777 on, the flag adds column 51 (53).
int CCategoryDB::GetUpdateLineLength() { return m_version < kVersionFlag ? 52 : 53; }

int CCategoryDB::GetCategory(const char* categoryCode, CCategory& category) {
    tables::Put(m_key, kCodeLength, categoryCode);
    uint8_t image[kRecordLength];
    // Exact-key read; the category is decoded only on status 0.
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
    if (rc == 0) DecodeCategory(image, category);
    return rc;
}

int CCategoryDB::WriteCategory(CCategory& category, bool insert) {
    uint8_t image[kRecordLength] = {};
    EncodeCategory(category, image);
    // The key is taken from the encoded image, so it is the padded, upper-cased code.
    std::memcpy(m_key, image, kCodeLength);
    if (!insert) {
        // An update reads the stored record into image and then encodes over it, so bytes 45-47
        // keep their stored values. A missing category returns 4 before anything is written.
        int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
        if (rc != 0) return rc;
        EncodeCategory(category, image);
    }
    return WriteImage(insert, image, kRecordLength, m_key, 0);
}

int CCategoryDB::UpdateCategory(CCategory& category) { return WriteCategory(category, false); }

int CCategoryDB::InsertCategory(CCategory& category) { return WriteCategory(category, true); }

int CCategoryDB::DeleteCategory(const char* categoryCode) {
    tables::Put(m_key, kCodeLength, categoryCode);
    uint8_t image[kRecordLength];
    return DeleteKeyed(image, kRecordLength, m_key, 0, kRecordLength);
}

std::string CCategoryDB::FormatUpdateLine(CCategory& record, int version) {
    std::string line = tables::UpdateLine<CCategoryDB, C>(kLine, record, version);
    // kLine has no flag field, so the flag is written into the built line. Lines for versions
    // below 777 have no such column.
    if (version >= kVersionFlag) line[kFlagColumn] = record.m_lastMargin ? 'Y' : 'N';
    return line;
}

void CCategoryDB::ProcessUpdateRecord(char firstChar) {
    // Delete lines carry a kCodeLength-character key. For example, "ABCDE" and a newline deletes
    // category ABCDE.
    ProcessFixedLine(
        firstChar, kCodeLength,
        [this](std::string_view key) {
            tables::DeleteByKey(*this, &CCategoryDB::DeleteCategory, key,
                                "Error %d Deleting Category %s");
        },
        [this](std::string_view line) {
            CCategory category;
            store::Parse<C>(kLine, line, m_version, category);
            // Lines older than 777 leave the flag at its default, true.
            if (m_version >= kVersionFlag) category.m_lastMargin = FlagSet(line[kFlagColumn]);
            // StoreRecord is given both the update and the insert path, along with the message
            // format for a failed write.
            tables::StoreRecord(*this, &CCategoryDB::UpdateCategory, &CCategoryDB::InsertCategory,
                                category, "Error %d Writing to database");
        });
}
