/*
 * Maps special headers between the 48-byte record (kImage), the update line (kLine) and the export
 * line (kExport), and keys the table on the 6-character special number alone. FindHeader and
 * DeleteHeader put the number into m_key before the keyed read or delete on key 0. UpdateHeader
 * and InsertHeader encode through kImage. ProcessUpdateRecord hands ProcessFixedLine two
 * callbacks: one for a bare key, which deletes the header, and one for a full line, which is
 * checked for dates, parsed and stored.
 */
#include "tables/CSpecialHdrDB.h"

#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "store/KeyBuffer.h"
#include "tables/LayoutRules.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using R = CSpecialHdr;

// clang-format off
const ImageField<R> kImage[] = {
    {0, 6, Enc::kTextUpper, TARVEL_MEMBER(R, m_specialNumber)},
    {6, 30, Enc::kTextUpper, TARVEL_MEMBER(R, m_description)},
    {36, 1, Enc::kFlag, TARVEL_MEMBER(R, m_bAllCustomers)},
    {37, 3, Enc::kZero},
    {40, 4, Enc::kLong, TARVEL_MEMBER(R, m_endTime)},
    {44, 4, Enc::kLong, TARVEL_MEMBER(R, m_startTime)},
};
// clang-format on

// clang-format off
const LineField<R> kLine[] = {
    {0, 6, Col::kText, Mem<&R::m_specialNumber>},
    {6, 30, Col::kText, Mem<&R::m_description>},
    {36, 1, Col::kFlagAnyCase, Mem<&R::m_bAllCustomers>},
    {37, 10, Col::kDate, Mem<&R::m_startTime>},
    {47, 10, Col::kDate, Mem<&R::m_endTime>},
};
// clang-format on

// The export line has the columns of the update line.
// clang-format off
const ExportField<R> kExport[] = {
    {6, Out::kText, Mem<&R::m_specialNumber>},
    {30, Out::kText, Mem<&R::m_description>},
    {1, Out::kFlag, Mem<&R::m_bAllCustomers>},
    {10, Out::kDate, Mem<&R::m_startTime>},
    {10, Out::kDate, Mem<&R::m_endTime>},
};
// clang-format on

const KeySegment kKeys[] = {{1, 6, 0, recman::kKeyTypeString}};

// The special number's width, which is both the image field at bytes 0-5 and key segment {1, 6};
// key positions count from 1, so position 1 is image byte 0.
constexpr int kKeyLength = 6;

}  // namespace

// Built once on the first call, then shared; it ties the file name, the table factory, the image
// description and the record length together for the registry.
const TableInfo& SpecialHdrTableInfo() {
    static const TableInfo info{"SPCLHDR.DB", MakeTable<CSpecialHdrDB>,
                                DescribeImage<CSpecialHdr, kImage>, CSpecialHdrDB::kRecordLength};
    return info;
}

int CSpecialHdrDB::Create(const char* path) {
    // The single key from kKeys is the unique special number, which is why the last argument is a
    // key count of 1.
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 1);
}

// kExport repeats the update line's widths: 6 + 30 + 1 + 10 + 10 = 57 columns, plus the newline,
// gives the 58 of GetUpdateLineLength.
int CSpecialHdrDB::ExportRecord(const uint8_t* buffer, CFile* file) {
    return tables::ExportImage<CSpecialHdr>(kImage, kExport, buffer, file);
}

int CSpecialHdrDB::FindHeader(const char* specialNumber, CSpecialHdr& record) {
    // m_key must hold the padded number before the read, because ReadRecord looks it up with
    // get-equal on key 0.
    store::Put(m_key, kKeyLength, Text(specialNumber));
    return ReadRecord<CSpecialHdr>(kImage, recman::kGetEqual, 0, record);
}

int CSpecialHdrDB::UpdateHeader(CSpecialHdr& record) {
    // Passes key 0 and its length so that the stored header matching record's special number is
    // the one replaced.
    return RewriteRecord<CSpecialHdr>(kImage, record, 0, kKeyLength);
}

int CSpecialHdrDB::InsertHeader(CSpecialHdr& record) {
    return InsertRecord<CSpecialHdr>(kImage, record, 0);
}

int CSpecialHdrDB::DeleteHeader(const char* specialNumber) {
    store::Put(m_key, kKeyLength, Text(specialNumber));
    return DeleteEqual(0);
}

std::string CSpecialHdrDB::FormatUpdateLine(CSpecialHdr& record, int version) {
    return tables::UpdateLine<CSpecialHdrDB, R>(kLine, record, version);
}

void CSpecialHdrDB::ProcessUpdateRecord(char firstChar) {
    ProcessFixedLine(
        firstChar, kKeyLength,
        [&](std::string_view key) {
            // A line carrying only the key deletes that header; a failure is reported with the key
            // text.
            tables::DeleteByKey(*this, &CSpecialHdrDB::DeleteHeader, key,
                                "Error %d Deleting Order Guide Hdr %s");
        },
        [&](std::string_view line) {
            tables::RejectIncompleteDates<CSpecialHdr>(kLine, line, m_version);
            CSpecialHdr record;
            store::Parse<CSpecialHdr>(kLine, line, m_version, record);
            // Both methods are handed over, so one line form serves for a changed header and a new
            // one alike.
            tables::StoreRecord(*this, &CSpecialHdrDB::UpdateHeader, &CSpecialHdrDB::InsertHeader,
                                record, "Error %d Writing to Database");
        });
}
