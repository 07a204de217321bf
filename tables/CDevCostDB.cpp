/*
 * Converts DEVCOST.DB records between CDevCost and two forms: kImage for the 52 stored bytes and
 * kLine for the update-line columns. Reads go by customer, item and unit through the shared key 1.
 * Update lines are parsed and inserted one by one into the table that was emptied when the update
 * file was opened.
 */
#include "tables/CDevCostDB.h"

#include "store/FieldLayout.h"
#include "tables/LayoutRules.h"
#include "tables/UpdateLineSteps.h"

using namespace store;

namespace {

using R = CDevCost;

// clang-format off
const ImageField<R> kImage[] = {
    {0, 6, Enc::kTextUpper, TARVEL_MEMBER(R, m_customerNumber)},
    {6, 12, Enc::kTextUpper, TARVEL_MEMBER(R, m_itemNumber)},
    {18, 3, Enc::kTextUpper, TARVEL_MEMBER(R, m_unit)},
    {21, 3, Enc::kZero},
    {24, 1, Enc::kFlag, TARVEL_MEMBER(R, m_bAmounts)},
    {25, 3, Enc::kZero},
    {28, 4, Enc::kFloat, TARVEL_MEMBER(R, m_costI)},
    {32, 4, Enc::kFloat, TARVEL_MEMBER(R, m_costO)},
    {36, 4, Enc::kFloat, TARVEL_MEMBER(R, m_costS)},
    {40, 4, Enc::kFloat, TARVEL_MEMBER(R, m_amount), 3},
};
// clang-format on

// A line; amounts are ten columns and a sign column.
// clang-format off
const LineField<R> kLine[] = {
    {0, 6, Col::kText, Mem<&R::m_customerNumber>},
    {6, 12, Col::kText, Mem<&R::m_itemNumber>},
    {18, 3, Col::kText, Mem<&R::m_unit>},
    {21, 10, Col::kNumber, Mem<&R::m_costI>},
    {32, 10, Col::kNumber, Mem<&R::m_costO>},
    {43, 10, Col::kNumber, Mem<&R::m_costS>},
    {54, 10, Col::kNumber, Mem<&R::m_amount>, 3, 1026},
};
// clang-format on

}  // namespace

const TableInfo& DevCostTableInfo() {
    // The registry describes a record through kImage, with the fixed record length of 52.
    static const TableInfo info{"DEVCOST.DB", MakeTable<CDevCostDB>,
                                DescribeImage<CDevCost, kImage>, CDevCostDB::kRecordLength};
    return info;
}

int CDevCostDB::FindDevCost(const char* customerNumber, const char* itemNumber, const char* unit,
                            CDevCost& record) {
    uint8_t image[kRecordLength];
    int rc = ReadCustomerItem(customerNumber, itemNumber, unit, image);
    if (rc == 0) store::Decode<CDevCost>(kImage, image, record);
    return rc;
}

int CDevCostDB::InsertDevCost(CDevCost& record) {
    return InsertRecord<CDevCost>(kImage, record, kCustomerItemKey);
}

std::string CDevCostDB::FormatUpdateLine(CDevCost& record, int version) {
    return tables::UpdateLine<CDevCostDB, R>(kLine, record, version);
}

void CDevCostDB::ProcessUpdateRecord(char firstChar) {
    ProcessRecordLine(firstChar, [&](std::string_view line) {
        CDevCost record;
        store::Parse<CDevCost>(kLine, line, m_version, record);
        // Only lines from version 1026 on carry the amount columns: 54 + 3 × 11 = 87, and the
        // newline makes 88. Earlier lines end with m_costS at 43-53, so the newline falls at
        // column 54, 55 columns in all.
        record.m_bAmounts = m_version >= 1026;
        // A key repeated within one file gives status 5 here; the record inserted first stays and
        // an error is logged.
        int rc = InsertDevCost(record);
        if (rc != 0) AddMessageF("Error %d writing to DevCost database\n", rc);
    });
}
