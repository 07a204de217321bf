/*
 * Keeps price contracts in a keyed file of 88-byte records with four keys, and finds the contract
 * that prices an item unit for a customer now. Three tables describe the same record: kImage for
 * the stored bytes, kLine for update-file columns (some of which depend on the format version),
 * and kExport for the export line. FindContract builds m_key for the customer, then for the group
 * within the chain, then for the chain alone. Each level goes through FindValid, which keeps a
 * read contract only when InForce holds. ProcessUpdateRecord parses each line and deletes a
 * contract that has already ended, or changes or adds it.
 */
#include "tables/CPriceContractDB.h"

#include <ctime>
#include <string>

#include "store/DateText.h"
#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "store/KeyBuffer.h"
#include "tables/LayoutRules.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using R = CPriceContract;

// clang-format off
const ImageField<R> kImage[] = {
    {0, 15, Enc::kTextUpper, TARVEL_MEMBER(R, m_contractNumber)},
    {15, 6, Enc::kTextUpper, TARVEL_MEMBER(R, m_customerNumber)},
    {21, 8, Enc::kTextUpper, TARVEL_MEMBER(R, m_groupCode)},
    {29, 4, Enc::kTextUpper, TARVEL_MEMBER(R, m_chainCode)},
    {33, 12, Enc::kTextUpper, TARVEL_MEMBER(R, m_itemCode)},
    {45, 3, Enc::kTextUpper, TARVEL_MEMBER(R, m_unit)},
    {48, 4, Enc::kLong, TARVEL_MEMBER(R, m_endDate)},
    {52, 4, Enc::kLong, TARVEL_MEMBER(R, m_startDate)},
    {56, 1, Enc::kFlag, TARVEL_MEMBER(R, m_bFixedPrice)},
    {57, 1, Enc::kChar, TARVEL_MEMBER(R, m_costType)},  // 'C' own costs, 'F', else 'I'
    {58, 2, Enc::kZero},
    {60, 4, Enc::kFloat, TARVEL_MEMBER(R, m_costI)},
    {64, 4, Enc::kFloat, TARVEL_MEMBER(R, m_costO)},
    {68, 4, Enc::kFloat, TARVEL_MEMBER(R, m_value)},
    {72, 4, Enc::kFloat, TARVEL_MEMBER(R, m_cost)},
    {76, 4, Enc::kFloat, TARVEL_MEMBER(R, m_fixedPrice)},
    {80, 1, Enc::kChar, TARVEL_MEMBER(R, m_costLetter)},
    {81, 1, Enc::kChar, TARVEL_MEMBER(R, m_methodLetter)},
    {82, 4, Enc::kTextUpper, TARVEL_MEMBER(R, m_priceCode)},
    {86, 2, Enc::kZero},
};
// clang-format on

// A record line; numbers are ten columns and a sign column.
// clang-format off
const LineField<R> kLine[] = {
    {0, 5, Col::kSkip},
    {5, 6, Col::kText, Mem<&R::m_customerNumber>},
    {11, 4, Col::kText, Mem<&R::m_chainCode>},
    {15, 16, Col::kSkip},
    {31, 10, Col::kNumber, Mem<&R::m_costI>},
    {42, 12, Col::kText, Mem<&R::m_itemCode>},
    {54, 10, Col::kNumber, Mem<&R::m_costO>},
    {65, 10, Col::kNumber, Mem<&R::m_value>},
    {76, 10, Col::kNumber, Mem<&R::m_cost>},
    {87, 1, Col::kSkip},
    {88, 1, Col::kFlagAnyCase, Mem<&R::m_bFixedPrice>},
    {89, 10, Col::kNumber, Mem<&R::m_fixedPrice>},
    {100, 3, Col::kText, Mem<&R::m_unit>},
    {103, 1, Col::kCharUpper, Mem<&R::m_costLetter>},
    {104, 1, Col::kCharUpper, Mem<&R::m_methodLetter>},
    {105, 2, Col::kText, Mem<&R::m_priceCode>},
    {107, 6, Col::kSkip},
    {113, 10, Col::kDate, Mem<&R::m_endDate>},
    {123, 10, Col::kDate, Mem<&R::m_startDate>},
    {133, 8, Col::kText, Mem<&R::m_groupCode>},
    {141, 1, Col::kCharUpper, Mem<&R::m_costType>},
    {142, 15, Col::kText, Mem<&R::m_contractNumber>},
    {157, 4, Col::kText, Mem<&R::m_priceCode>, 1, 515},  // replaces the two-character code
};
// clang-format on

// The export line: 117 columns; amounts "%10.2f" of the absolute value and a
// sign column.
// clang-format off
const ExportField<R> kExport[] = {
    {5, Out::kText, Mem<&R::m_contractNumber>},
    {6, Out::kText, Mem<&R::m_customerNumber>},
    {4, Out::kText, Mem<&R::m_chainCode>},
    {10, Out::kDate, Mem<&R::m_endDate>},
    {10, Out::kDate, Mem<&R::m_startDate>},
    {10, Out::kAmount, Mem<&R::m_costI>},
    {12, Out::kText, Mem<&R::m_itemCode>},
    {10, Out::kAmount, Mem<&R::m_costO>},
    {10, Out::kAmount, Mem<&R::m_value>},
    {10, Out::kAmount, Mem<&R::m_cost>},
    {1, Out::kChar, Mem<&R::m_costType>},
    {1, Out::kFlag, Mem<&R::m_bFixedPrice>},
    {10, Out::kAmount, Mem<&R::m_fixedPrice>},
    {3, Out::kText, Mem<&R::m_unit>},
    {1, Out::kChar, Mem<&R::m_costLetter>},
    {1, Out::kChar, Mem<&R::m_methodLetter>},
    {2, Out::kText, Mem<&R::m_priceCode>},
    {6, Out::kText, Mem<&R::m_contractNumber>},
};
// clang-format on

constexpr uint16_t kDupMod = recman::kKeyDuplicates | recman::kKeyModifiable;
// clang-format off
const KeySegment kKeys[] = {
    {1, 15, 0, recman::kKeyTypeString},
    {16, 6, kDupMod | recman::kKeySegmented, recman::kKeyTypeString},
    {34, 15, kDupMod, recman::kKeyTypeString},
    {30, 19, kDupMod, recman::kKeyTypeString},
    {22, 27, kDupMod, recman::kKeyTypeString},
};
// clang-format on

constexpr int kContractWidth = 15;
// Key field widths as laid out in kImage; key parts in m_key sit at their running sums. On key 3,
// for example, the chain is at 8, the item at 12 and the unit at 24, for 27 bytes in all.
constexpr int kCustomerWidth = 6;
constexpr int kGroupWidth = 8;
constexpr int kChainWidth = 4;
constexpr int kItemWidth = 12;
constexpr int kUnitWidth = 3;
// A delete line: chain code, customer number, item code and unit, eight
// further columns, newline.
constexpr int kDeleteKeyChars = 33;

// Whether the contract applies at now: StartDate() <= now <= EndDate(),
// with the same stand-ins for no date (1970-01-01 01:01:01 and 2037-12-31
// 23:59:59 local time), worked out only when now lies near them.
bool InForce(const R& contract, int64_t now) {
    // A start of -1 compares the fixed earliest time with now instead of a stored value. With
    // start 1000 and now 999, started is false and the contract does not apply.
    const bool started = contract.m_startDate != -1
                             ? contract.m_startDate <= now
                             : store::CompareLocalTime(1970, 1, 1, 1, 1, 1, now) <= 0;
    // The end test is strict, so a contract whose end equals now still applies, as now <=
    // EndDate() requires.
    const bool ended = contract.m_endDate != -1
                           ? contract.m_endDate < now
                           : store::CompareLocalTime(2037, 12, 31, 23, 59, 59, now) < 0;
    return started && !ended;
}

}  // namespace

const TableInfo& PriceContractTableInfo() {
    // Built once, on the first call, as a function-local static registry entry.
    static const TableInfo info{"PCONT.DB", MakeTable<CPriceContractDB>,
                                DescribeImage<CPriceContract, kImage>,
                                CPriceContractDB::kRecordLength};
    return info;
}

int CPriceContractDB::Create(const char* path) {
    // Four keys from five segments. Key 1 joins two segments through the segmented flag (customer
    // number, then item code and unit); the other keys have one segment each.
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, 4);
}

int CPriceContractDB::GetUpdateLineLength() { return m_version < 515 ? 158 : 162; }

int CPriceContractDB::ExportRecord(const uint8_t* buffer, CFile* file) {
    // kExport lists widths that sum to 112. Each of the five amounts also takes a sign column,
    // which brings the line to 117.
    return tables::ExportImage<CPriceContract>(kImage, kExport, buffer, file);
}

int CPriceContractDB::FindValid(int keyNumber, int64_t now, CPriceContract& record) {
    // Key 3 reads go through ReadPartyContract with kParty rather than a plain equal read. At the
    // group and chain levels, contracts that name a customer are passed over.
    static constexpr PartyKey kParty{kGroupKey, 21, 27, 15};
    uint8_t image[kRecordLength];
    int rc = keyNumber == kGroupKey ? ReadPartyContract(kParty, image)
                                    : ReadImage(recman::kGetEqual, keyNumber, image);
    if (rc != 0) return rc;
    // Decoding into a local leaves record as it was when the contract does not apply.
    CPriceContract found;
    store::Decode<CPriceContract>(kImage, image, found);
    // A contract out of its dates reports kKeyNotFound (4), like a missing one, so the search
    // moves to the next level. Only the first contract under the key is tested.
    if (!InForce(found, now)) return recman::kKeyNotFound;
    record = found;
    return 0;
}

int CPriceContractDB::FindContract(const char* chainCode, const char* groupCode,
                                   const char* customerNumber, const char* itemCode,
                                   const char* unit, CPriceContract& record) {
    // Read once, so all three levels test against the same moment.
    const int64_t now = std::time(nullptr);
    // Item code and unit follow the party fields at offset, completing key 1 or key 3.
    auto putItemUnit = [&](int offset) {
        store::Put(m_key + offset, kItemWidth, Text(itemCode));
        store::Put(m_key + offset + kItemWidth, kUnitWidth, Text(unit));
    };
    // Stays kKeyNotFound when every party text is blank, so no read happens and 4 is returned.
    int rc = recman::kKeyNotFound;
    // Example: customer "C1", blank group, chain "AB". Level 1 reads key 1 with "C1". If that
    // fails, level 2 is skipped and level 3 reads key 3 with a blank group and "AB".
    if (!BlankWithin(customerNumber, kCustomerWidth)) {
        store::Put(m_key, kCustomerWidth, Text(customerNumber));
        putItemUnit(kCustomerWidth);
        rc = FindValid(kCustomerKey, now, record);
        if (rc == 0) return 0;
    }
    if (!BlankWithin(groupCode, kGroupWidth)) {
        store::Put(m_key, kGroupWidth, Text(groupCode));
        store::Put(m_key + kGroupWidth, kChainWidth, Text(chainCode));
        putItemUnit(kGroupWidth + kChainWidth);
        rc = FindValid(kGroupKey, now, record);
        if (rc == 0) return 0;
    }
    if (!BlankWithin(chainCode, kChainWidth)) {
        // An empty group text fills the 8 group bytes with blanks, which matches chain contracts
        // that carry no group.
        store::Put(m_key, kGroupWidth, "");
        store::Put(m_key + kGroupWidth, kChainWidth, Text(chainCode));
        putItemUnit(kGroupWidth + kChainWidth);
        rc = FindValid(kGroupKey, now, record);
    }
    // rc is the status of the last level tried. For example, 22 from level 2 is returned when
    // level 3 is skipped because chainCode is blank.
    return rc;
}

int CPriceContractDB::UpdateContract(CPriceContract& record) {
    // Key 0 (the 15-byte contract number) locates the stored record to replace.
    return RewriteRecord<CPriceContract>(kImage, record, 0, kContractWidth);
}

int CPriceContractDB::InsertContract(CPriceContract& record) {
    return InsertRecord<CPriceContract>(kImage, record, kCustomerKey);
}

int CPriceContractDB::DeleteContract(const char* contractNumber) {
    // A missing contract counts as success here. ProcessUpdateRecord relies on that when it
    // deletes an ended contract that was never stored.
    store::Put(m_key, kContractWidth, Text(contractNumber));
    return DeleteEqual(0);
}

std::string CPriceContractDB::FormatUpdateLine(CPriceContract& record, int version) {
    return tables::UpdateLine<CPriceContractDB, R>(kLine, record, version);
}

void CPriceContractDB::ProcessUpdateRecord(char firstChar) {
    std::string line;
    // When this returns false, nothing is left to apply for this line.
    if (!ReadRecordLine(firstChar, kDeleteKeyChars, "Error %d Deleting PriceContract for %s", line))
        return;
    // Runs before Parse, so incomplete date columns are dealt with before they reach the date
    // members.
    tables::RejectIncompleteDates<CPriceContract>(kLine, line, m_version);
    CPriceContract record;
    store::Parse<CPriceContract>(kLine, line, m_version, record);
    int rc;
    // EndDate() is compared with the current time. A contract that ended yesterday is deleted
    // rather than written, and the result is 0 even if it was never stored.
    if (record.EndDate() < std::time(nullptr)) {
        // An ended contract is not kept: it also ends a stored version of it.
        rc = DeleteContract(record.m_contractNumber);
    } else {
        rc = tables::ChangeOrAdd(*this, &CPriceContractDB::UpdateContract,
                                 &CPriceContractDB::InsertContract, record);
    }
    // The delete path and the write path report through the same message.
    if (rc != 0) AddMessageF("Error %d Writing to database", rc);
}
