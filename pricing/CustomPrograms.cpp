#include "pricing/CustomPrograms.h"

#include <string>

#include "pricing/CostChoice.h"
#include "pricing/RequestText.h"
#include "tables/CCustomerDB.h"

namespace pricing {

namespace {

struct Bracket {
    double limit;  // on cost x divisor; 0 takes every cost
    double add;
};

constexpr Bracket kBrackets[] = {{10, 0.60}, {15, 0.70}, {20, 0.85}, {30, 0.99},
                                 {40, 1.20}, {50, 1.45}, {60, 1.75}, {0, 1.90}};

}  // namespace

double BidPrice(double cost, double divisor) {
    if (!(divisor > 0)) divisor = 1;
    double scaled = cost * divisor;
    for (const Bracket& bracket : kBrackets) {
        if (bracket.limit == 0 || bracket.limit >= scaled) return cost + bracket.add / divisor;
    }
    return cost;  // not reached: the last bracket takes every cost
}

double BidPriceCost(const SystemParameters& params, const CItemUnit& itemUnit,
                    const DeviatedCostData* devCost, bool altCost) {
    if (HasDeviatedCost(devCost)) return devCost->costI;
    if (altCost) return itemUnit.m_altCost;
    return ItemUnitCost(params, itemUnit, 'I', "I", 'I');
}

// The customer record carries the price column letter in its m_custCharB
// byte (offset 336 of the record, column 482 of the update line).
char PriceColumnLetter(const CCustomer& customer) { return customer.m_custCharB; }

std::optional<double> ProducePrice(const CItemUnit& itemUnit, const char* customerNumber,
                                   Trace* trace) {
    std::string number = FixedText(customerNumber ? customerNumber : "", 6, true);
    CCustomerDB customers;
    CCustomer customer;
    int rc = customers.Open();
    if (rc == 0) rc = customers.GetCustomer(number.c_str(), customer, 0);
    if (trace) trace->Note("customer '%s': status %d", number.c_str(), rc);
    if (rc != 0) return std::nullopt;

    char letter = PriceColumnLetter(customer);
    int level = letter >= '1' && letter <= '4' ? letter - '0' : 1;
    double price = itemUnit.m_levelPrice[level];
    if (trace)
        trace->Note("price column '%c': level %d price %.4f", letter ? letter : ' ', level, price);
    if (!(price > 0)) return std::nullopt;
    return price;
}

}  // namespace pricing
