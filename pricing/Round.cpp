#include "pricing/Round.h"

#include <cctype>
#include <cmath>

#include "pricing/PriceRule.h"
#include "tables/CRoundDB.h"

namespace pricing {

namespace {

// price rounded to a multiple of increment cents, up or to the nearest: the
// fraction of the whole currency unit is taken in thousandths of a cent and
// rounded, then brought to the multiple.
double RoundToIncrement(double price, int32_t increment, bool ceiling) {
    double whole = std::trunc(price);
    double thousandths = std::trunc((price * 100 - whole * 100) * 1000 + 0.5);
    double cents = thousandths / 1000;
    double steps =
        ceiling ? std::trunc(std::ceil(cents / increment)) : std::trunc(cents / increment + 0.5);
    return steps * increment / 100 + whole;
}

}  // namespace

int Round(CItemUnit* itemUnit, double* price) { return Round(itemUnit, price, nullptr); }

int Round(const CItemUnit* itemUnit, double* price, Trace* trace) {
    if (!itemUnit || !price) return -1;
    char code = itemUnit->m_roundingCode;
    if (code != ' ') {
        *price = std::trunc(*price * 100000 + 0.5) / 100000;
        CRoundDB table;
        CRound rule;
        int rc = table.Open();
        if (rc == 0)
            rc = table.GetRule(static_cast<char>(std::toupper(static_cast<unsigned char>(code))),
                               rule);
        if (trace)
            trace->Note("rounding rule '%c': status %d, increment %d, %s", code, rc,
                        rc == 0 ? rule.m_increment : 0,
                        rc == 0 && rule.m_bCeiling ? "up" : "nearest");
        if (rc == 0 && rule.m_increment > 0)
            *price = RoundToIncrement(*price, rule.m_increment, rule.m_bCeiling != 0);
    }
    *price = Cents(*price);
    if (trace) trace->Note("rounded price %.2f", *price);
    return 0;
}

}  // namespace pricing
