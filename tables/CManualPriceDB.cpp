/*
 * Maps CManualPrice to an 88-byte record and a 73-byte add-or-change line, and holds quote values
 * within plus or minus kMaxValue whenever they are encoded or decoded. Key-0 operations build the
 * 33-byte key (chain, group, customer, item, unit) in m_key and read that record before changing
 * or deleting it, so rewrites keep bytes no field covers. Update processing first reads only a
 * delete line's worth of bytes and deletes when they form one. Otherwise it reads the rest as a
 * change line, which touches only a customer's own quote and skips a stored quote that has another
 * quote number.
 */
#include "tables/CManualPriceDB.h"

#include <cmath>
#include <cstring>
#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "store/KeyBuffer.h"
#include "tables/FixedText.h"
#include "tables/LayoutRules.h"
#include "tables/UpdateLineSteps.h"

using namespace store;
using recman::kKeyDuplicates;
using recman::kKeyModifiable;
using recman::kKeyTypeString;

namespace {

using M = CManualPrice;

// The record; bytes 73-75 and 86-87 carry nothing.
// clang-format off
const ImageField<M> kImage[] = {
    {0, 4, Enc::kTextUpper, TARVEL_MEMBER(M, m_chainCode)},
    {4, 8, Enc::kTextUpper, TARVEL_MEMBER(M, m_groupCode)},
    {12, 6, Enc::kTextUpper, TARVEL_MEMBER(M, m_customerNumber)},
    {18, 12, Enc::kTextUpper, TARVEL_MEMBER(M, m_itemNumber)},
    {30, 3, Enc::kTextUpper, TARVEL_MEMBER(M, m_unit)},
    {33, 35, Enc::kTextUpper, TARVEL_MEMBER(M, m_quoteNumber)},
    {68, 4, Enc::kLong, TARVEL_MEMBER(M, m_number)},
    {72, 1, Enc::kByte, TARVEL_MEMBER(M, m_code)},
    {76, 4, Enc::kFloat, TARVEL_MEMBER(M, m_value)},
    {80, 4, Enc::kTextUpper, TARVEL_MEMBER(M, m_priceCode)},
    {84, 1, Enc::kChar, TARVEL_MEMBER(M, m_methodLetter)},
    {85, 1, Enc::kFlag, TARVEL_MEMBER(M, m_bNoQuote)},
};
// clang-format on

// An add-or-change line: always a customer's own quote (no chain, no group).
// clang-format off
const LineField<M> kLine[] = {
    {0, 6, Col::kText, Mem<&M::m_customerNumber>},
    {6, 12, Col::kText, Mem<&M::m_itemNumber>},
    {18, 3, Col::kText, Mem<&M::m_unit>},
    {21, 35, Col::kText, Mem<&M::m_quoteNumber>},
    {56, 1, Col::kCharUpper, Mem<&M::m_methodLetter>},
    {57, 10, Col::kNumber, Mem<&M::m_value>},
    {68, 4, Col::kText, Mem<&M::m_priceCode>},
};
// clang-format on
constexpr size_t kLineQuoteNumber = 21;

// Positions are 1-based: key 0 at 1 covers bytes 0-32, key 1 at 19 the item number at byte 18, and
// key 2 at 34 the quote number at byte 33.
const KeySegment kKeys[] = {
    {1, 33, 0, kKeyTypeString},                                 // 0: chain .. unit
    {19, 12, kKeyDuplicates | kKeyModifiable, kKeyTypeString},  // 1: item number
    {34, 35, kKeyDuplicates | kKeyModifiable, kKeyTypeString},  // 2: quote number
};

void EncodeQuote(CManualPrice& quote, uint8_t* image) {
    // Clamped in quote itself, so after a write the caller holds the stored value: 12345.5 becomes
    // 9999.99.
    quote.m_value = CManualPriceDB::ClampValue(quote.m_value);
    tables::EncodePadded<CManualPrice>(kImage, quote, image);
}

void DecodeQuote(const uint8_t* image, CManualPrice& quote) {
    store::Decode<CManualPrice>(kImage, image, quote);
    // Clamped after decoding, so a stored NaN or out-of-range float still reaches the caller
    // within the limits.
    quote.m_value = CManualPriceDB::ClampValue(quote.m_value);
}

// True when the stored quote number is the one a line names (case and
// padding aside).
bool SameQuoteNumber(const CString& stored, std::string_view named) {
    CString upper{std::string(named)};
    // Only the named side is upper-cased; the stored side comes from a kTextUpper field.
    upper.MakeUpper();
    return tables::Same(stored.str(), upper.str(), CManualPriceDB::kQuoteNumberLength);
}

}  // namespace

const TableInfo& ManualPriceTableInfo() {
    static const TableInfo info{"MNPRICE.DB", MakeTable<CManualPriceDB>,
                                DescribeImage<CManualPrice, kImage>, CManualPriceDB::kRecordLength};
    return info;
}

int CManualPriceDB::Create(const char* path) {
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 3);
}

float CManualPriceDB::ClampValue(float value) {
    // NaN is caught first because every comparison with it is false and it would pass both bounds;
    // infinities fall to the bounds.
    if (std::isnan(value)) return 0;
    if (value >= kMaxValue) return kMaxValue;
    if (value <= -kMaxValue) return -kMaxValue;
    return value;
}

CString CManualPriceDB::MakeQuoteNumber(const char* customer, const char* item, const char* unit) {
    return MakeQuoteNumber(customer, item, unit, std::time(nullptr));
}

CString CManualPriceDB::MakeQuoteNumber(const char* customer, const char* item, const char* unit,
                                        std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    CString number;
    // Each %-w.ws pads or cuts to exactly w characters, so 6 + 12 + 3 plus a 4 + 5 × 2 digit stamp
    // make 35; case is kept here and upper-cased only when encoded.
    number.Format("%-6.6s%-12.12s%-3.3s%4.4d%2.2d%2.2d%2.2d%2.2d%2.2d", customer ? customer : "",
                  item ? item : "", unit ? unit : "", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return number;
}

void CManualPriceDB::PutKey(const char* chain, const char* group, const char* customer,
                            const char* item, const char* unit) {
    // The parts sit at offsets 0, 4, 12, 18 and 30, as in kImage, so m_key equals bytes 0-32 of
    // the record it names.
    store::Put(m_key, 4, chain ? chain : "");
    store::Put(m_key + 4, 8, group ? group : "");
    store::Put(m_key + 12, 6, customer ? customer : "");
    store::Put(m_key + 18, 12, item ? item : "");
    store::Put(m_key + 30, 3, unit ? unit : "");
}

int CManualPriceDB::ReadQuote(uint8_t* image) {
    return ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
}

int CManualPriceDB::GetManualPrice(const char* chain, const char* group, const char* customer,
                                   const char* item, const char* unit, CManualPrice& quote) {
    PutKey(chain, group, customer, item, unit);
    uint8_t image[kRecordLength];
    int rc = ReadQuote(image);
    if (rc == 0) DecodeQuote(image, quote);
    return rc;
}

int CManualPriceDB::UpdateManualPrice(CManualPrice& quote) {
    PutKey(quote.m_chainCode, quote.m_groupCode, quote.m_customerNumber, quote.m_itemNumber,
           quote.m_unit);
    uint8_t image[kRecordLength];
    int rc = ReadQuote(image);
    // A missing record turns the change into an insert instead of failing.
    if (rc == recman::kKeyNotFound) return InsertManualPrice(quote);
    if (rc != 0) return rc;
    EncodeQuote(quote, image);
    return WriteImage(false, image, kRecordLength, m_key, 0);
}

int CManualPriceDB::InsertManualPrice(CManualPrice& quote) {
    uint8_t image[kRecordLength] = {};
    EncodeQuote(quote, image);
    // Key from the encoded image, so it holds the upper-cased, padded texts actually stored.
    std::memcpy(m_key, image, kKeyLength);
    return WriteImage(true, image, kRecordLength, m_key, 0);
}

int CManualPriceDB::DeleteManualPrice(const char* key, const char* quoteNumber) {
    store::Put(m_key, kKeyLength, key ? key : "");
    uint8_t image[kRecordLength];
    int rc = ReadQuote(image);
    if (rc == recman::kKeyNotFound) return 0;
    if (rc != 0) return rc;
    CManualPrice stored;
    DecodeQuote(image, stored);
    // A quote with the no-quote flag or a blank number is deleted whatever number is named;
    // otherwise the numbers must match, and a mismatch still returns 0.
    if (stored.m_bNoQuote || tables::IsBlank(stored.m_quoteNumber.str()) ||
        SameQuoteNumber(stored.m_quoteNumber, quoteNumber ? quoteNumber : ""))
        return Delete();
    return 0;
}

int CManualPriceDB::RetireQuote(const char* chain, const char* group, const char* customer,
                                const char* item, const char* unit, bool deleteQuote) {
    PutKey(chain, group, customer, item, unit);
    uint8_t image[kRecordLength];
    int rc = ReadQuote(image);
    // A missing quote returns its status (4).
    if (rc != 0) return rc;
    if (deleteQuote) return Delete();
    CManualPrice quote;
    DecodeQuote(image, quote);
    // Already retired quotes are left alone, so a second call keeps the first retiring number.
    if (quote.m_bNoQuote) return 0;
    quote.m_bNoQuote = true;
    quote.m_quoteNumber = MakeQuoteNumber(quote.m_customerNumber, quote.m_itemNumber, quote.m_unit);
    EncodeQuote(quote, image);
    return WriteImage(false, image, kRecordLength, m_key, 0);
}

std::string CManualPriceDB::FormatUpdateLine(CManualPrice& record, int version) {
    return tables::UpdateLine<CManualPriceDB, M>(kLine, record, version);
}

void CManualPriceDB::ProcessUpdateRecord(char firstChar) {
    // A delete line is the key, the quote number and a newline (69 bytes, or
    // 57 with the short quote numbers of version 515 and older); any other
    // line is an add-or-change line of 73 bytes.
    const size_t quoteLength = m_version <= 515 ? 23 : kQuoteNumberLength;
    const size_t deleteLength = kKeyLength + quoteLength + 1;
    const size_t length = static_cast<size_t>(GetUpdateLineLength());
    // Sized and blank-filled for a full 73-byte line; firstChar was already taken from the input,
    // so reading starts at index 1.
    std::string line(length, ' ');
    line[0] = firstChar;
    size_t have = 1 + ReadUpdateChars(&line[1], static_cast<unsigned>(deleteLength - 1));
    std::string_view text(line);
    // A 69-byte delete line has its newline at byte 68, where an add-or-change line holds its
    // price code, so this test tells the two apart.
    if (have == deleteLength && line[deleteLength - 1] == '\n' &&
        !tables::HasLineBreak(text.substr(0, deleteLength - 1))) {
        std::string deleteText(text.substr(0, deleteLength - 1));
        std::string key = deleteText.substr(0, kKeyLength);
        std::string quoteNumber = deleteText.substr(kKeyLength);
        int rc = DeleteManualPrice(key.c_str(), quoteNumber.c_str());
        if (rc != 0) AddMessageF("Error %d Deleting Price Quote %s", rc, deleteText.c_str());
        return;
    }
    // The rest is read only after a whole delete-sized read: 73 - 69 = 4 more bytes, or 16 after
    // 57; a short first read stays short and fails below.
    if (have == deleteLength)
        have += ReadUpdateChars(&line[have], static_cast<unsigned>(length - have));
    if (have != length || line[length - 1] != '\n' ||
        tables::HasLineBreak(text.substr(0, length - 1))) {
        FormatError();
        return;
    }
    ApplyLine(text.substr(0, length - 1));
}

void CManualPriceDB::ApplyLine(std::string_view line) {
    CManualPrice quote;
    store::Parse<CManualPrice>(kLine, line, m_version, quote);
    CManualPrice stored;
    // Looks up the customer's own quote: empty chain and group are put as blanks.
    int rc =
        GetManualPrice("", "", quote.m_customerNumber, quote.m_itemNumber, quote.m_unit, stored);
    // The line's quote number is taken raw from columns 21-55; a differing non-blank stored number
    // drops the line without a message.
    if (rc == 0 && !tables::IsBlank(stored.m_quoteNumber.str()) &&
        !SameQuoteNumber(stored.m_quoteNumber, line.substr(kLineQuoteNumber, kQuoteNumberLength)))
        return;  // the stored quote is another one than the line changes
    // Other read statuses skip the write and are reported.
    if (rc == 0 || rc == recman::kKeyNotFound) {
        // Cleared before writing, so the line's number serves only to match and the record is
        // stored with a blank number.
        quote.m_quoteNumber.Empty();
        rc = UpdateManualPrice(quote);
    }
    if (rc != 0) AddMessageF("Error %d Writing to Database", rc);
}
