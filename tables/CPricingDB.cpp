/*
 * Converts PRICING.DB records between a CPricing object, the 116-byte stored image (kImage) and
 * the update-file line (kLine). Reads, deletes and writes all look up the record by the
 * 13-character matrix code placed in m_key. Both kinds of write go through WritePricing.
 * ProcessUpdateRecord gives ProcessFixedLine a callback that deletes by the 13-character code and
 * a callback that parses a record line and writes it with update-then-insert.
 */
#include "tables/CPricingDB.h"

#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "tables/KeyText.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using C = CPricing;

// The record image; bytes 34-35 are reserved.
// clang-format off
const ImageField<C> kImage[] = {
    {0, 13, Enc::kTextUpper, TARVEL_MEMBER(C, m_matrixCode)},
    {13, 1, Enc::kByte, TARVEL_MEMBER(C, m_methodLetter), CPricing::kColumns},
    {33, 1, Enc::kByte, TARVEL_MEMBER(C, m_costLetter)},
    {36, 4, Enc::kFloat, TARVEL_MEMBER(C, m_value), CPricing::kColumns},
};
// clang-format on

// The record line: 375 columns and the line feed. Columns 13-133 are not
// read; each value is ten columns and a sign column.
// clang-format off
const LineField<C> kLine[] = {
    {0, 13, Col::kText, Mem<&C::m_matrixCode>},
    {134, 1, Col::kCharUpper, Mem<&C::m_costLetter>},
    {135, 10, Col::kNumber, Mem<&C::m_value>, CPricing::kColumns},
    {355, 1, Col::kCharUpper, Mem<&C::m_methodLetter>, CPricing::kColumns},
};
// clang-format on

const KeySegment kKeys[] = {{1, 13, 0, recman::kKeyTypeString}};

// The matrix code as stored and looked up: blank-padded and cut to 13, upper case.
void NormalizeCode(CString& code) {
    // Padding comes before cutting, so "ab" becomes "AB" followed by 11 blanks, and a longer code
    // loses everything after character 13; the stored key and a lookup key then have the same
    // length.
    tables::BlankPad(code, CPricingDB::kCodeLength);
    code = code.Left(CPricingDB::kCodeLength);
    code.MakeUpper();
}

}  // namespace

// Each of the 20 columns starts at value 0 with method letter 'M' (margin); m_costLetter gets its
// 'S' default from its declaration.
CPricing::CPricing() {
    for (int k = 0; k < kColumns; ++k) {
        m_value[k] = 0;
        m_methodLetter[k] = 'M';
    }
}

// The function-local static is built on the first call and is shared by every later call.
const TableInfo& PricingTableInfo() {
    static const TableInfo info{"PRICING.DB", MakeTable<CPricingDB>, DescribeImage<C, kImage>,
                                CPricingDB::kRecordLength};
    return info;
}

int CPricingDB::Create(const char* path) {
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 1);
}

// m_key is a member that every keyed call overwrites, so the key must be put there again before
// each read. pricing is decoded only when the read succeeds.
int CPricingDB::GetPricing(const char* matrixCode, CPricing& pricing) {
    tables::Put(m_key, kCodeLength, matrixCode);
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
    if (rc == 0) store::Decode<C>(kImage, image, pricing);
    return rc;
}

// The matrix code is normalised in the caller's object, so the caller sees the padded, upper-case
// code afterwards. For an update, the stored image is read into the buffer first and kImage is
// written over it, so reserved bytes 34-35 keep their stored values; a missing record returns that
// status and nothing is written. For an insert, the buffer stays zeroed, so the reserved bytes are
// written as zero.
int CPricingDB::WritePricing(CPricing& pricing, bool insert) {
    NormalizeCode(pricing.m_matrixCode);
    uint8_t image[kRecordLength] = {};
    tables::Put(m_key, kCodeLength, pricing.m_matrixCode);
    if (!insert) {
        int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
        if (rc != 0) return rc;
    }
    store::Encode<C>(kImage, pricing, image);
    return WriteImage(insert, image, kRecordLength, m_key, 0);
}

int CPricingDB::UpdatePricing(CPricing& pricing) { return WritePricing(pricing, false); }

int CPricingDB::InsertPricing(CPricing& pricing) { return WritePricing(pricing, true); }

int CPricingDB::DeletePricing(const char* matrixCode) {
    tables::Put(m_key, kCodeLength, matrixCode);
    uint8_t image[kRecordLength];
    return DeleteKeyed(image, kRecordLength, m_key, 0, kRecordLength);
}

std::string CPricingDB::FormatUpdateLine(CPricing& record, int version) {
    return tables::UpdateLine<CPricingDB, C>(kLine, record, version);
}

void CPricingDB::ProcessUpdateRecord(char firstChar) {
    ProcessFixedLine(
        firstChar, kCodeLength,
        [this](std::string_view key) {
            tables::DeleteByKey(*this, &CPricingDB::DeletePricing, key,
                                "Error %d Deleting Pricing %s");
        },
        [this](std::string_view line) {
            CPricing pricing;
            store::Parse<C>(kLine, line, m_version, pricing);
            // Any nonzero update status leads to an insert, not only "no such record". Only a
            // failure of the insert is reported.
            if (UpdatePricing(pricing) == 0) return;
            int rc = InsertPricing(pricing);
            if (rc != 0) AddMessageF("Error %d Writing to database", rc);
        });
}
