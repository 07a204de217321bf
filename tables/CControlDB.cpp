/*
 * Stores installation settings in CONTROL.DB, one record per setting, keyed only by the setting's
 * 30-character name. kImage maps each CControl member to a byte range of the record, and every
 * read decodes and every write encodes through it, with m_key carrying the name for each keyed
 * call. FormatUpdateLine writes the line shape that ProcessUpdateRecord reads back.
 */
#include "tables/CControlDB.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "store/KeyBuffer.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

// clang-format off
const ImageField<CControl> kImage[] = {
    {0, 30, Enc::kTextUpper, TARVEL_MEMBER(CControl, m_strKey)},
    {30, 1, Enc::kByte, TARVEL_MEMBER(CControl, m_type)},
    {31, 1, Enc::kFlagAnyCase, TARVEL_MEMBER(CControl, m_bValue)},
    {32, 4, Enc::kLong, TARVEL_MEMBER(CControl, m_nValue)},
    {40, 8, Enc::kDouble, TARVEL_MEMBER(CControl, m_dValue)},
    {48, 256, Enc::kTextUpper, TARVEL_MEMBER(CControl, m_strValue)},
};
// clang-format on

const KeySegment kKeys[] = {{1, 30, 0, recman::kKeyTypeString}};

// Longest value text of an update line.
constexpr unsigned kMaxValue = 256;

// Setting names are stored blank-padded to the key's width, as lookups
// search them, however short the name a writer gives.
void PadKey(CControl& record) {
    // "SLS_CONTROL.SEQ" (15 characters) gets 15 blanks; a name of 30 or more characters leaves
    // missing at zero or below and is not touched.
    int missing = CControlDB::kKeyLength - record.m_strKey.GetLength();
    if (missing > 0) record.m_strKey += CString(' ', missing);
}

}  // namespace

// Built on the first call and shared after it, giving the registry the file name, a factory, the
// field description and the record length.
const TableInfo& ControlTableInfo() {
    static const TableInfo info{"CONTROL.DB", MakeTable<CControlDB>,
                                DescribeImage<CControl, kImage>, CControlDB::kRecordLength};
    return info;
}

int CControlDB::Create(const char* path) {
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 1);
}

// A null key is searched as an empty name. The record is decoded only on status 0, so any other
// status leaves the caller's record as it was.
int CControlDB::GetValue(CControl& record, const char* key) {
    store::Put(m_key, kKeyLength, key ? key : "");
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
    if (rc == 0) store::Decode<CControl>(kImage, image, record);
    return rc;
}

int CControlDB::WriteRecord(CControl& record) {
    PadKey(record);
    store::Put(m_key, kKeyLength, record.m_strKey.str());
    uint8_t image[kRecordLength];
    // The stored record is read into the very image that is written back, so bytes no kImage field
    // covers (36-39) keep their stored contents, and a missing setting returns the read's status
    // with nothing written.
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
    if (rc != 0) return rc;
    store::Encode<CControl>(kImage, record, image);
    return WriteImage(false, image, kRecordLength, m_key, 0);
}

int CControlDB::InsertRecord(CControl& record) {
    PadKey(record);
    // Zeroed so that the uncovered bytes 36-39 of a new record are stored as zeros.
    uint8_t image[kRecordLength] = {};
    store::Encode<CControl>(kImage, record, image);
    // The insert key is copied from the encoded image, so it is in stored form (upper case,
    // padded) rather than as m_strKey held it.
    std::memcpy(m_key, image, kKeyLength);
    return WriteImage(true, image, kRecordLength, m_key, 0);
}

int CControlDB::DeleteByKey(const char* key) {
    // The name is put with a blank fill character, matching the blank padding PadKey gives stored
    // keys.
    store::Put(m_key, kKeyLength, key ? key : "", true, ' ');
    uint8_t image[kRecordLength];
    return DeleteKeyed(image, kRecordLength, m_key, 0, kRecordLength);
}

std::string CControlDB::FormatUpdateLine(CControl& record, int) {
    // Cut or filled to exactly 30 columns, so the type letter always lands in column 30, where
    // ProcessUpdateRecord reads it.
    std::string line(record.m_strKey.str().substr(0, kKeyLength));
    line.resize(kKeyLength, ' ');
    char type = record.m_type;
    line += type;
    char value[64];
    switch (type) {
        case 'B':
            line += record.m_bValue ? 'Y' : 'N';
            break;
        case 'I':
            // -42 gives "00042-" and 42 gives "00042 ": the magnitude zero-filled to five digits,
            // then the sign column at 5. llabs on a long long takes the magnitude of the most
            // negative 32-bit value without overflow.
            std::snprintf(value, sizeof value, "%05lld%c",
                          std::llabs(static_cast<long long>(record.m_nValue)),
                          record.m_nValue < 0 ? '-' : ' ');
            line += value;
            break;
        case 'F':
            // For -3.5, "%010.2f" gives "0000003.50" and the sign column at 10 holds '-'.
            std::snprintf(value, sizeof value, "%010.2f%c", std::fabs(record.m_dValue),
                          record.m_dValue < 0 ? '-' : ' ');
            line += value;
            break;
        default:
            line += record.m_strValue.str().substr(0, kMaxValue);
    }
    return line + '\n';
}

void CControlDB::ProcessUpdateRecord(char firstChar) {
    char line[kKeyLength + 1];
    line[0] = firstChar;
    // firstChar was already read by the caller; the 30 characters read here are the key's other 29
    // and column 30, which holds either a newline (delete line) or the type letter.
    unsigned got = ReadUpdateChars(line + 1, kKeyLength);
    if (got < kKeyLength) {
        FormatError();
        return;
    }
    std::string key(line, kKeyLength);
    if (line[kKeyLength] == '\n') {
        int rc = DeleteByKey(key.c_str());
        if (rc != 0) AddMessageF("Error %d Deleting Control %s", rc, key.c_str());
        return;
    }

    char type = line[kKeyLength];
    std::string value;
    char c = 0;
    // More than 256 value characters, the run ending, or a failed read each leave c short of a
    // newline, so the line is rejected; c starts at 0 for a loop that reads nothing.
    while (!UpdateRunDone() && ReadUpdateChar(&c)) {
        if (c == '\n') break;
        value += c;
        if (value.size() > kMaxValue) break;
    }
    if (c != '\n') {
        FormatError();
        return;
    }

    CControl record;
    record.m_strKey = CString(key);
    record.m_type = type;
    // Columns past the end of the value count as blank, so a value without its sign column stays
    // positive.
    auto signAt = [&](size_t column) { return column < value.size() ? value[column] : ' '; };
    switch (type) {
        case 'B':
        case 'b':
            // Only Y or y as the first character gives true; an empty value gives false.
            record.m_bValue = !value.empty() && (value[0] == 'Y' || value[0] == 'y');
            break;
        case 'I':
        case 'i':
            // The whole value is parsed, then negated when column 5 holds '-': "00042-" gives -42.
            record.m_nValue = store::ParseInteger(value);
            if (signAt(5) == '-') record.m_nValue = -record.m_nValue;
            break;
        case 'F':
        case 'f':
            record.m_dValue = store::ParseNumber(value);
            if (signAt(10) == '-') record.m_dValue = -record.m_dValue;
            break;
        default:
            record.m_strValue = CString(value);
            record.m_strValue.TrimRight(' ');
    }

    // Passes both the update and the insert writer, with the format for a failing status.
    tables::StoreRecord(*this, &CControlDB::WriteRecord, &CControlDB::InsertRecord, record,
                        "Error %d Writing to Database");
}
