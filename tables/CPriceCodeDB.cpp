/*
 * Stores price codes in a keyed file of 40-byte records and moves them between stored records,
 * CPriceCode objects and update lines. kImage maps record bytes to members for Decode and Encode.
 * kLine maps update-line columns for Parse and FormatUpdateLine. Lookups place the code in m_key
 * and read through ReadCode. Writes go through WriteCode, which reads the stored record first when
 * updating. ProcessUpdateRecord turns each update line into either a delete or a change-or-add.
 */
#include "tables/CPriceCodeDB.h"

#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "tables/KeyText.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using C = CPriceCode;

// The record image; bytes 29-31 are reserved.
// clang-format off
const ImageField<C> kImage[] = {
    {0, 4, Enc::kTextUpper, TARVEL_MEMBER(C, m_priceCode)},
    {4, 25, Enc::kText, TARVEL_MEMBER(C, m_description)},
    {32, 4, Enc::kLong, TARVEL_MEMBER(C, m_matrixColumn)},
    {36, 4, Enc::kLong, TARVEL_MEMBER(C, m_marketLevel)},
};
// clang-format on

// The record line: 41 columns and the line feed, the code at its end.
// Columns 0-1 are not read. The two numbers are plain decimal digits with
// no sign column (a text column read into a number member).
// clang-format off
const LineField<C> kLine[] = {
    {2, 5, Col::kText, Mem<&C::m_matrixColumn>},
    {7, 25, Col::kText, Mem<&C::m_description>},
    {32, 5, Col::kText, Mem<&C::m_marketLevel>},
    {37, 4, Col::kText, Mem<&C::m_priceCode>},
};
// clang-format on

const KeySegment kKeys[] = {{1, 4, 0, recman::kKeyTypeString}};

}  // namespace

const TableInfo& PriceCodeTableInfo() {
    // Built once, on the first call, as a function-local static; it gives the registry the file
    // name, a factory, the image description and the 40-byte length.
    static const TableInfo info{"PRICECD.DB", MakeTable<CPriceCodeDB>, DescribeImage<C, kImage>,
                                CPriceCodeDB::kRecordLength};
    return info;
}

int CPriceCodeDB::Create(const char* path) {
    // The file has a single key, taken from kKeys: a unique four-byte string starting at position
    // 1, which is byte 0 of the record.
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 1);
}

int CPriceCodeDB::ReadCode(int operation, CPriceCode& code) {
    uint8_t image[kRecordLength];
    // The last argument asks for exactly kRecordLength bytes. code is decoded only on status 0,
    // which is why it stays untouched on every other status.
    int rc = ReadKeyed(operation, image, kRecordLength, m_key, 0, kRecordLength);
    if (rc == 0) store::Decode<C>(kImage, image, code);
    return rc;
}

int CPriceCodeDB::GetPriceCode(const char* priceCode, CPriceCode& code) {
    // The code is written into m_key sized to kCodeLength and then read on key 0.
    tables::Put(m_key, kCodeLength, priceCode);
    return ReadCode(recman::kGetEqual, code);
}

int CPriceCodeDB::GetFirstPriceCode(CPriceCode& code) { return ReadCode(recman::kGetFirst, code); }

// kGetNext continues from the position of the last read on this file, so it follows
// GetFirstPriceCode or another read.
int CPriceCodeDB::GetNextPriceCode(CPriceCode& code) { return ReadCode(recman::kGetNext, code); }

int CPriceCodeDB::WriteCode(CPriceCode& code, bool insert) {
    // Padding comes before the key is built, so a short code such as "A1" matches its stored
    // four-character key.
    tables::BlankPad(code.m_priceCode, kCodeLength);
    uint8_t image[kRecordLength] = {};
    // An update reads the stored record by key first. A missing code then returns its status (4)
    // before anything is written, and image holds the stored bytes when Encode fills in the
    // fields.
    if (!insert) {
        tables::Put(m_key, kCodeLength, code.m_priceCode);
        int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
        if (rc != 0) return rc;
    }
    store::Encode<C>(kImage, code, image);
    return WriteImage(insert, image, kRecordLength, m_key, 0);
}

int CPriceCodeDB::UpdatePriceCode(CPriceCode& code) { return WriteCode(code, false); }

int CPriceCodeDB::InsertPriceCode(CPriceCode& code) { return WriteCode(code, true); }

int CPriceCodeDB::DeletePriceCode(const char* priceCode) {
    tables::Put(m_key, kCodeLength, priceCode);
    uint8_t image[kRecordLength];
    return DeleteKeyed(image, kRecordLength, m_key, 0, kRecordLength);
}

std::string CPriceCodeDB::FormatUpdateLine(CPriceCode& record, int version) {
    return tables::UpdateLine<CPriceCodeDB, C>(kLine, record, version);
}

void CPriceCodeDB::ProcessUpdateRecord(char firstChar) {
    ProcessFixedLine(
        firstChar, kCodeLength,
        [this](std::string_view key) {
            // A delete line carries only the code; failures are reported with this message and the
            // key.
            tables::DeleteByKey(*this, &CPriceCodeDB::DeletePriceCode, key,
                                "Error %d Deleting Price Code %s");
        },
        [this](std::string_view line) {
            CPriceCode code;
            // m_version, the format version of the update file being read, decides which line
            // columns apply.
            store::Parse<C>(kLine, line, m_version, code);
            // Both write members are passed, so the line either changes a stored code or adds a
            // new one.
            tables::StoreRecord(*this, &CPriceCodeDB::UpdatePriceCode,
                                &CPriceCodeDB::InsertPriceCode, code,
                                "Error %d Writing to database");
        });
}
