#include "tables/CSpecialHdrDB.h"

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

using R = CSpecialHdr;

const ImageField<R> kImage[] = {
    {0, 6, Enc::kTextUpper, TARVEL_MEMBER(R, m_specialNumber)},
    {6, 30, Enc::kTextUpper, TARVEL_MEMBER(R, m_description)},
    {36, 1, Enc::kFlag, TARVEL_MEMBER(R, m_bAllCustomers)},
    {37, 3, Enc::kZero},
    {40, 4, Enc::kLong, TARVEL_MEMBER(R, m_endTime)},
    {44, 4, Enc::kLong, TARVEL_MEMBER(R, m_startTime)},
};

const LineField<R> kLine[] = {
    {0, 6, Col::kText, Mem<&R::m_specialNumber>},
    {6, 30, Col::kText, Mem<&R::m_description>},
    {36, 1, Col::kFlagAnyCase, Mem<&R::m_bAllCustomers>},
    {37, 10, Col::kDate, Mem<&R::m_startTime>},
    {47, 10, Col::kDate, Mem<&R::m_endTime>},
};

// The export line has the columns of the update line.
const ExportField<R> kExport[] = {
    {6, Out::kText, Mem<&R::m_specialNumber>},
    {30, Out::kText, Mem<&R::m_description>},
    {1, Out::kFlag, Mem<&R::m_bAllCustomers>},
    {10, Out::kDate, Mem<&R::m_startTime>},
    {10, Out::kDate, Mem<&R::m_endTime>},
};

const KeySegment kKeys[] = {{1, 6, 0, recman::kKeyTypeString}};

constexpr int kKeyLength = 6;

}  // namespace

const TableInfo& SpecialHdrTableInfo() {
    static const TableInfo info{"SPCLHDR.DB", MakeTable<CSpecialHdrDB>,
                                DescribeImage<CSpecialHdr, kImage>, CSpecialHdrDB::kRecordLength};
    return info;
}

int CSpecialHdrDB::Create(const char* path) {
    return CreateFromSpec(*this, path, {kRecordLength, 1024, 0}, kKeys, 1);
}

int CSpecialHdrDB::ExportRecord(const uint8_t* buffer, CFile* file) {
    CSpecialHdr record;
    layout::Decode<CSpecialHdr>(kImage, buffer, record);
    return tables::WriteExportLine<CSpecialHdr>(kExport, record, file);
}

int CSpecialHdrDB::FindHeader(const char* specialNumber, CSpecialHdr& record) {
    keys::Put(m_key, kKeyLength, Text(specialNumber));
    uint8_t image[kRecordLength];
    int rc = ReadImage(recman::kGetEqual, 0, image);
    if (rc == 0) layout::Decode<CSpecialHdr>(kImage, image, record);
    return rc;
}

int CSpecialHdrDB::UpdateHeader(CSpecialHdr& record) {
    uint8_t image[kRecordLength] = {};
    tables::EncodePadded<CSpecialHdr>(kImage, record, image);
    return RewriteImage(image, 0, kKeyLength);
}

int CSpecialHdrDB::InsertHeader(CSpecialHdr& record) {
    uint8_t image[kRecordLength] = {};
    tables::EncodePadded<CSpecialHdr>(kImage, record, image);
    return InsertImage(image, 0);
}

int CSpecialHdrDB::DeleteHeader(const char* specialNumber) {
    keys::Put(m_key, kKeyLength, Text(specialNumber));
    return DeleteEqual(0);
}

std::string CSpecialHdrDB::FormatUpdateLine(CSpecialHdr& record, int version) {
    CSpecialHdrDB table;
    table.m_version = version;
    return layout::Emit<R>(kLine, record, version, static_cast<size_t>(table.GetUpdateLineLength()) - 1) + '\n';
}

void CSpecialHdrDB::ProcessUpdateRecord(char firstChar) {
    ProcessFixedLine(
        firstChar, kKeyLength,
        [&](std::string_view key) {
            std::string text(key);
            int rc = DeleteHeader(text.c_str());
            if (rc != 0) AddMessageF("Error %d Deleting Order Guide Hdr %s", rc, text.c_str());
        },
        [&](std::string_view line) {
            tables::RejectIncompleteDates<CSpecialHdr>(kLine, line, m_version);
            CSpecialHdr record;
            layout::Parse<CSpecialHdr>(kLine, line, m_version, record);
            int rc = UpdateHeader(record);
            if (rc == recman::kKeyNotFound) rc = InsertHeader(record);
            if (rc != 0) AddMessageF("Error %d Writing to Database", rc);
        });
}
