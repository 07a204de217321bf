/*
 * Converts WHSCODE.DB product lines between CWhscode objects, their 33-byte stored image and their
 * update-file lines. kImage drives every read and write of the image, and kLine drives the
 * update-line columns except the last-margin flag, which FormatUpdateLine and ProcessUpdateRecord
 * both handle by hand at column 32. Get, write and delete all build the 2-byte key in m_key before
 * the keyed record call.
 */
#include "tables/CWhscodeDB.h"

#include <cstring>
#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "tables/KeyText.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using C = CWhscode;

// Bytes 0-1, 2-31 and 32 fill exactly kRecordLength (33), so a field added here must also grow the
// record length.
const ImageField<C> kImage[] = {
    {0, 2, Enc::kTextUpper, TARVEL_MEMBER(C, m_productLine)},
    {2, 30, Enc::kText, TARVEL_MEMBER(C, m_description)},
    {32, 1, Enc::kFlag, TARVEL_MEMBER(C, m_lastMargin)},
};

// The record line: 33 columns and the line feed. Column 32, the last-margin
// flag, counts as set for any character but N.
const LineField<C> kLine[] = {
    {0, 2, Col::kText, Mem<&C::m_productLine>},
    {2, 30, Col::kText, Mem<&C::m_description>},
};
// Column 32 comes right after the 30-column description that starts at column 2.
constexpr size_t kFlagColumn = 32;

// The single key (key 0): the 2-byte product-line code at the start of the record.
const KeySegment kKeys[] = {{1, 2, 0, recman::kKeyTypeString}};

}  // namespace

const TableInfo& WhscodeTableInfo() {
    static const TableInfo info{"WHSCODE.DB", MakeTable<CWhscodeDB>, DescribeImage<C, kImage>,
                                CWhscodeDB::kRecordLength};
    return info;
}

int CWhscodeDB::Create(const char* path) {
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 1);
}

int CWhscodeDB::GetWhscode(const char* productLine, CWhscode& line) {
    // Blank-padded and upper-cased like the stored key, so "a" looks up "A ".
    tables::Put(m_key, kCodeLength, productLine);
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
    if (rc == 0) store::Decode<C>(kImage, image, line);
    return rc;
}

// An update first re-reads the stored record so that a missing product line returns that status
// (4) without writing. The read overwrites image, so the record is encoded again over it.
int CWhscodeDB::WriteWhscode(CWhscode& line, bool insert) {
    uint8_t image[kRecordLength] = {};
    store::Encode<C>(kImage, line, image);
    // Short text leaves zero bytes; turning them into blanks keeps the stored key equal to the
    // keys Put builds.
    tables::BlankPadTexts<C>(kImage, image);
    // The key is taken from the encoded image, so it is already upper-cased and padded.
    std::memcpy(m_key, image, kCodeLength);
    if (!insert) {
        int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
        if (rc != 0) return rc;
        store::Encode<C>(kImage, line, image);
        tables::BlankPadTexts<C>(kImage, image);
    }
    return WriteImage(insert, image, kRecordLength, m_key, 0);
}

int CWhscodeDB::UpdateWhscode(CWhscode& line) { return WriteWhscode(line, false); }

int CWhscodeDB::InsertWhscode(CWhscode& line) { return WriteWhscode(line, true); }

int CWhscodeDB::DeleteWhscode(const char* productLine) {
    tables::Put(m_key, kCodeLength, productLine);
    uint8_t image[kRecordLength];
    return DeleteKeyed(image, kRecordLength, m_key, 0, kRecordLength);
}

std::string CWhscodeDB::FormatUpdateLine(CWhscode& record, int version) {
    std::string line = tables::UpdateLine<CWhscodeDB, C>(kLine, record, version);
    // kLine has no column for the flag, so it is written here after the other columns.
    line[kFlagColumn] = record.m_lastMargin ? 'Y' : 'N';
    return line;
}

void CWhscodeDB::ProcessUpdateRecord(char firstChar) {
    ProcessFixedLine(
        firstChar, kCodeLength,
        [this](std::string_view key) {
            tables::DeleteByKey(*this, &CWhscodeDB::DeleteWhscode, key,
                                "Error %d Deleting Product Line %s");
        },
        [this](std::string_view text) {
            CWhscode line;
            store::Parse<C>(kLine, text, m_version, line);
            // Only 'N' forbids last-margin pricing; a blank column allows it.
            line.m_lastMargin = text[kFlagColumn] != 'N';
            // Tries the update first and inserts only when it reports no such record.
            tables::StoreRecord(*this, &CWhscodeDB::UpdateWhscode, &CWhscodeDB::InsertWhscode, line,
                                "Error %d Writing to Database");
        });
}
