/*
 * Converts ROUND.DB rounding rules between CRound, the 20-byte image and the 19-column update
 * line. Every lookup uses the one-byte key in m_key[0]. PutKey upper-cases the code, so GetRule,
 * UpdateRule and DeleteRule find a rule whatever the case of the code. UpdateRule reads the stored
 * image before writing so that reserved bytes keep their values. InsertRule starts from a zeroed
 * image. ProcessUpdateRecord deletes when given a one-character key and otherwise parses the line
 * and stores the rule.
 */
#include "tables/CRoundDB.h"

#include <cctype>
#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "tables/FixedText.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

// clang-format off
const ImageField<CRound> kImage[] = {
    {0, 1, Enc::kChar, TARVEL_MEMBER(CRound, m_code)},
    {1, 10, Enc::kText, TARVEL_MEMBER(CRound, m_description)},
    {12, 4, Enc::kLong, TARVEL_MEMBER(CRound, m_increment)},
    {16, 1, Enc::kFlagAnyCase, TARVEL_MEMBER(CRound, m_bCeiling)},
};
// clang-format on

// An update line: the increment is five digits and a sign column.
// clang-format off
const LineField<CRound> kLine[] = {
    {0, 1, Col::kCharUpper, Mem<&CRound::m_code>},
    {1, 10, Col::kText, Mem<&CRound::m_description>},
    {11, 5, Col::kNumber, Mem<&CRound::m_increment>},
    {17, 1, Col::kFlagAnyCase, Mem<&CRound::m_bCeiling>},
};
// clang-format on

const KeySegment kKeys[] = {{1, 1, 0, recman::kKeyTypeString}};

}  // namespace

const TableInfo& RoundTableInfo() {
    static const TableInfo info{"ROUND.DB", MakeTable<CRoundDB>, DescribeImage<CRound, kImage>,
                                CRoundDB::kRecordLength};
    return info;
}

int CRoundDB::Create(const char* path) {
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 1);
}

void CRoundDB::PutKey(char code) {
    // The char is cast to unsigned char before toupper, because toupper is undefined for negative
    // values other than EOF.
    m_key[0] = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(code)));
}

int CRoundDB::GetRule(char code, CRound& rule) {
    PutKey(code);
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
    if (rc == 0) store::Decode<CRound>(kImage, image, rule);
    return rc;
}

// A rule that is not stored returns the read status, and nothing is written. Otherwise kImage is
// written over the stored image, so reserved bytes 11 and 17-19 keep their values.
int CRoundDB::UpdateRule(CRound& rule) {
    PutKey(rule.m_code);
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
    if (rc != 0) return rc;
    store::Encode<CRound>(kImage, rule, image);
    return WriteImage(false, image, kRecordLength, m_key, 0);
}

int CRoundDB::InsertRule(CRound& rule) {
    // The buffer is zeroed, so the reserved bytes of a new rule are written as zero.
    uint8_t image[kRecordLength] = {};
    store::Encode<CRound>(kImage, rule, image);
    // The key is taken from byte 0 of the encoded image, so it is the same byte that is stored as
    // the code.
    m_key[0] = image[0];
    return WriteImage(true, image, kRecordLength, m_key, 0);
}

int CRoundDB::DeleteRule(char code) {
    PutKey(code);
    uint8_t image[kRecordLength];
    return DeleteKeyed(image, kRecordLength, m_key, 0, kRecordLength);
}

std::string CRoundDB::FormatUpdateLine(CRound& record, int version) {
    return tables::UpdateLine<CRoundDB, CRound>(kLine, record, version);
}

void CRoundDB::ProcessUpdateRecord(char firstChar) {
    ProcessFixedLine(
        firstChar, 1,
        [this](std::string_view key) {
            // A delete key is one character long; only key[0] is used.
            int rc = DeleteRule(key[0]);
            if (rc != 0) AddMessageF("Error %d Deleting Round %c", rc, key[0]);
        },
        [this](std::string_view line) {
            // A record line that contains a line break is reported as a format error, and no rule
            // is stored from it.
            if (tables::HasLineBreak(line)) {
                FormatError();
                return;
            }
            CRound rule;
            store::Parse<CRound>(kLine, line, m_version, rule);
            tables::StoreRecord(*this, &CRoundDB::UpdateRule, &CRoundDB::InsertRule, rule,
                                "Error %d Writing to Database");
        });
}
