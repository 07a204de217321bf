#include "tables/CSpecialCustDB.h"

#include <string>

#include "store/FieldLayout.h"
#include "store/FileSpec.h"
#include "store/KeyBuffer.h"
#include "tables/LayoutRules.h"

using layout::Col;
using layout::Enc;
using layout::ExportField;
using layout::ImageField;
using layout::LineField;
using layout::Mem;
using layout::Out;

namespace {

using R = CSpecialCust;

const ImageField<R> kImage[] = {
    {0, 6, Enc::kTextUpper, TARVEL_MEMBER(R, m_customerNumber)},
    {6, 4, Enc::kTextUpper, TARVEL_MEMBER(R, m_chainCode)},
    {10, 8, Enc::kTextUpper, TARVEL_MEMBER(R, m_groupCode)},
    {18, 6, Enc::kTextUpper, TARVEL_MEMBER(R, m_specialNumber)},
    {24, 1, Enc::kFlag, TARVEL_MEMBER(R, m_bInclude)},
};

const LineField<R> kLine[] = {
    {0, 6, Col::kText, Mem<&R::m_customerNumber>},
    {6, 4, Col::kText, Mem<&R::m_chainCode>},
    {10, 8, Col::kText, Mem<&R::m_groupCode>},
    {18, 6, Col::kText, Mem<&R::m_specialNumber>},
    {24, 1, Col::kFlagAnyCase, Mem<&R::m_bInclude>},
};

// The export line has the columns of the update line.
const ExportField<R> kExport[] = {
    {6, Out::kText, Mem<&R::m_customerNumber>},
    {4, Out::kText, Mem<&R::m_chainCode>},
    {8, Out::kText, Mem<&R::m_groupCode>},
    {6, Out::kText, Mem<&R::m_specialNumber>},
    {1, Out::kFlag, Mem<&R::m_bInclude>},
};

const KeySegment kKeys[] = {
    {19, 6, recman::kKeyDuplicates, recman::kKeyTypeString},
    {1, 24, 0, recman::kKeyTypeString},
};

}  // namespace

const TableInfo& SpecialCustTableInfo() {
    static const TableInfo info{"SPCLCST.DB", MakeTable<CSpecialCustDB>,
                                DescribeImage<CSpecialCust, kImage>,
                                CSpecialCustDB::kRecordLength};
    return info;
}

int CSpecialCustDB::Create(const char* path) {
    return CreateFromSpec(*this, path, {kRecordLength, 1024, 0}, kKeys, 2);
}

int CSpecialCustDB::ExportRecord(const uint8_t* buffer, CFile* file) {
    CSpecialCust record;
    layout::Decode<CSpecialCust>(kImage, buffer, record);
    return tables::WriteExportLine<CSpecialCust>(kExport, record, file);
}

CString CSpecialCustDB::MakeListKey(const char* customerNumber, const char* chainCode,
                                    const char* groupCode, const char* specialNumber) {
    uint8_t key[kListKeyLength];
    keys::Put(key, 6, Text(customerNumber), false);
    keys::Put(key + 6, 4, Text(chainCode), false);
    keys::Put(key + 10, 8, Text(groupCode), false);
    keys::Put(key + 18, 6, Text(specialNumber), false);
    return CString(reinterpret_cast<const char*>(key), kListKeyLength);
}

int CSpecialCustDB::FindByListKey(const char* listKey, CSpecialCust& record) {
    keys::Put(m_key, kListKeyLength, Text(listKey));
    uint8_t image[kRecordLength];
    int rc = ReadImage(recman::kGetEqual, kListKey, image);
    if (rc == 0) layout::Decode<CSpecialCust>(kImage, image, record);
    return rc;
}

int CSpecialCustDB::UpdateEntry(CSpecialCust& record) {
    uint8_t image[kRecordLength] = {};
    tables::EncodePadded<CSpecialCust>(kImage, record, image);
    return RewriteImage(image, kListKey, kListKeyLength);
}

int CSpecialCustDB::InsertEntry(CSpecialCust& record) {
    uint8_t image[kRecordLength] = {};
    tables::EncodePadded<CSpecialCust>(kImage, record, image);
    return InsertImage(image, kListKey);
}

int CSpecialCustDB::DeleteEntry(const char* listKey) {
    keys::Put(m_key, kListKeyLength, Text(listKey));
    return DeleteEqual(kListKey);
}

std::string CSpecialCustDB::FormatUpdateLine(CSpecialCust& record, int version) {
    CSpecialCustDB table;
    table.m_version = version;
    return layout::Emit<R>(kLine, record, version, static_cast<size_t>(table.GetUpdateLineLength()) - 1) + '\n';
}

void CSpecialCustDB::ProcessUpdateRecord(char firstChar) {
    ProcessFixedLine(
        firstChar, kListKeyLength,
        [&](std::string_view key) {
            std::string text(key);
            int rc = DeleteEntry(text.c_str());
            if (rc != 0) AddMessageF("Error %d Deleting Order Guide Cust %s", rc, text.c_str());
        },
        [&](std::string_view line) {
            CSpecialCust record;
            layout::Parse<CSpecialCust>(kLine, line, m_version, record);
            int rc = UpdateEntry(record);
            if (rc == recman::kKeyNotFound) rc = InsertEntry(record);
            if (rc != 0) AddMessageF("Error %d Writing to Database", rc);
        });
}
