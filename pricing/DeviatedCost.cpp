/*
 * Looks up a customer's deviated cost and allowance for an item and unit. Each function clears its
 * found flags first and reads one record. On any open or find failure it returns 0 with only those
 * flags cleared, so callers test found rather than the return value.
 */
#include "pricing/DeviatedCost.h"

#include "pricing/RequestText.h"
#include "tables/CAllowanceDB.h"
#include "tables/CDevCostDB.h"

namespace pricing {

int GetDeviatedCostData(DeviatedCostData* request) { return GetDeviatedCostData(request, nullptr); }

int GetDeviatedCostData(DeviatedCostData* request, Trace* trace) {
    if (!request) return -1;
    request->found = 0;
    request->amountsFlag = 0;
    std::string customer = FieldText(request->customerNumber);
    std::string item = FieldText(request->itemNumber);
    std::string unit = FieldText(request->unit);

    CDevCostDB table;
    CDevCost record;
    int rc = table.Open();
    if (rc == 0) rc = table.FindDevCost(customer.c_str(), item.c_str(), unit.c_str(), record);
    if (trace)
        trace->Note("deviated cost '%s' '%s' '%s': status %d", customer.c_str(), item.c_str(),
                    unit.c_str(), rc);
    // A failed open and a missing record both end here with 0, leaving the costs and amounts
    // untouched.
    if (rc != 0) return 0;

    request->found = 1;
    request->costI = record.m_costI;
    request->costO = record.m_costO;
    request->costS = record.m_costS;
    request->amountsFlag = record.m_bAmounts ? 1 : 0;
    // Amounts are zeroed when the record carries none, so a found record never leaves stale
    // amounts behind.
    for (int i = 0; i < 3; ++i) request->amount[i] = record.m_bAmounts ? record.m_amount[i] : 0.0f;
    if (trace)
        trace->Note("deviated costs I %.4f O %.4f S %.4f, amounts %s", record.m_costI,
                    record.m_costO, record.m_costS, record.m_bAmounts ? "carried" : "none");
    return 0;
}

int GetAllowanceData(AllowanceData* request) { return GetAllowanceData(request, nullptr); }

int GetAllowanceData(AllowanceData* request, Trace* trace) {
    if (!request) return -1;
    request->found = 0;
    std::string customer = FieldText(request->customerNumber);
    std::string item = FieldText(request->itemNumber);
    std::string unit = FieldText(request->unit);

    CAllowanceDB table;
    CAllowance record;
    int rc = table.Open();
    if (rc == 0) rc = table.FindAllowance(customer.c_str(), item.c_str(), unit.c_str(), record);
    if (trace)
        trace->Note("allowance '%s' '%s' '%s': status %d", customer.c_str(), item.c_str(),
                    unit.c_str(), rc);
    // Not found also returns 0 and leaves request->amount as the caller set it.
    if (rc != 0) return 0;

    request->found = 1;
    request->amount = record.m_amount;
    if (trace) trace->Note("allowance amount %.4f", record.m_amount);
    return 0;
}

}  // namespace pricing
