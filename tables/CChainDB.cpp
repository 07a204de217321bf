/*
 * Converts CChain records among three layouts: the 244-byte stored image, the 253-column update
 * line, and an export line built from kExport. The line carries m_chainLineText and
 * m_chainLineText10, but kImage has no field for them, so they are never stored and reads return
 * them empty. An update reads the stored record first and encodes the fields over it, so the bytes
 * kImage leaves out survive. Field positions differ between image and line from byte 211 on. For
 * example, the markup value is a 4-byte float at image byte 212 but ten number columns starting at
 * line column 211.
 */
#include "tables/CChainDB.h"

#include <string>
#include <vector>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "tables/KeyText.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using C = CChain;

// The record image. Bytes 160-198, 201-211, 218-219 and 242-243 are not
// written here and keep what the file holds.
// clang-format off
const ImageField<C> kImage[] = {
    {0, 4, Enc::kTextUpper, TARVEL_MEMBER(C, m_chainCode)},
    {4, 14, Enc::kText, TARVEL_MEMBER(C, m_chainText14)},
    {18, 25, Enc::kText, TARVEL_MEMBER(C, m_chainName)},
    {43, 2, Enc::kText, TARVEL_MEMBER(C, m_chainCode2)},
    {45, 25, Enc::kText, TARVEL_MEMBER(C, m_chainText25)},
    {70, 25, Enc::kText, TARVEL_MEMBER(C, m_chainAddress), 3},
    {145, 15, Enc::kText, TARVEL_MEMBER(C, m_chainCity)},
    {199, 2, Enc::kText, TARVEL_MEMBER(C, m_chainCode2b)},
    {212, 4, Enc::kFloat, TARVEL_MEMBER(C, m_markupValue)},
    {216, 1, Enc::kByte, TARVEL_MEMBER(C, m_markupMethod)},
    {217, 1, Enc::kByte, TARVEL_MEMBER(C, m_markupCost)},
    {220, 4, Enc::kFloat, TARVEL_MEMBER(C, m_markupAddOn)},
    {224, 1, Enc::kFlagAnyCase, TARVEL_MEMBER(C, m_markupOn)},
    {225, 1, Enc::kFlagAnyCase, TARVEL_MEMBER(C, m_zeroPrice)},
    {226, 1, Enc::kByte, TARVEL_MEMBER(C, m_chainCharH)},
    {227, 1, Enc::kFlagAnyCase, TARVEL_MEMBER(C, m_chainFlagD)},
    {228, 14, Enc::kText, TARVEL_MEMBER(C, m_chainText14b)},
};
// clang-format on

// The update line: 253 columns and the line feed.
// clang-format off
const LineField<C> kLine[] = {
    {0, 4, Col::kText, Mem<&C::m_chainCode>},
    {4, 14, Col::kText, Mem<&C::m_chainText14>},
    {18, 25, Col::kText, Mem<&C::m_chainName>},
    {43, 2, Col::kText, Mem<&C::m_chainCode2>},
    {45, 25, Col::kText, Mem<&C::m_chainText25>},
    {70, 25, Col::kText, Mem<&C::m_chainAddress>, 3},
    {145, 15, Col::kText, Mem<&C::m_chainCity>},
    {160, 13, Col::kText, Mem<&C::m_chainLineText>, 3},
    {199, 2, Col::kText, Mem<&C::m_chainCode2b>},
    {201, 10, Col::kText, Mem<&C::m_chainLineText10>},
    {211, 10, Col::kNumber, Mem<&C::m_markupValue>},
    {222, 1, Col::kChar, Mem<&C::m_markupMethod>},
    {223, 1, Col::kChar, Mem<&C::m_markupCost>},
    {224, 10, Col::kNumber, Mem<&C::m_markupAddOn>},
    {235, 1, Col::kFlagAnyCase, Mem<&C::m_markupOn>},
    {236, 1, Col::kFlagAnyCase, Mem<&C::m_zeroPrice>},
    {237, 1, Col::kChar, Mem<&C::m_chainCharH>},
    {238, 1, Col::kFlagAnyCase, Mem<&C::m_chainFlagD>},
    {239, 14, Col::kText, Mem<&C::m_chainText14b>},
};
// clang-format on

// The export line: the update line's columns, field for field.
// clang-format off
const ExportField<C> kExport[] = {
    {4, Out::kText, Mem<&C::m_chainCode>},
    {14, Out::kText, Mem<&C::m_chainText14>},
    {25, Out::kText, Mem<&C::m_chainName>},
    {2, Out::kText, Mem<&C::m_chainCode2>},
    {25, Out::kText, Mem<&C::m_chainText25>},
    {25, Out::kText, Mem<&C::m_chainAddress>, 3},
    {15, Out::kText, Mem<&C::m_chainCity>},
    {13, Out::kText, Mem<&C::m_chainLineText>, 3},
    {2, Out::kText, Mem<&C::m_chainCode2b>},
    {10, Out::kText, Mem<&C::m_chainLineText10>},
    {10, Out::kAmount, Mem<&C::m_markupValue>},
    {1, Out::kChar, Mem<&C::m_markupMethod>},
    {1, Out::kChar, Mem<&C::m_markupCost>},
    {10, Out::kAmount, Mem<&C::m_markupAddOn>},
    {1, Out::kFlag, Mem<&C::m_markupOn>},
    {1, Out::kFlag, Mem<&C::m_zeroPrice>},
    {1, Out::kChar, Mem<&C::m_chainCharH>},
    {1, Out::kFlag, Mem<&C::m_chainFlagD>},
    {14, Out::kText, Mem<&C::m_chainText14b>},
};
// clang-format on

const KeySegment kKeys[] = {{1, 4, 0, recman::kKeyTypeString}};

}  // namespace

const TableInfo& ChainTableInfo() {
    // Built once, on the first call; the registry describes a record by decoding it through
    // kImage.
    static const TableInfo info{"CHAIN.DB", MakeTable<CChainDB>, DescribeImage<C, kImage>,
                                CChainDB::kRecordLength};
    return info;
}

int CChainDB::Create(const char* path) {
    // One unique key, the 4-byte chain code.
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 1);
}

int CChainDB::GetChain(CChain& chain, const char* chainCode) {
    tables::Put(m_key, kCodeLength, chainCode);
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
    // On any nonzero status the chain is returned untouched.
    if (rc != 0) return rc;
    store::Decode<C>(kImage, image, chain);
    // Decode does not touch the line-only members. Emptying them keeps text from an earlier parse
    // into the same CChain from showing up as read.
    for (CString& text : chain.m_chainLineText) text.Empty();
    chain.m_chainLineText10.Empty();
    return 0;
}

int CChainDB::GetMarkupTerms(CChain& chain, const char* chainCode) {
    // Built once, on the first call, from the kImage entries with these member names. Decoding
    // through it leaves every other member of chain as it was.
    static const std::vector<ImageField<C>> kTerms = store::FieldsNamed<C>(
        kImage, {"m_chainCode", "m_markupOn", "m_markupValue", "m_markupAddOn", "m_markupCost",
                 "m_markupMethod", "m_zeroPrice"});
    tables::Put(m_key, kCodeLength, chainCode);
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
    // The code and markup members are filled only on status 0.
    if (rc == 0) store::Decode<C>(kTerms, image, chain);
    return rc;
}

int CChainDB::WriteChain(CChain& chain, bool insert) {
    // This pads the caller's chain code in place, before it is used as a key.
    tables::BlankPad(chain.m_chainCode, kCodeLength);
    uint8_t image[kRecordLength] = {};
    // An insert starts from a zeroed image, so the uncovered bytes of a new chain are zero. An
    // update starts from the stored record.
    if (!insert) {
        tables::Put(m_key, kCodeLength, chain.m_chainCode);
        int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
        // A missing chain returns 4, and nothing is written.
        if (rc != 0) return rc;
    }
    // Encoding overlays only the kImage fields, so bytes 160-198, 201-211, 218-219 and 242-243
    // keep what image held before.
    store::Encode<C>(kImage, chain, image);
    return WriteImage(insert, image, kRecordLength, m_key, 0);
}

int CChainDB::UpdateChain(CChain& chain) { return WriteChain(chain, false); }

int CChainDB::InsertChain(CChain& chain) { return WriteChain(chain, true); }

int CChainDB::DeleteChain(const char* chainCode) {
    tables::Put(m_key, kCodeLength, chainCode);
    uint8_t image[kRecordLength];
    // The deleted record is read into this local buffer, which is then discarded.
    return DeleteKeyed(image, kRecordLength, m_key, 0, kRecordLength);
}

std::string CChainDB::FormatUpdateLine(CChain& record, int version) {
    return tables::UpdateLine<CChainDB, C>(kLine, record, version);
}

void CChainDB::ProcessUpdateRecord(char firstChar) {
    // A delete line is the 4-character code and a newline, 5 characters in all.
    ProcessFixedLine(
        firstChar, kCodeLength,
        [this](std::string_view key) {
            tables::DeleteByKey(*this, &CChainDB::DeleteChain, key, "Error %d Deleting Chain %s");
        },
        [this](std::string_view line) {
            CChain chain;
            // The parse also fills the line-only members. They are dropped when the chain is
            // encoded, since kImage has no field for them.
            store::Parse<C>(kLine, line, m_version, chain);
            tables::StoreRecord(*this, &CChainDB::UpdateChain, &CChainDB::InsertChain, chain,
                                "Error %d Writing to Database");
        });
}

int CChainDB::ExportRecord(const uint8_t* buffer, CFile* file) {
    // The buffer is decoded through kImage and written through kExport. The line-only members
    // therefore go out with no values from the image.
    return tables::ExportImage<C>(kImage, kExport, buffer, file);
}
