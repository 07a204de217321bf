/*
 * Converts SPCLCST.DB entries between CSpecialCust, the 25-byte image, the update line and the
 * export line. Every entry is found, rewritten, inserted and deleted through key 1, the 24-byte
 * list key. MakeListKey builds that key from a party and a special number. In the image, the
 * special number sits at offset 18, which is where duplicate key 0 starts. ProcessUpdateRecord
 * deletes when given a 24-character key and otherwise stores the parsed line with
 * update-then-insert.
 */
#include "tables/CSpecialCustDB.h"

#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "store/KeyBuffer.h"
#include "tables/LayoutRules.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using R = CSpecialCust;

// clang-format off
const ImageField<R> kImage[] = {
    {0, 6, Enc::kTextUpper, TARVEL_MEMBER(R, m_customerNumber)},
    {6, 4, Enc::kTextUpper, TARVEL_MEMBER(R, m_chainCode)},
    {10, 8, Enc::kTextUpper, TARVEL_MEMBER(R, m_groupCode)},
    {18, 6, Enc::kTextUpper, TARVEL_MEMBER(R, m_specialNumber)},
    {24, 1, Enc::kFlag, TARVEL_MEMBER(R, m_bInclude)},
};
// clang-format on

// clang-format off
const LineField<R> kLine[] = {
    {0, 6, Col::kText, Mem<&R::m_customerNumber>},
    {6, 4, Col::kText, Mem<&R::m_chainCode>},
    {10, 8, Col::kText, Mem<&R::m_groupCode>},
    {18, 6, Col::kText, Mem<&R::m_specialNumber>},
    {24, 1, Col::kFlagAnyCase, Mem<&R::m_bInclude>},
};
// clang-format on

// The export line has the columns of the update line.
// clang-format off
const ExportField<R> kExport[] = {
    {6, Out::kText, Mem<&R::m_customerNumber>},
    {4, Out::kText, Mem<&R::m_chainCode>},
    {8, Out::kText, Mem<&R::m_groupCode>},
    {6, Out::kText, Mem<&R::m_specialNumber>},
    {1, Out::kFlag, Mem<&R::m_bInclude>},
};
// clang-format on

const KeySegment kKeys[] = {
    {19, 6, recman::kKeyDuplicates, recman::kKeyTypeString},
    {1, 24, 0, recman::kKeyTypeString},
};

}  // namespace

const TableInfo& SpecialCustTableInfo() {
    static const TableInfo info{"SPCLCST.DB", MakeTable<CSpecialCustDB>,
                                DescribeImage<CSpecialCust, kImage>, CSpecialCustDB::kRecordLength};
    return info;
}

int CSpecialCustDB::Create(const char* path) {
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 2);
}

int CSpecialCustDB::ExportRecord(const uint8_t* buffer, CFile* file) {
    // ExportImage decodes the stored image with kImage and writes it in the kExport layout.
    return tables::ExportImage<CSpecialCust>(kImage, kExport, buffer, file);
}

CString CSpecialCustDB::MakeListKey(const char* customerNumber, const char* chainCode,
                                    const char* groupCode, const char* specialNumber) {
    // Example: ("123", "", "", "77") gives "123" plus 3 blanks, then 4 blanks, then 8 blanks, then
    // "77" plus 4 blanks, which is 24 characters in all.
    uint8_t key[kListKeyLength];
    store::Put(key, 6, Text(customerNumber), false);
    store::Put(key + 6, 4, Text(chainCode), false);
    store::Put(key + 10, 8, Text(groupCode), false);
    store::Put(key + 18, 6, Text(specialNumber), false);
    // The length is passed explicitly, so the CString holds exactly the 24 key bytes.
    return CString(reinterpret_cast<const char*>(key), kListKeyLength);
}

int CSpecialCustDB::FindByListKey(const char* listKey, CSpecialCust& record) {
    // The list key is put in m_key before ReadRecord reads with key 1.
    store::Put(m_key, kListKeyLength, Text(listKey));
    return ReadRecord<CSpecialCust>(kImage, recman::kGetEqual, kListKey, record);
}

int CSpecialCustDB::UpdateEntry(CSpecialCust& record) {
    // The entry is rewritten by key 1, matching on all 24 bytes of the list key.
    return RewriteRecord<CSpecialCust>(kImage, record, kListKey, kListKeyLength);
}

int CSpecialCustDB::InsertEntry(CSpecialCust& record) {
    return InsertRecord<CSpecialCust>(kImage, record, kListKey);
}

int CSpecialCustDB::DeleteEntry(const char* listKey) {
    store::Put(m_key, kListKeyLength, Text(listKey));
    // DeleteEqual deletes by key 1, using the list key just put in m_key.
    return DeleteEqual(kListKey);
}

std::string CSpecialCustDB::FormatUpdateLine(CSpecialCust& record, int version) {
    return tables::UpdateLine<CSpecialCustDB, R>(kLine, record, version);
}

void CSpecialCustDB::ProcessUpdateRecord(char firstChar) {
    ProcessFixedLine(
        firstChar, kListKeyLength,
        [&](std::string_view key) {
            tables::DeleteByKey(*this, &CSpecialCustDB::DeleteEntry, key,
                                "Error %d Deleting Order Guide Cust %s");
        },
        [&](std::string_view line) {
            CSpecialCust record;
            store::Parse<CSpecialCust>(kLine, line, m_version, record);
            tables::StoreRecord(*this, &CSpecialCustDB::UpdateEntry, &CSpecialCustDB::InsertEntry,
                                record, "Error %d Writing to Database");
        });
}
