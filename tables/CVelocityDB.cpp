/*
 * Stores item-history records of 160 bytes under six keys and applies item-history update files to
 * them. Every write goes through EncodeHistory, which adds the date-key bytes that kImage does not
 * cover. Reads by customer, item and unit build their key in m_key with PutHistoryKey and use
 * unique key 1. ProcessUpdateRecord reads a line in two stages: first 22 characters, which may
 * form a switch-off mark, then the rest, which is parsed with kLine and handed to ChangeOrAdd with
 * MergeHistory and AddFromItem. OpenUpdateFile must run before the lines, since it sets the
 * m_editQuote that MergeHistory reads; AddFromItem opens m_items on first need.
 */
#include "tables/CVelocityDB.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "store/KeyBuffer.h"
#include "tables/CControlDB.h"
#include "tables/CItemDB.h"
#include "tables/CManualPriceDB.h"
#include "tables/FixedText.h"
#include "tables/LayoutRules.h"
#include "tables/UpdateLineSteps.h"

using namespace store;
using recman::kKeyDuplicates;
using recman::kKeyExtendedType;
using recman::kKeyModifiable;
using recman::kKeySegmented;
using recman::kKeyTypeDate;
using recman::kKeyTypeString;

namespace {

using V = CVelocity;

// The record; bytes 29-32 are the date key (PutDateKey), bytes 33-35, 71,
// 102-103 and 153-155 carry nothing.
// clang-format off
const ImageField<V> kImage[] = {
    {0, 6, Enc::kTextUpper, TARVEL_MEMBER(V, m_customerNumber)},
    {6, 12, Enc::kTextUpper, TARVEL_MEMBER(V, m_itemNumber)},
    {18, 3, Enc::kTextUpper, TARVEL_MEMBER(V, m_unit)},
    {21, 5, Enc::kTextUpper, TARVEL_MEMBER(V, m_categoryCode)},
    {26, 3, Enc::kTextUpper, TARVEL_MEMBER(V, m_groupCode)},
    {36, 4, Enc::kLong, TARVEL_MEMBER(V, m_unitIndex)},
    {40, 1, Enc::kByte, TARVEL_MEMBER(V, m_histByte)},
    {41, 30, Enc::kText, TARVEL_MEMBER(V, m_description)},
    {72, 4, Enc::kFloat, TARVEL_MEMBER(V, m_histAmount), 4},
    {88, 4, Enc::kTextUpper, TARVEL_MEMBER(V, m_histMethod)},
    {92, 1, Enc::kFlagAnyCase, TARVEL_MEMBER(V, m_histFlag1)},
    {93, 9, Enc::kTextUpper, TARVEL_MEMBER(V, m_histText9)},
    {104, 4, Enc::kLong, TARVEL_MEMBER(V, m_date1)},
    {108, 4, Enc::kLong, TARVEL_MEMBER(V, m_date2)},
    {112, 4, Enc::kLong, TARVEL_MEMBER(V, m_histCount), 6},
    {136, 4, Enc::kLong, TARVEL_MEMBER(V, m_histCountA)},
    {140, 4, Enc::kLong, TARVEL_MEMBER(V, m_histCountB)},
    {144, 4, Enc::kFloat, TARVEL_MEMBER_AT(V, m_histAmount, 4)},
    {148, 4, Enc::kTextUpper, TARVEL_MEMBER(V, m_histCode4)},
    {152, 1, Enc::kFlagAnyCase, TARVEL_MEMBER(V, m_historyFlag)},
    {156, 4, Enc::kLong, TARVEL_MEMBER(V, m_histCountC)},
};
// clang-format on
constexpr int kDateKeyOffset = 29;

// An update line (numbers are followed by a sign column). Below version 521
// it ends after column 124; the second date (521) is read but not kept, the
// amounts at 135 come with 773, the count at 157 with 1026.
// clang-format off
const LineField<V> kLine[] = {
    {0, 6, Col::kText, Mem<&V::m_customerNumber>},
    {6, 12, Col::kText, Mem<&V::m_itemNumber>},
    {18, 1, Col::kChar, Mem<&V::m_histByte>},
    {19, 8, Col::kSkip},
    {27, 9, Col::kText, Mem<&V::m_histText9>},
    {36, 10, Col::kNumber, MemAt<&V::m_histAmount, 0>},
    {47, 4, Col::kText, Mem<&V::m_histMethod>},
    {51, 10, Col::kNumber, MemAt<&V::m_histAmount, 1>},
    {62, 1, Col::kFlag, Mem<&V::m_histFlag1>},
    {63, 5, Col::kNumber, Mem<&V::m_histCount>, 6},
    {99, 5, Col::kNumber, Mem<&V::m_histCountA>},
    {105, 5, Col::kNumber, Mem<&V::m_histCountB>},
    {111, 3, Col::kText, Mem<&V::m_unit>},
    {114, 1, Col::kFlagAnyCase, Mem<&V::m_historyFlag>},
    {115, 10, Col::kDate, Mem<&V::m_date1>},
    {125, 10, Col::kSkip, {}, 1, 521},
    {135, 10, Col::kNumber, MemAt<&V::m_histAmount, 2>, 1, 773},
    {146, 10, Col::kNumber, MemAt<&V::m_histAmount, 3>, 1, 773},
    {157, 5, Col::kNumber, Mem<&V::m_histCountC>, 1, 1026},
};
// clang-format on

// The export line (numbers are followed by a sign column).
// clang-format off
const ExportField<V> kExport[] = {
    {6, Out::kText, Mem<&V::m_customerNumber>},
    {12, Out::kText, Mem<&V::m_itemNumber>},
    {10, Out::kDate, Mem<&V::m_date1>},
    {9, Out::kText, Mem<&V::m_histText9>},
    {10, Out::kAmount, MemAt<&V::m_histAmount, 0>},
    {4, Out::kText, Mem<&V::m_histMethod>},
    {10, Out::kAmount, MemAt<&V::m_histAmount, 1>},
    {5, Out::kInt, Mem<&V::m_histCount>, 3},
    {3, Out::kText, Mem<&V::m_unit>},
};
// clang-format on

constexpr uint16_t kDupMod = kKeyDuplicates | kKeyModifiable;
// A segmented flag means the next entry continues the same key; the last segment of each key lacks
// it. That is how the 16 entries below form the 6 keys passed to Create. Segment {7, 15} spans
// item (12) and unit (3) together.
constexpr uint16_t kDupModSeg = kDupMod | kKeySegmented;
// clang-format off
const KeySegment kKeys[] = {
    // 0: customer, category, item and unit
    {1, 6, kDupModSeg, kKeyTypeString},
    {22, 5, kDupModSeg, kKeyTypeString},
    {7, 15, kDupMod, kKeyTypeString},
    // 1: customer, item, unit
    {1, 21, 0, kKeyTypeString},
    // 2: item
    {7, 12, kDupMod, kKeyTypeString},
    // 3: customer, group, item and unit
    {1, 6, kDupModSeg, kKeyTypeString},
    {27, 3, kDupModSeg, kKeyTypeString},
    {7, 15, kDupMod, kKeyTypeString},
    // 4: customer, group, category, item and unit
    {1, 6, kDupModSeg, kKeyTypeString},
    {27, 3, kDupModSeg, kKeyTypeString},
    {22, 5, kDupModSeg, kKeyTypeString},
    {7, 15, kDupMod, kKeyTypeString},
    // 5: customer, date, category, item and unit
    {1, 6, kDupModSeg, kKeyTypeString},
    {30, 4, kDupModSeg | kKeyExtendedType, kKeyTypeDate},
    {22, 5, kDupModSeg, kKeyTypeString},
    {7, 15, kDupMod, kKeyTypeString},
};
// clang-format on

constexpr int kKeyHistory = 1;  // customer, item, unit
// Key 2 holds only the 12 item bytes and allows duplicates, so one item's records lie together in
// key order; MarkUnitHistory walks them.
constexpr int kKeyItem = 2;

// The date key of m_date1: day, month, year (16-bit little-endian) of its
// local date; four zero bytes for no date or one that cannot be converted.
void PutDateKey(uint8_t* p, int64_t date) {
    // Zeroing first means every early return below leaves the "no date" key of four zero bytes.
    std::memset(p, 0, 4);
    std::time_t t = static_cast<std::time_t>(date);
    std::tm local{};
    // -1 is the "no date" marker; a time that localtime_r cannot convert is treated the same way.
    if (date == -1 || !localtime_r(&t, &local)) return;
    int year = local.tm_year + 1900;
    // The year is kept as two bytes, low byte first, so it must fit in 16 bits.
    if (year < 0 || year > 0xFFFF) return;
    p[0] = static_cast<uint8_t>(local.tm_mday);
    p[1] = static_cast<uint8_t>(local.tm_mon + 1);
    p[2] = static_cast<uint8_t>(year & 0xFF);
    p[3] = static_cast<uint8_t>(year >> 8);
}

// kImage has no field at bytes 29-32, so key 5 only stays in step with m_date1 when every write
// encodes through here.
void EncodeHistory(CVelocity& record, uint8_t* image) {
    tables::EncodePadded<CVelocity>(kImage, record, image);
    PutDateKey(image + kDateKeyOffset, record.m_date1);
}

// The quote rule of a merge: a changed first amount, or a method of a price
// contract, a fixed markup or a bid price, ends the customer's quote.
bool EndsQuote(const CVelocity& fresh, const CVelocity& stored) {
    // Only the first two characters count, upper-cased, so "fm10" becomes "FM" and ends the quote.
    CString method = fresh.m_histMethod.Left(2);
    method.MakeUpper();
    return fresh.m_histAmount[0] != stored.m_histAmount[0] || method == "PC" || method == "FM" ||
           method == "BT";
}

// A byte that no text line holds: the update file is not text from there on.
constexpr unsigned char kNotText = 0xFF;

}  // namespace

const TableInfo& VelocityTableInfo() {
    static const TableInfo info{"VELOCITY.DB", MakeTable<CVelocityDB>,
                                DescribeImage<CVelocity, kImage>, CVelocityDB::kRecordLength};
    return info;
}

CVelocityDB::CVelocityDB() = default;
CVelocityDB::~CVelocityDB() = default;

int CVelocityDB::Create(const char* path) {
    // Six keys, each built from the segmented entries of kKeys.
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 6);
}

int CVelocityDB::GetUpdateLineLength() {
    // For example, version 800 is at least 773 but below 1026, which gives 158.
    if (m_version < 521) return 126;
    if (m_version < 773) return 136;
    if (m_version < 1026) return 158;
    return 164;
}

bool CVelocityDB::OpenUpdateFile(const char* fileName, uint32_t startOffset, int version,
                                 bool rebuild) {
    // On failure m_editQuote keeps its previous value and no control lookup happens.
    if (!CBtrieveDB::OpenUpdateFile(fileName, startOffset, version, rebuild)) return false;
    // Reset first, so the setting of an earlier run does not carry over when CONTROL.DB or the
    // setting is missing.
    m_editQuote = false;
    CControlDB control;
    CControl setting;
    if (control.Open() == 0 && control.GetValue(setting, "CALL_REMOTE.EDIT_QUOTE") == 0)
        m_editQuote = setting.m_bValue;
    return true;
}

// Fills bytes 0-20 of m_key, 6 + 12 + 3, which is the length of key 1 (segment {1, 21}); a null
// text counts as empty.
void CVelocityDB::PutHistoryKey(const char* customer, const char* item, const char* unit) {
    store::Put(m_key, 6, customer ? customer : "");
    store::Put(m_key + 6, 12, item ? item : "");
    store::Put(m_key + 18, 3, unit ? unit : "");
}

int CVelocityDB::GetHistory(const char* customer, const char* item, const char* unit,
                            CVelocity& record) {
    PutHistoryKey(customer, item, unit);
    uint8_t image[kRecordLength];
    // Key 1 allows no duplicates, so get-equal finds at most one record.
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, kKeyHistory, kRecordLength);
    if (rc == 0) store::Decode<CVelocity>(kImage, image, record);
    return rc;
}

int CVelocityDB::MarkHistory(const char* customer, const char* item, const char* unit,
                             bool deleteRecord) {
    PutHistoryKey(customer, item, unit);
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, kKeyHistory, kRecordLength);
    if (rc != 0) return rc;
    // The get-equal read has just positioned on the record, which is what Delete acts on.
    if (deleteRecord) return Delete();
    CVelocity record;
    // Decoding and re-encoding the read image changes only the flag and keeps every other field as
    // stored.
    store::Decode<CVelocity>(kImage, image, record);
    record.m_historyFlag = false;
    EncodeHistory(record, image);
    return WriteImage(false, image, kRecordLength, m_key, kKeyHistory);
}

int CVelocityDB::MarkUnitHistory(const char* item, const char* unit) {
    uint8_t itemKey[12];
    // Only the item goes into the key; the unit is compared record by record at image bytes 18-20.
    store::Put(itemKey, 12, item ? item : "");
    uint8_t unitText[3];
    store::Put(unitText, 3, unit ? unit : "");
    std::string_view wanted(reinterpret_cast<const char*>(unitText), 3);
    std::memcpy(m_key, itemKey, sizeof itemKey);
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, kKeyItem, kRecordLength);
    // Get-next on key 2 runs past this item into the next one, so the loop stops at the first
    // record whose bytes 6-17 differ.
    while (rc == 0 && std::memcmp(image + 6, itemKey, sizeof itemKey) == 0) {
        std::string_view storedUnit(reinterpret_cast<const char*>(image + 18), 3);
        if (tables::Same(storedUnit, wanted, 3)) {
            CVelocity record;
            store::Decode<CVelocity>(kImage, image, record);
            record.m_historyFlag = false;
            EncodeHistory(record, image);
            rc = WriteImage(false, image, kRecordLength, m_key, kKeyItem);
            // A failing write ends the walk at once, leaving the records before it switched off.
            if (rc != 0) return rc;
        }
        rc = ReadKeyed(recman::kGetNext, image, kRecordLength, m_key, kKeyItem, kRecordLength);
    }
    // Not found, end of file and a missing file all mean there was nothing to switch off, so they
    // count as success.
    if (rc == recman::kKeyNotFound || rc == recman::kEndOfFile || rc == recman::kFileNotFound)
        return 0;
    return rc;
}

int CVelocityDB::MergeHistory(CVelocity& record) {
    PutHistoryKey(record.m_customerNumber, record.m_itemNumber, record.m_unit);
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, kKeyHistory, kRecordLength);
    if (rc != 0) return rc;
    CVelocity stored;
    store::Decode<CVelocity>(kImage, image, stored);
    // Update lines carry no description, category, group or unit position (kLine has no such
    // columns), so the stored values are kept.
    record.m_description = stored.m_description;
    record.m_categoryCode = stored.m_categoryCode;
    record.m_groupCode = stored.m_groupCode;
    record.m_unitIndex = stored.m_unitIndex;
    // For example, a stored first amount of 1.50 against 1.75 in the line ends the quote, whatever
    // the method.
    if (EndsQuote(record, stored)) {
        if (!m_editQuote) {
            // The quote may well be missing; that is no failure of the merge.
            CManualPriceDB quotes;
            // When the price table fails to open, the quote is left as it is and the merge goes
            // on.
            if (quotes.Open() == 0)
                quotes.RetireQuote("    ", "        ", record.m_customerNumber, record.m_itemNumber,
                                   record.m_unit, true);
        }
        record.m_histAmount[4] = 0;
        record.m_histCode4 = "    ";
    } else {
        // kLine has no column for m_histAmount[4] or m_histCode4, so without this copy a plain
        // merge would wipe them.
        record.m_histAmount[4] = stored.m_histAmount[4];
        record.m_histCode4 = stored.m_histCode4;
    }
    EncodeHistory(record, image);
    return WriteImage(false, image, kRecordLength, m_key, kKeyHistory);
}

int CVelocityDB::InsertHistory(CVelocity& record) {
    // Zero-filled so that bytes no field covers are written as zeros.
    uint8_t image[kRecordLength] = {};
    EncodeHistory(record, image);
    // The first 21 image bytes are customer, item and unit, which is the value of key 1.
    std::memcpy(m_key, image, 21);
    return WriteImage(true, image, kRecordLength, m_key, kKeyHistory);
}

int CVelocityDB::AddFromItem(CVelocity& record) {
    // Opened only once a line needs it; when opening fails, m_items stays empty, so the next such
    // line tries again.
    if (!m_items) {
        auto items = std::make_unique<CItemDB>();
        if (items->Open() != 0) return 0;
        m_items = std::move(items);
    }
    CItem item;
    if (m_items->GetItem(record.m_itemNumber, item) != 0) return 0;
    CString unit = record.m_unit;
    unit.MakeUpper();
    // A blank unit cannot match any unit code, so nothing is written.
    if (tables::IsBlank(unit.str())) return 0;
    // The first of the item's three unit codes that matches wins, and its position is kept; a
    // match on the second code gives m_unitIndex 1.
    for (int i = 0; i < 3; ++i) {
        if (!tables::Same(item.m_pairCode[i].str(), unit.str(), 3)) continue;
        record.m_description = item.m_description;
        record.m_categoryCode = item.m_categoryCode;
        record.m_groupCode = item.m_groupCode;
        record.m_unitIndex = i;
        return InsertHistory(record);
    }
    return 0;
}

std::string CVelocityDB::FormatUpdateLine(CVelocity& record, int version) {
    return tables::UpdateLine<CVelocityDB, V>(kLine, record, version);
}

void CVelocityDB::ProcessUpdateRecord(char firstChar) {
    // Columns 0-21 with a newline in column 22 switch a record off.
    constexpr size_t kMark = 22;
    const size_t length = static_cast<size_t>(GetUpdateLineLength());
    std::string line(length, ' ');
    line[0] = firstChar;
    // have counts firstChar as well as the characters read.
    size_t have = 1 + ReadUpdateChars(&line[1], kMark);
    std::string_view text(line);
    // The 23 bytes must end in that newline and have no earlier line break; otherwise this is the
    // start of a full line.
    if (have == kMark + 1 && line[kMark] == '\n' && !tables::HasLineBreak(text.substr(0, kMark))) {
        // Customer is 0-5, item 6-17 and unit 18-20; column 21 is read but not used.
        std::string customer(text.substr(0, 6)), item(text.substr(6, 12)), unit(text.substr(18, 3));
        int rc = MarkHistory(customer.c_str(), item.c_str(), unit.c_str(), false);
        // Switching off a record that does not exist is not reported.
        if (rc != 0 && rc != recman::kKeyNotFound)
            AddMessageF("Error %d Deleting Item History for %s", rc,
                        std::string(text.substr(0, kMark)).c_str());
        return;
    }
    // The rest is read only after a full first stage; a shorter first read already fails the
    // length check below.
    if (have == kMark + 1)
        have += ReadUpdateChars(&line[have], static_cast<unsigned>(length - have));
    // For example, at version 800 the line must be exactly 158 bytes, with its only newline at
    // index 157.
    if (have != length || line[length - 1] != '\n' ||
        tables::HasLineBreak(text.substr(0, length - 1))) {
        Resynchronise(static_cast<unsigned>(have));
        return;
    }

    CVelocity record;
    store::Parse<CVelocity>(kLine, text.substr(0, length - 1), m_version, record);
    // The second date column is skipped when parsing, so m_date2 always repeats m_date1.
    record.m_date2 = record.m_date1;
    // ChangeOrAdd is given MergeHistory for a stored record and AddFromItem for a new one.
    int rc =
        tables::ChangeOrAdd(*this, &CVelocityDB::MergeHistory, &CVelocityDB::AddFromItem, record);
    if (rc != 0)
        AddMessageF("Error %d Writing to database at offset %ld", rc,
                    static_cast<long>(GetOffset()));
}

void CVelocityDB::Resynchronise(unsigned lineBytes) {
    AddMessageF("Error Reading item history file at offset %ld", static_cast<long>(GetOffset()));
    // Back to the line's first byte, then on to its newline.
    if (!GiveBackUpdateChars(lineBytes)) {
        AddMessage("Couldn't recover from previous errors");
        EndUpdateRun();
        return;
    }
    char c;
    while (!UpdateRunDone()) {
        // A failed read or the non-text byte means no line boundary can be found, so the run ends.
        if (!ReadUpdateChar(&c) || static_cast<unsigned char>(c) == kNotText) {
            AddMessage("Couldn't recover from previous errors");
            EndUpdateRun();
            return;
        }
        // Stops right after the newline, so the next read begins the next line.
        if (c == '\n') return;
    }
}

int CVelocityDB::ExportRecord(const uint8_t* buffer, CFile* file) {
    return tables::ExportImage<CVelocity>(kImage, kExport, buffer, file);
}
