/*
 * Keeps customer records in CUST.DB and moves them between three forms: the fixed record image,
 * the update line and the export line. Each form is described by one field table that generic
 * decode, encode, parse and line-writing helpers walk. Reads go through m_key on one of five keys
 * and decode only on success. Writes blank-pad the key members first, then encode over a zeroed
 * image or, for an update, over the stored one. Update lines are versioned, and from version 777
 * they carry two more fields. A rebuild run keeps customers flagged m_keepOnRefresh while the base
 * class empties the file.
 */
#include "tables/CCustomerDB.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "store/FieldLayout.h"
#include "store/FileDefinition.h"
#include "tables/KeyText.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using C = CCustomer;

// The record image. Bytes 246-247, 277-279, 293-295, 337-339, 390-391, 479
// and 501-503 carry nothing. m_custText8 keeps bytes 328-330 only: 331-335
// hold m_custCharA and m_custNumberE.
// clang-format off
const ImageField<C> kImage[] = {
    {0, 2, Enc::kText, TARVEL_MEMBER(C, m_custPrefix)},
    {2, 6, Enc::kTextUpper, TARVEL_MEMBER(C, m_customerNumber)},
    {8, 25, Enc::kText, TARVEL_MEMBER(C, m_custName)},
    {33, 4, Enc::kTextUpper, TARVEL_MEMBER(C, m_chainCode)},
    {37, 8, Enc::kTextUpper, TARVEL_MEMBER(C, m_customerGroup)},
    {45, 25, Enc::kText, TARVEL_MEMBER(C, m_address), 3},
    {120, 15, Enc::kText, TARVEL_MEMBER(C, m_city)},
    {135, 2, Enc::kText, TARVEL_MEMBER(C, m_state)},
    {137, 9, Enc::kDigits, TARVEL_MEMBER(C, m_zip)},
    {146, 20, Enc::kText, TARVEL_MEMBER(C, m_contact)},
    {166, 10, Enc::kDigits, TARVEL_MEMBER(C, m_phone), 2},
    {186, 20, Enc::kText, TARVEL_MEMBER(C, m_phoneLabel), 2},
    {226, 10, Enc::kDigits, TARVEL_MEMBER(C, m_phone3)},
    {236, 6, Enc::kTextUpper, TARVEL_MEMBER(C, m_custCode6)},
    {242, 3, Enc::kText, TARVEL_MEMBER(C, m_custCode3)},
    {245, 1, Enc::kByte, TARVEL_MEMBER(C, m_custByteB)},
    {248, 4, Enc::kLong, TARVEL_MEMBER(C, m_custNumberB)},
    {252, 4, Enc::kFloat, TARVEL_MEMBER(C, m_custAmountG)},
    {256, 2, Enc::kTextUpper, TARVEL_MEMBER(C, m_custCode2)},
    {258, 10, Enc::kText, TARVEL_MEMBER(C, m_custText10)},
    {268, 8, Enc::kText, TARVEL_MEMBER_AT(C, m_custRef, 1)},
    {276, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagD)},
    {280, 4, Enc::kLong, TARVEL_MEMBER(C, m_custNumberD)},
    {284, 1, Enc::kByte, TARVEL_MEMBER(C, m_custByteA)},
    {285, 8, Enc::kText, TARVEL_MEMBER_AT(C, m_custRef, 2)},
    {296, 4, Enc::kFloat, TARVEL_MEMBER(C, m_custAmount), 6},
    {320, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagE)},
    {321, 1, Enc::kFlag, TARVEL_MEMBER(C, m_keepOnRefresh)},
    {322, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagB)},
    {323, 4, Enc::kTextUpper, TARVEL_MEMBER(C, m_priceCode)},
    {327, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagC)},
    {328, 3, Enc::kText, TARVEL_MEMBER(C, m_custText8)},
    {331, 1, Enc::kChar, TARVEL_MEMBER(C, m_custCharA)},
    {332, 4, Enc::kLong, TARVEL_MEMBER(C, m_custNumberE)},
    {336, 1, Enc::kChar, TARVEL_MEMBER(C, m_custCharB)},
    {340, 4, Enc::kLong, TARVEL_MEMBER(C, m_custNumberA)},
    {344, 1, Enc::kChar, TARVEL_MEMBER(C, m_flagSource)},
    {345, 8, Enc::kText, TARVEL_MEMBER_AT(C, m_custRef, 3)},
    {353, 1, Enc::kChar, TARVEL_MEMBER(C, m_custCharH)},
    {354, 14, Enc::kText, TARVEL_MEMBER(C, m_custText14)},
    {368, 4, Enc::kFloat, TARVEL_MEMBER(C, m_markupValue)},
    {372, 4, Enc::kFloat, TARVEL_MEMBER(C, m_markupAddOn)},
    {376, 1, Enc::kFlag, TARVEL_MEMBER(C, m_markupOn)},
    {377, 1, Enc::kChar, TARVEL_MEMBER(C, m_markupMethod)},
    {378, 1, Enc::kChar, TARVEL_MEMBER(C, m_markupCost)},
    {379, 1, Enc::kFlag, TARVEL_MEMBER(C, m_zeroPrice)},
    {380, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagA)},
    {381, 8, Enc::kText, TARVEL_MEMBER_AT(C, m_custRef, 0)},
    {389, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagP)},
    {392, 4, Enc::kFloat, TARVEL_MEMBER(C, m_custAmountH)},
    {396, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagH)},
    {397, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagI)},
    {398, 8, Enc::kText, TARVEL_MEMBER(C, m_custTextA)},
    {406, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagJ)},
    {407, 8, Enc::kText, TARVEL_MEMBER(C, m_custTextB)},
    {415, 3, Enc::kText, TARVEL_MEMBER(C, m_custTextC)},
    {418, 1, Enc::kChar, TARVEL_MEMBER(C, m_custCharD)},
    {419, 1, Enc::kChar, TARVEL_MEMBER(C, m_custCharE)},
    {420, 8, Enc::kText, TARVEL_MEMBER(C, m_custTextD)},
    {428, 4, Enc::kFloat, TARVEL_MEMBER(C, m_custAmountI)},
    {432, 1, Enc::kChar, TARVEL_MEMBER(C, m_custCharF)},
    {433, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagK)},
    {434, 8, Enc::kText, TARVEL_MEMBER_AT(C, m_custRef, 4)},
    {442, 8, Enc::kText, TARVEL_MEMBER_AT(C, m_custRef, 5)},
    {450, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagL)},
    {451, 1, Enc::kChar, TARVEL_MEMBER(C, m_custCharG)},
    {452, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagM)},
    {453, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagN)},
    {454, 4, Enc::kText, TARVEL_MEMBER(C, m_custCode4List), 6},
    {478, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagO)},
    {480, 4, Enc::kFloat, TARVEL_MEMBER(C, m_custLimit), 4},
    {496, 4, Enc::kLong, TARVEL_MEMBER(C, m_custNumberC)},
    {500, 1, Enc::kFlag, TARVEL_MEMBER(C, m_custFlagG)},
};
// clang-format on

// The update line: 616 characters below version 777 (newline at 615), 623
// from 777 on. Numbers are followed by their sign column.
constexpr int kVersionFlagG = 777;

// clang-format off
const LineField<C> kLine[] = {
    {0, 25, Col::kText, Mem<&C::m_address>, 3},
    {75, 10, Col::kNumber, MemAt<&C::m_custAmount, 2>, 4},
    {119, 10, Col::kNumber, MemAt<&C::m_custAmount, 1>},
    {130, 10, Col::kNumber, MemAt<&C::m_custAmount, 0>},
    {141, 20, Col::kText, Mem<&C::m_contact>},
    {161, 1, Col::kFlag, Mem<&C::m_custFlagA>},
    {162, 1, Col::kFlag, Mem<&C::m_custFlagB>},
    {163, 1, Col::kFlag, Mem<&C::m_custFlagI>},
    {164, 4, Col::kText, Mem<&C::m_chainCode>},
    {168, 15, Col::kText, Mem<&C::m_city>},
    {183, 5, Col::kText, MemAt<&C::m_custCode4List, 1>},
    {188, 5, Col::kText, MemAt<&C::m_custCode4List, 3>},
    {193, 5, Col::kText, MemAt<&C::m_custCode4List, 5>},
    {198, 2, Col::kText, Mem<&C::m_custPrefix>},
    {200, 10, Col::kNumber, Mem<&C::m_custAmountI>},
    {211, 1, Col::kChar, Mem<&C::m_custCharF>},
    {212, 1, Col::kFlag, Mem<&C::m_custFlagK>},
    {213, 1, Col::kChar, Mem<&C::m_custCharE>},
    {214, 1, Col::kChar, Mem<&C::m_custCharG>},
    {215, 5, Col::kNumber, Mem<&C::m_custNumberA>},
    {221, 1, Col::kFlag, Mem<&C::m_custFlagC>},
    {222, 8, Col::kText, MemAt<&C::m_custRef, 3>},
    {230, 1, Col::kFlag, Mem<&C::m_custFlagD>},
    {231, 5, Col::kNumber, Mem<&C::m_custNumberB>},
    {237, 6, Col::kText, Mem<&C::m_customerNumber>},
    {243, 5, Col::kNumber, Mem<&C::m_custNumberD>},
    {249, 1, Col::kFlag, Mem<&C::m_custFlagJ>},
    {250, 10, Col::kText, Mem<&C::m_custText10>},
    {260, 8, Col::kText, MemAt<&C::m_custRef, 1>},
    {268, 10, Col::kDigits, Mem<&C::m_phone3>},
    {278, 1, Col::kFlag, Mem<&C::m_custFlagN>},
    {279, 8, Col::kText, MemAt<&C::m_custRef, 5>},
    {287, 8, Col::kText, MemAt<&C::m_custRef, 4>},
    {295, 8, Col::kText, Mem<&C::m_custTextD>},
    {303, 3, Col::kSkip},
    {306, 8, Col::kText, MemAt<&C::m_custRef, 0>},
    {314, 8, Col::kText, MemAt<&C::m_custRef, 2>},
    {322, 10, Col::kNumber, Mem<&C::m_markupValue>},
    {333, 25, Col::kText, Mem<&C::m_custName>},
    {358, 8, Col::kText, Mem<&C::m_custTextB>},
    {366, 10, Col::kNumber, Mem<&C::m_custAmountH>},
    {377, 5, Col::kText, MemAt<&C::m_custCode4List, 0>},
    {382, 5, Col::kText, MemAt<&C::m_custCode4List, 2>},
    {387, 5, Col::kText, MemAt<&C::m_custCode4List, 4>},
    {392, 1, Col::kFlag, Mem<&C::m_custFlagE>},
    {393, 1, Col::kFlag, Mem<&C::m_custFlagM>},
    {394, 20, Col::kText, Mem<&C::m_phoneLabel>, 2},
    {434, 10, Col::kDigits, Mem<&C::m_phone>, 2},
    {454, 10, Col::kNumber, Mem<&C::m_markupAddOn>},
    {465, 1, Col::kFlag, Mem<&C::m_custFlagP>},
    {466, 2, Col::kSkip},
    {468, 1, Col::kFlag, Mem<&C::m_custFlagO>},
    {469, 1, Col::kChar, Mem<&C::m_custCharA>},
    {470, 5, Col::kNumber, Mem<&C::m_custNumberE>},
    {476, 3, Col::kText, Mem<&C::m_custTextC>},
    {479, 3, Col::kText, Mem<&C::m_custCode3>},
    {482, 1, Col::kChar, Mem<&C::m_custCharB>},
    {483, 1, Col::kChar, Mem<&C::m_custCharD>},
    {484, 4, Col::kText, Mem<&C::m_custCode2>},
    {488, 1, Col::kFlag, Mem<&C::m_markupOn>},
    {489, 2, Col::kText, Mem<&C::m_state>},
    {491, 1, Col::kFlag, Mem<&C::m_custFlagL>},
    {492, 1, Col::kChar, Mem<&C::m_custByteA>},
    {493, 1, Col::kChar, Mem<&C::m_custByteB>},
    {494, 8, Col::kText, Mem<&C::m_custTextA>},
    {502, 1, Col::kFlag, Mem<&C::m_custFlagH>},
    {503, 10, Col::kNumber, Mem<&C::m_custAmountG>},
    {514, 1, Col::kChar, Mem<&C::m_flagSource>},
    {515, 2, Col::kSkip},
    {517, 1, Col::kFlag, Mem<&C::m_zeroPrice>},
    {518, 10, Col::kText, Mem<&C::m_zip>},  // 12345-6789 as written
    {528, 10, Col::kNumber, Mem<&C::m_custLimit>, 4},
    {572, 8, Col::kText, Mem<&C::m_customerGroup>},
    {580, 1, Col::kCharUpper, Mem<&C::m_custCharH>},
    {581, 1, Col::kCharUpper, Mem<&C::m_markupMethod>},
    {582, 1, Col::kCharUpper, Mem<&C::m_markupCost>},
    {583, 14, Col::kText, Mem<&C::m_custText14>},
    {597, 4, Col::kText, Mem<&C::m_priceCode>},
    {601, 6, Col::kText, Mem<&C::m_custCode6>},
    {607, 8, Col::kText, Mem<&C::m_custText8>},
    {615, 1, Col::kFlag, Mem<&C::m_custFlagG>, 1, kVersionFlagG},
    {616, 5, Col::kNumber, Mem<&C::m_custNumberC>, 1, kVersionFlagG},
};
// clang-format on

// The export line: the columns of the update line of version 777 and later.
// A field that the record holds narrower than its line columns (the code
// list, m_custCode2, m_custText8) is written at its stored width and
// followed by blanks, so that it reads back the same; columns the update
// line does not read are blank. Phones are written as their digits.
// clang-format off
const ExportField<C> kExport[] = {
    {25, Out::kText, Mem<&C::m_address>, 3},
    {10, Out::kAmount, MemAt<&C::m_custAmount, 2>, 4},
    {10, Out::kAmount, MemAt<&C::m_custAmount, 1>},
    {10, Out::kAmount, MemAt<&C::m_custAmount, 0>},
    {20, Out::kText, Mem<&C::m_contact>},
    {1, Out::kFlag, Mem<&C::m_custFlagA>},
    {1, Out::kFlag, Mem<&C::m_custFlagB>},
    {1, Out::kFlag, Mem<&C::m_custFlagI>},
    {4, Out::kText, Mem<&C::m_chainCode>},
    {15, Out::kText, Mem<&C::m_city>},
    {4, Out::kText, MemAt<&C::m_custCode4List, 1>},
    {1, Out::kBlanks},
    {4, Out::kText, MemAt<&C::m_custCode4List, 3>},
    {1, Out::kBlanks},
    {4, Out::kText, MemAt<&C::m_custCode4List, 5>},
    {1, Out::kBlanks},
    {2, Out::kText, Mem<&C::m_custPrefix>},
    {10, Out::kAmount, Mem<&C::m_custAmountI>},
    {1, Out::kChar, Mem<&C::m_custCharF>},
    {1, Out::kFlag, Mem<&C::m_custFlagK>},
    {1, Out::kChar, Mem<&C::m_custCharE>},
    {1, Out::kChar, Mem<&C::m_custCharG>},
    {5, Out::kInt, Mem<&C::m_custNumberA>},
    {1, Out::kFlag, Mem<&C::m_custFlagC>},
    {8, Out::kText, MemAt<&C::m_custRef, 3>},
    {1, Out::kFlag, Mem<&C::m_custFlagD>},
    {5, Out::kInt, Mem<&C::m_custNumberB>},
    {6, Out::kText, Mem<&C::m_customerNumber>},
    {5, Out::kInt, Mem<&C::m_custNumberD>},
    {1, Out::kFlag, Mem<&C::m_custFlagJ>},
    {10, Out::kText, Mem<&C::m_custText10>},
    {8, Out::kText, MemAt<&C::m_custRef, 1>},
    {10, Out::kText, Mem<&C::m_phone3>},
    {1, Out::kFlag, Mem<&C::m_custFlagN>},
    {8, Out::kText, MemAt<&C::m_custRef, 5>},
    {8, Out::kText, MemAt<&C::m_custRef, 4>},
    {8, Out::kText, Mem<&C::m_custTextD>},
    {3, Out::kBlanks},
    {8, Out::kText, MemAt<&C::m_custRef, 0>},
    {8, Out::kText, MemAt<&C::m_custRef, 2>},
    {10, Out::kAmount, Mem<&C::m_markupValue>},
    {25, Out::kText, Mem<&C::m_custName>},
    {8, Out::kText, Mem<&C::m_custTextB>},
    {10, Out::kAmount, Mem<&C::m_custAmountH>},
    {4, Out::kText, MemAt<&C::m_custCode4List, 0>},
    {1, Out::kBlanks},
    {4, Out::kText, MemAt<&C::m_custCode4List, 2>},
    {1, Out::kBlanks},
    {4, Out::kText, MemAt<&C::m_custCode4List, 4>},
    {1, Out::kBlanks},
    {1, Out::kFlag, Mem<&C::m_custFlagE>},
    {1, Out::kFlag, Mem<&C::m_custFlagM>},
    {20, Out::kText, Mem<&C::m_phoneLabel>, 2},
    {10, Out::kText, Mem<&C::m_phone>, 2},
    {10, Out::kAmount, Mem<&C::m_markupAddOn>},
    {1, Out::kFlag, Mem<&C::m_custFlagP>},
    {2, Out::kBlanks},
    {1, Out::kFlag, Mem<&C::m_custFlagO>},
    {1, Out::kChar, Mem<&C::m_custCharA>},
    {5, Out::kInt, Mem<&C::m_custNumberE>},
    {3, Out::kText, Mem<&C::m_custTextC>},
    {3, Out::kText, Mem<&C::m_custCode3>},
    {1, Out::kChar, Mem<&C::m_custCharB>},
    {1, Out::kChar, Mem<&C::m_custCharD>},
    {2, Out::kText, Mem<&C::m_custCode2>},
    {2, Out::kBlanks},
    {1, Out::kFlag, Mem<&C::m_markupOn>},
    {2, Out::kText, Mem<&C::m_state>},
    {1, Out::kFlag, Mem<&C::m_custFlagL>},
    {1, Out::kChar, Mem<&C::m_custByteA>},
    {1, Out::kChar, Mem<&C::m_custByteB>},
    {8, Out::kText, Mem<&C::m_custTextA>},
    {1, Out::kFlag, Mem<&C::m_custFlagH>},
    {10, Out::kAmount, Mem<&C::m_custAmountG>},
    {1, Out::kChar, Mem<&C::m_flagSource>},
    {2, Out::kBlanks},
    {1, Out::kFlag, Mem<&C::m_zeroPrice>},
    {10, Out::kText, Mem<&C::m_zip>},
    {10, Out::kAmount, Mem<&C::m_custLimit>, 4},
    {8, Out::kText, Mem<&C::m_customerGroup>},
    {1, Out::kChar, Mem<&C::m_custCharH>},
    {1, Out::kChar, Mem<&C::m_markupMethod>},
    {1, Out::kChar, Mem<&C::m_markupCost>},
    {14, Out::kText, Mem<&C::m_custText14>},
    {4, Out::kText, Mem<&C::m_priceCode>},
    {6, Out::kText, Mem<&C::m_custCode6>},
    {3, Out::kText, Mem<&C::m_custText8>},
    {5, Out::kBlanks},
    {1, Out::kFlag, Mem<&C::m_custFlagG>},
    {5, Out::kInt, Mem<&C::m_custNumberC>},
};
// clang-format on

// clang-format off
const KeySegment kKeys[] = {
    {3, 6, 0, recman::kKeyTypeString},
    {9, 25, recman::kKeyDuplicates | recman::kKeyModifiable, recman::kKeyTypeString},
    {34, 4, recman::kKeyDuplicates | recman::kKeyModifiable, recman::kKeyTypeString},
    {38, 8, recman::kKeyDuplicates | recman::kKeyModifiable, recman::kKeyTypeString},
    {34, 12, recman::kKeyDuplicates | recman::kKeyModifiable, recman::kKeyTypeString},
};
// clang-format on

// Width of each key's text; the name (key 1) is matched as given, the
// others upper-cased.
constexpr int kKeyWidth[] = {6, 25, 4, 8, 12};
// Keys 0-4 follow kKeys: customer number, name, chain code, group, and chain code with group as
// one 12-byte key. kKeys positions count from 1, so key 0 at position 3 is image bytes 2-7. Only
// key 0 is declared without duplicates.
constexpr int kKeyCount = 5;

// The key members, blank-padded before a record is built so that the stored
// keys meet the lookups' keys.
void PadKeys(C& customer) {
    // The widths match kKeyWidth 0-3. Because key 4 reads chain and group side by side, a chain
    // "AB" is stored as "AB  " ahead of the group.
    tables::BlankPad(customer.m_customerNumber, 6);
    tables::BlankPad(customer.m_custName, 25);
    tables::BlankPad(customer.m_chainCode, 4);
    tables::BlankPad(customer.m_customerGroup, 8);
}

// A held phone (123) 456-7890 as its digits.
CString PhoneDigits(const CString& held) {
    // Drops blanks, hyphens and parentheses and keeps every other character: "(123) 456-7890"
    // becomes "1234567890".
    std::string digits;
    for (char c : held.str())
        if (c != ' ' && c != '-' && c != '(' && c != ')') digits += c;
    return CString(digits);
}

}  // namespace

// Copies every member by assignment and returns this record so calls can be chained.
CCustomer& CCustomer::CopyFrom(const CCustomer& other) {
    *this = other;
    return *this;
}

// Built once on the first call and shared after it: file name, factory, image description and
// record length.
const TableInfo& CustomerTableInfo() {
    static const TableInfo info{"CUST.DB", MakeTable<CCustomerDB>, DescribeImage<C, kImage>,
                                CCustomerDB::kRecordLength};
    return info;
}

int CCustomerDB::Create(const char* path) {
    return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, kKeys, kKeyCount);
}

// Version 776 gives 616 (newline at 615). Version 777 gives 623, since kLine then adds m_custFlagG
// at 615 and m_custNumberC at 616-620, followed by its sign column at 621 and the newline at 622.
int CCustomerDB::GetUpdateLineLength() { return m_version < kVersionFlagG ? 616 : 623; }

int CCustomerDB::ReadCustomer(int operation, CCustomer& customer, int keyNumber) {
    // An out-of-range keyNumber is refused with kInvalidKeyNumber before any read.
    if (keyNumber < 0 || keyNumber >= kKeyCount) return recman::kInvalidKeyNumber;
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(operation, image, kRecordLength, m_key, keyNumber, kRecordLength);
    // Decoded only on status 0, so on any other status customer keeps what it held.
    if (rc == 0) store::Decode<C>(kImage, image, customer);
    return rc;
}

int CCustomerDB::GetCustomer(const char* keyText, CCustomer& customer, int keyNumber) {
    // The check is repeated here because kKeyWidth is indexed before ReadCustomer's own check
    // would run.
    if (keyNumber < 0 || keyNumber >= kKeyCount) return recman::kInvalidKeyNumber;
    // Every key except the name (key 1) is upper-cased, so "ab12" finds customer "AB12", while a
    // name must match in its stored case.
    tables::Put(m_key, kKeyWidth[keyNumber], keyText, keyNumber != 1);
    return ReadCustomer(recman::kGetEqual, customer, keyNumber);
}

int CCustomerDB::GetPricingTerms(const char* customerNumber, CCustomer& customer) {
    // The field list is looked up by member name once, on the first call, and kept for every later
    // call.
    static const std::vector<ImageField<C>> kTerms = store::FieldsNamed<C>(
        kImage, {"m_customerNumber", "m_chainCode", "m_customerGroup", "m_priceCode",
                 "m_flagSource", "m_markupOn", "m_markupValue", "m_markupAddOn", "m_markupCost",
                 "m_markupMethod", "m_zeroPrice"});
    tables::Put(m_key, kKeyWidth[0], customerNumber, true);
    uint8_t image[kRecordLength];
    int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
    // Only these eleven fields are decoded, so every other member of customer keeps its previous
    // value.
    if (rc == 0) store::Decode<C>(kTerms, image, customer);
    return rc;
}

int CCustomerDB::GetFirstCustomer(CCustomer& customer, int keyNumber) {
    return ReadCustomer(recman::kGetFirst, customer, keyNumber);
}

// Continues from the position the previous read on the same key left. A walk therefore starts with
// GetFirstCustomer and runs until a nonzero status, end of file on a full walk.
int CCustomerDB::GetNextCustomer(CCustomer& customer, int keyNumber) {
    return ReadCustomer(recman::kGetNext, customer, keyNumber);
}

int CCustomerDB::WriteCustomer(CCustomer& customer, bool insert) {
    // Pads the key members in the caller's record, which changes it in place.
    PadKeys(customer);
    // Zeroed so that an inserted record stores the bytes kImage leaves uncovered, such as 246-247,
    // as zeros.
    uint8_t image[kRecordLength] = {};
    if (!insert) {
        // An update first reads the stored record by customer number, so uncovered bytes keep
        // their stored contents. A customer that is not there returns the read's status with
        // nothing written.
        tables::Put(m_key, kNumberLength, customer.m_customerNumber);
        int rc = ReadKeyed(recman::kGetEqual, image, kRecordLength, m_key, 0, kRecordLength);
        if (rc != 0) return rc;
    }
    store::Encode<C>(kImage, customer, image);
    // Both paths write on key 0.
    return WriteImage(insert, image, kRecordLength, m_key, 0);
}

int CCustomerDB::UpdateCustomer(CCustomer& customer) { return WriteCustomer(customer, false); }

int CCustomerDB::InsertCustomer(CCustomer& customer) { return WriteCustomer(customer, true); }

int CCustomerDB::DeleteCustomer(const char* customerNumber) {
    // Deletes by customer number on key 0.
    tables::Put(m_key, kNumberLength, customerNumber);
    uint8_t image[kRecordLength];
    return DeleteKeyed(image, kRecordLength, m_key, 0, kRecordLength);
}

bool CCustomerDB::OpenUpdateFile(const char* fileName, uint32_t startOffset, int version,
                                 bool rebuild) {
    // Without a rebuild the base class does all the work.
    if (!rebuild) return CBtrieveDB::OpenUpdateFile(fileName, startOffset, version, false);

    // Read the customers to keep before the base class empties the file. A
    // file that cannot be opened (not there yet) has none; a walk that
    // breaks off leaves the file untouched.
    std::vector<std::array<uint8_t, kRecordLength>> kept;
    // Uses the open table's path when there is one, otherwise the bare file name.
    CString path = (m_bOpen && !m_strPath.IsEmpty()) ? m_strPath : GetFileName();
    if (Open(path) == 0) {
        std::array<uint8_t, kRecordLength> image;
        // Walks key 0 in customer-number order. Each record is decoded only to test its flag, and
        // the raw image is kept, so it goes back byte for byte, uncovered bytes included.
        int rc = ReadKeyed(recman::kGetFirst, image.data(), kRecordLength, m_key, 0, kRecordLength);
        while (rc == 0) {
            CCustomer customer;
            store::Decode<C>(kImage, image.data(), customer);
            if (customer.m_keepOnRefresh) kept.push_back(image);
            rc = ReadKeyed(recman::kGetNext, image.data(), kRecordLength, m_key, 0, kRecordLength);
        }
        // Any status other than end of file means the walk broke off. Returning false here, before
        // the base class runs, leaves the file as it was.
        if (rc != recman::kEndOfFile) return false;
    }

    // The base class rebuild empties the table; if it fails, the kept customers are not written
    // back.
    if (!CBtrieveDB::OpenUpdateFile(fileName, startOffset, version, true)) return false;
    for (std::array<uint8_t, kRecordLength>& image : kept) {
        // The insert key is the customer number, taken straight from image byte 2 on, where kImage
        // places m_customerNumber.
        std::memcpy(m_key, image.data() + 2, kNumberLength);
        int rc = WriteImage(true, image.data(), kRecordLength, m_key, 0);
        // A customer that cannot be put back is reported and the others still go in; the open
        // still counts as successful.
        if (rc != 0) AddMessageF("Error %d Writing to Database", rc);
    }
    return true;
}

std::string CCustomerDB::FormatUpdateLine(CCustomer& record, int version) {
    // The same kLine table that ProcessUpdateRecord parses with, so a formatted line reads back
    // into the same fields for that version.
    return tables::UpdateLine<CCustomerDB, C>(kLine, record, version);
}

void CCustomerDB::ProcessUpdateRecord(char firstChar) {
    // A delete line carries only the customer number, kNumberLength characters, before its
    // newline.
    ProcessFixedLine(
        firstChar, kNumberLength,
        [this](std::string_view key) {
            tables::DeleteByKey(*this, &CCustomerDB::DeleteCustomer, key,
                                "Error %d Deleting Customer %s");
        },
        [this](std::string_view line) {
            // Starts from a fresh CCustomer, so members kLine has no column for, m_keepOnRefresh
            // among them, are stored as a new CCustomer holds them. The two version-777 fields are
            // parsed only when m_version is at least 777.
            CCustomer customer;
            store::Parse<C>(kLine, line, m_version, customer);
            tables::StoreRecord(*this, &CCustomerDB::UpdateCustomer, &CCustomerDB::InsertCustomer,
                                customer, "Error %d Writing to Database");
        });
}

int CCustomerDB::ExportRecord(const uint8_t* buffer, CFile* file) {
    CCustomer customer;
    // The image is decoded in full. Each phone, the two held in m_phone and m_phone3, is cut down
    // to its digits, since the update line reads phones as digit columns and the exported line
    // must read back the same.
    store::Decode<C>(kImage, buffer, customer);
    for (CString& phone : customer.m_phone) phone = PhoneDigits(phone);
    customer.m_phone3 = PhoneDigits(customer.m_phone3);
    return tables::WriteExportLine<C>(kExport, customer, file);
}
