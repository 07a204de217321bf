/*
 * Stores customer and chain pricing sequences in a keyed file of 108-byte records and finds the
 * one that applies to a customer. Every read, write and delete uses key 2 (the chain code followed
 * by the customer number), which PutKey builds in m_key. Normalize brings a record to its stored
 * form before writing, and reads trim the program name again. LookupSequence tries the customer's
 * own record, then the chain's. ProcessUpdateRecord reads each update line itself. It tells a
 * 10-character delete line from a 125-character record line and resynchronises after a malformed
 * one.
 */
#include "tables/CPriceSeqDB.h"

#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "tables/KeyText.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using C = CPriceSeq;

// The two parts of key 2; 4 + 6 = 10 = kKeyLength.
constexpr int kChainLength = 4;
constexpr int kNumberLength = 6;

// The record image; bytes 70-71 are reserved.
// clang-format off
const ImageField<C> kImage[] = {
    {0, 4, Enc::kTextUpper, TARVEL_MEMBER(C, m_chainCode)},
    {4, 6, Enc::kTextUpper, TARVEL_MEMBER(C, m_customerNumber)},
    {10, 30, Enc::kText, TARVEL_MEMBER(C, m_description)},
    {40, 30, Enc::kTextUpper, TARVEL_MEMBER(C, m_customProgram)},
    {72, 4, Enc::kLong, TARVEL_MEMBER(C, m_costPlus)},
    {76, 4, Enc::kLong, TARVEL_MEMBER(C, m_lastMargin)},
    {80, 4, Enc::kLong, TARVEL_MEMBER(C, m_marketCost)},
    {84, 4, Enc::kLong, TARVEL_MEMBER(C, m_matrix)},
    {88, 4, Enc::kLong, TARVEL_MEMBER(C, m_priceContract)},
    {92, 4, Enc::kLong, TARVEL_MEMBER(C, m_purchaseContract)},
    {96, 4, Enc::kLong, TARVEL_MEMBER(C, m_steps)},
    {100, 4, Enc::kLong, TARVEL_MEMBER(C, m_specialPrice)},
    {104, 4, Enc::kLong, TARVEL_MEMBER(C, m_custom)},
};
// clang-format on

// The record line: 124 columns and the line feed. Each position is five
// digits and a sign column ('-' negative).
// clang-format off
const LineField<C> kLine[] = {
    {0, 4, Col::kText, Mem<&C::m_chainCode>},
    {4, 6, Col::kText, Mem<&C::m_customerNumber>},
    {10, 30, Col::kText, Mem<&C::m_description>},
    {40, 5, Col::kNumber, Mem<&C::m_costPlus>},
    {46, 5, Col::kNumber, Mem<&C::m_lastMargin>},
    {52, 5, Col::kNumber, Mem<&C::m_marketCost>},
    {58, 5, Col::kNumber, Mem<&C::m_matrix>},
    {64, 5, Col::kNumber, Mem<&C::m_priceContract>},
    {70, 5, Col::kNumber, Mem<&C::m_purchaseContract>},
    {76, 5, Col::kNumber, Mem<&C::m_steps>},
    {82, 5, Col::kNumber, Mem<&C::m_specialPrice>},
    {88, 5, Col::kNumber, Mem<&C::m_custom>},
    {94, 30, Col::kText, Mem<&C::m_customProgram>},
};
// clang-format on

const uint16_t kKeyFlags = recman::kKeyDuplicates | recman::kKeyModifiable;
// Keys 0 and 1 allow duplicates because many customer records share the blank chain code and many
// chain records share the blank number. Key 2 over both codes is unique.
const KeySegment kKeys[] = {
    {1, 4, kKeyFlags, recman::kKeyTypeString},
    {5, 6, kKeyFlags, recman::kKeyTypeString},
    {1, 10, 0, recman::kKeyTypeString},
};
constexpr int kKeyPath = 2;

// The form in which a record is stored and read: codes blank-padded, the
// program name without trailing blanks (all upper-cased by the layout).
void Normalize(C& seq) {
    // Key 2 compares the stored blank-padded codes, so "AB" must become "AB  " to match.
    tables::BlankPad(seq.m_chainCode, kChainLength);
    tables::BlankPad(seq.m_customerNumber, kNumberLength);
    seq.m_customProgram.TrimRight(' ');
}

}  // namespace

const TableInfo& PriceSeqTableInfo() {
    static const TableInfo info{"PRICESEQ.DB", MakeTable<CPriceSeqDB>, DescribeImage<C, kImage>,
                                CPriceSeqDB::kRecordLength};
    return info;
}

int CPriceSeqDB::Create(const char* path) {
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 3);
}

void CPriceSeqDB::PutKey(const char* chainCode, const char* customerNumber) {
    // Each part goes in at a fixed offset. An empty chain code therefore gives four blanks ahead
    // of the customer number, which is the form of a customer's own record.
    tables::Put(m_key, kChainLength, chainCode);
    tables::Put(m_key + kChainLength, kNumberLength, customerNumber);
}

int CPriceSeqDB::ReadSequence(CPriceSeq& seq) {
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, kKeyPath, kRecordLength);
    if (rc != 0) return rc;
    store::Decode<C>(kImage, image, seq);
    // The stored name fills 30 bytes. Trimming returns it without trailing blanks, the same form
    // Normalize writes.
    seq.m_customProgram.TrimRight(' ');
    return 0;
}

int CPriceSeqDB::GetPriceSeq(const char* chainCode, const char* customerNumber, CPriceSeq& seq) {
    PutKey(chainCode, customerNumber);
    return ReadSequence(seq);
}

int CPriceSeqDB::LookupSequence(const char* chainCode, const char* customerNumber, CPriceSeq& seq) {
    // The customer's own record comes first: blank chain code plus customerNumber.
    int rc = GetPriceSeq("", customerNumber, seq);
    // Any nonzero status, not only a miss, falls through to the chain read when chainCode is not
    // blank. A null chainCode counts as blank.
    if (rc == 0 || tables::HasOnlyBlanks(chainCode ? chainCode : "")) return rc;
    // With customer "C7" missing and chain "AB", this reads "AB" followed by six blanks and
    // returns that status.
    return GetPriceSeq(chainCode, "", seq);
}

int CPriceSeqDB::WriteSequence(CPriceSeq& seq, bool insert) {
    // Changes the caller's seq itself, so the caller sees the padded codes and the trimmed name.
    Normalize(seq);
    uint8_t image[kRecordLength] = {};
    // An update reads the stored record first. A missing key then returns 4 before anything is
    // written.
    if (!insert) {
        PutKey(seq.m_chainCode, seq.m_customerNumber);
        int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, kKeyPath, kRecordLength);
        if (rc != 0) return rc;
    }
    store::Encode<C>(kImage, seq, image);
    return WriteImage(insert, image, kRecordLength, m_key, kKeyPath);
}

int CPriceSeqDB::UpdatePriceSeq(CPriceSeq& seq) { return WriteSequence(seq, false); }

int CPriceSeqDB::InsertPriceSeq(CPriceSeq& seq) { return WriteSequence(seq, true); }

int CPriceSeqDB::DeletePriceSeq(const char* keyText) {
    // keyText is taken as the full 10 characters of key 2.
    tables::Put(m_key, kKeyLength, keyText);
    uint8_t image[kRecordLength];
    return DeleteKeyed(image, kRecordLength, m_key, kKeyPath, kRecordLength);
}

std::string CPriceSeqDB::FormatUpdateLine(CPriceSeq& record, int version) {
    return tables::UpdateLine<CPriceSeqDB, C>(kLine, record, version);
}

void CPriceSeqDB::ProcessUpdateRecord(char firstChar) {
    const int lineLength = GetUpdateLineLength();
    std::string line(static_cast<size_t>(lineLength), '\0');
    line[0] = firstChar;
    // Asks for 10 more characters, which complete a delete line (the key's remaining 9 and its
    // line feed). have reaches 11 only when all of them arrived.
    unsigned have = 1 + ReadUpdateChars(&line[1], kKeyLength);
    // A delete line is exactly the 10-character key followed by a line feed.
    if (have == kKeyLength + 1 && line[kKeyLength] == '\n') {
        std::string key = line.substr(0, kKeyLength);
        int rc = DeletePriceSeq(key.c_str());
        if (rc != 0) AddMessageF("Error %d Deleting PriceSeq for %s", rc, key.c_str());
        return;
    }
    // Otherwise the 11 characters read begin a record line, and the remaining 114 are read after
    // them.
    if (have == kKeyLength + 1)
        have += ReadUpdateChars(&line[have], static_cast<unsigned>(lineLength) - have);

    // A full record line is 125 characters with the line feed last; Parse sees the 124 columns
    // without it.
    if (have == static_cast<unsigned>(lineLength) && line[lineLength - 1] == '\n') {
        CPriceSeq seq;
        store::Parse<C>(kLine, std::string_view(line).substr(0, lineLength - 1), m_version, seq);
        tables::StoreRecord(*this, &CPriceSeqDB::UpdatePriceSeq, &CPriceSeqDB::InsertPriceSeq, seq,
                            "Error %d Writing to database");
        return;
    }

    // A malformed line: drop it and go on after the line feed that ends it.
    // When that line feed was read already (a short line), the characters
    // after it belong to the next line and are given back.
    AddMessageF("Invalid Record Format at offset %ld", static_cast<long>(GetOffset()));
    // A line feed among the characters already read marks a short line that has already ended.
    size_t end = std::string_view(line).substr(0, have).find('\n');
    if (end != std::string::npos) {
        // Example: with 125 characters read and the line feed at index 60, the 64 characters after
        // it are given back.
        unsigned giveBack = have - static_cast<unsigned>(end) - 1;
        GiveBackUpdateChars(giveBack);
        return;
    }
    // No line feed read yet: characters are read and dropped until one comes, the run ends or a
    // read fails.
    char c = 0;
    while (c != '\n' && !UpdateRunDone() && ReadUpdateChar(&c)) {
    }
}
