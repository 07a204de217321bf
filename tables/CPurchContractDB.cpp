/*
 * Converts PRCHCONT.DB purchase contracts between CPurchContract, the 40-byte image and the update
 * line. FindContract builds a key from a party, an item and a unit. It tries the customer key
 * first and, if that finds nothing, the chain key. Updates rewrite by the 5-character contract
 * number on key 0. ProcessUpdateRecord lets ReadRecordLine deal with the 25-character delete
 * lines. It parses a full line and hands the record to StoreRecord with UpdateContract and
 * InsertContract.
 */
#include "tables/CPurchContractDB.h"

#include <string>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "store/KeyBuffer.h"
#include "tables/LayoutRules.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using R = CPurchContract;

// clang-format off
const ImageField<R> kImage[] = {
    {0, 5, Enc::kTextUpper, TARVEL_MEMBER(R, m_contractNumber)},
    {5, 6, Enc::kTextUpper, TARVEL_MEMBER(R, m_customerNumber)},
    {11, 4, Enc::kTextUpper, TARVEL_MEMBER(R, m_chainCode)},
    {15, 12, Enc::kTextUpper, TARVEL_MEMBER(R, m_itemCode)},
    {27, 3, Enc::kTextUpper, TARVEL_MEMBER(R, m_unit)},
    {30, 2, Enc::kZero},
    {32, 4, Enc::kFloat, TARVEL_MEMBER(R, m_remainingQuantity)},
    {36, 4, Enc::kFloat, TARVEL_MEMBER(R, m_contractPrice)},
};
// clang-format on

// A record line; numbers are ten columns and a sign column.
// clang-format off
const LineField<R> kLine[] = {
    {0, 4, Col::kText, Mem<&R::m_chainCode>},
    {4, 6, Col::kText, Mem<&R::m_customerNumber>},
    {10, 12, Col::kText, Mem<&R::m_itemCode>},
    {22, 3, Col::kText, Mem<&R::m_unit>},
    {25, 5, Col::kText, Mem<&R::m_contractNumber>},
    {30, 10, Col::kNumber, Mem<&R::m_remainingQuantity>},
    {41, 10, Col::kNumber, Mem<&R::m_contractPrice>},
};
// clang-format on

constexpr uint16_t kDupMod = recman::kKeyDuplicates | recman::kKeyModifiable;
// clang-format off
const KeySegment kKeys[] = {
    {1, 5, 0, recman::kKeyTypeString},
    {6, 6, kDupMod | recman::kKeySegmented, recman::kKeyTypeString},
    {16, 15, kDupMod, recman::kKeyTypeString},
    {12, 19, kDupMod, recman::kKeyTypeString},
};
// clang-format on

constexpr int kContractWidth = 5;
// These widths match the field widths in kImage and kLine; the lookup key and the delete key are
// built from them.
constexpr int kCustomerWidth = 6;
constexpr int kChainWidth = 4;
constexpr int kItemWidth = 12;
constexpr int kUnitWidth = 3;
// A delete line: chain code, customer number, item code and unit, newline.
constexpr int kDeleteKeyChars = 25;

}  // namespace

const TableInfo& PurchContractTableInfo() {
    static const TableInfo info{"PRCHCONT.DB", MakeTable<CPurchContractDB>,
                                DescribeImage<CPurchContract, kImage>,
                                CPurchContractDB::kRecordLength};
    return info;
}

int CPurchContractDB::Create(const char* path) {
    // Four key segments give three keys. Segment two is flagged segmented, so it joins segment
    // three (item and unit, 1-based position 16, length 15) to make key 1. Key 2 is a single
    // 19-byte segment because chain, item and unit lie next to each other in the image (offsets 11
    // to 29).
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 3);
}

int CPurchContractDB::FindContract(const char* chainCode, const char* customerNumber,
                                   const char* itemCode, const char* unit, CPurchContract& record) {
    // The key is party, item and unit placed end to end: 6+12+3 = 21 bytes for key 1, or 4+12+3 =
    // 19 bytes for key 2, the same layout as the stored segments.
    auto find = [&](int keyNumber, const char* party, int partyWidth) {
        store::Put(m_key, partyWidth, Text(party));
        store::Put(m_key + partyWidth, kItemWidth, Text(itemCode));
        store::Put(m_key + partyWidth + kItemWidth, kUnitWidth, Text(unit));
        static constexpr PartyKey kChain{kChainKey, 11, 19, 5};
        uint8_t image[kRecordLength];
        // Chain lookups go through ReadPartyContract with kChain; customer lookups use a plain
        // equal read on key 1.
        int rc = keyNumber == kChainKey ? ReadPartyContract(kChain, image)
                                        : ReadImage(recman::kGetEqual, keyNumber, image);
        // record is decoded only on success, so a failed lookup leaves it as the caller passed it.
        if (rc == 0) store::Decode<CPurchContract>(kImage, image, record);
        return rc;
    };
    // rc starts as not-found. If both the customer and the chain are blank, the result is 4 and no
    // read is made. If the customer lookup fails and the chain is blank, the customer lookup's
    // status is returned.
    int rc = recman::kKeyNotFound;
    if (!BlankWithin(customerNumber, kCustomerWidth)) {
        rc = find(kCustomerKey, customerNumber, kCustomerWidth);
        if (rc == 0) return 0;
    }
    // When the chain is tried, its status replaces the customer lookup's status.
    if (!BlankWithin(chainCode, kChainWidth)) rc = find(kChainKey, chainCode, kChainWidth);
    return rc;
}

int CPurchContractDB::UpdateContract(CPurchContract& record) {
    // The record is rewritten by key 0, using its first 5 bytes (the contract number).
    return RewriteRecord<CPurchContract>(kImage, record, 0, kContractWidth);
}

int CPurchContractDB::InsertContract(CPurchContract& record) {
    return InsertRecord<CPurchContract>(kImage, record, kCustomerKey);
}

std::string CPurchContractDB::FormatUpdateLine(CPurchContract& record, int version) {
    return tables::UpdateLine<CPurchContractDB, R>(kLine, record, version);
}

void CPurchContractDB::ProcessUpdateRecord(char firstChar) {
    std::string line;
    // When ReadRecordLine returns false, there is no record line left to parse, and this method
    // does nothing more.
    if (!ReadRecordLine(firstChar, kDeleteKeyChars, "Error %d Deleting PurchContract for %s", line))
        return;
    CPurchContract record;
    store::Parse<CPurchContract>(kLine, line, m_version, record);
    // StoreRecord is given the update method and the insert method, together with the message used
    // when writing fails.
    tables::StoreRecord(*this, &CPurchContractDB::UpdateContract, &CPurchContractDB::InsertContract,
                        record, "Error %d Writing to database");
}
