/*
 * Converts CAllowance records between their 28-byte stored image and their update line using the
 * two field tables below, and registers ALLOW.DB in the table registry. Lookups and inserts go
 * through the customer-item key of the base class. Every update line is parsed and inserted; a
 * line that cannot be stored adds a message, and the run moves on to the next line.
 */
#include "tables/CAllowanceDB.h"

#include "store/FieldLayout.h"
#include "tables/LayoutRules.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using R = CAllowance;

// clang-format off
const ImageField<R> kImage[] = {
    {0, 6, Enc::kTextUpper, TARVEL_MEMBER(R, m_customerNumber)},
    {6, 12, Enc::kTextUpper, TARVEL_MEMBER(R, m_itemNumber)},
    {18, 3, Enc::kTextUpper, TARVEL_MEMBER(R, m_unit)},
    {21, 3, Enc::kZero},
    {24, 4, Enc::kFloat, TARVEL_MEMBER(R, m_amount)},
};
// clang-format on

// A line; the amount is ten columns and a sign column.
// clang-format off
const LineField<R> kLine[] = {
    {0, 6, Col::kText, Mem<&R::m_customerNumber>},
    {6, 12, Col::kText, Mem<&R::m_itemNumber>},
    {18, 3, Col::kText, Mem<&R::m_unit>},
    {21, 10, Col::kNumber, Mem<&R::m_amount>},
};
// clang-format on

}  // namespace

// Built once, on the first call, as a function-local static; the registry describes a stored
// record by decoding it through kImage.
const TableInfo& AllowanceTableInfo() {
    static const TableInfo info{"ALLOW.DB", MakeTable<CAllowanceDB>,
                                DescribeImage<CAllowance, kImage>, CAllowanceDB::kRecordLength};
    return info;
}

int CAllowanceDB::FindAllowance(const char* customerNumber, const char* itemNumber,
                                const char* unit, CAllowance& record) {
    uint8_t image[kRecordLength];
    // The record is decoded only on status 0, so it is left untouched on any other status.
    int rc = ReadCustomerItem(customerNumber, itemNumber, unit, image);
    if (rc == 0) store::Decode<CAllowance>(kImage, image, record);
    return rc;
}

int CAllowanceDB::InsertAllowance(CAllowance& record) {
    // kImage writes zeros into bytes 21-23, which no member covers.
    return InsertRecord<CAllowance>(kImage, record, kCustomerItemKey);
}

std::string CAllowanceDB::FormatUpdateLine(CAllowance& record, int version) {
    return tables::UpdateLine<CAllowanceDB, R>(kLine, record, version);
}

void CAllowanceDB::ProcessUpdateRecord(char firstChar) {
    // Each line is inserted, never updated, so a second line for the same customer, item and unit
    // fails with status 5 and produces one message.
    ProcessRecordLine(firstChar, [&](std::string_view line) {
        CAllowance record;
        // The line is parsed by the update file's version; the amount comes from columns 21-30.
        store::Parse<CAllowance>(kLine, line, m_version, record);
        int rc = InsertAllowance(record);
        if (rc != 0) AddMessageF("Error %d writing to Allowance database\n", rc);
    });
}
