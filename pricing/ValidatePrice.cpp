#include "pricing/ValidatePrice.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "platform/ui/UserInterface.h"
#include "pricing/Environment.h"
#include "pricing/PriceRule.h"
#include "tables/CControlDB.h"

namespace pricing {

namespace {

constexpr unsigned kQuestionStyle = MB_YESNO | MB_ICONQUESTION;  // 0x24

// Asks text (formatted with one number, at most 99 characters); true on Yes.
bool Ask(HWND parent, const char* format, double number) {
    char text[100];
    std::snprintf(text, sizeof text, format, number);
    return ui::MessageBox(parent, text, "Warning", kQuestionStyle) == IDYES;
}

// cost over 1 - margin / 100 (the divisor in single precision); price when
// the margin is exactly 100 or its divisor is 0.
double MinimumOver(double cost, double margin, double price) {
    if (margin == 100.0) return price;
    float divisor = static_cast<float>(1.0 - margin / 100.0);
    if (divisor == 0.0f) return price;
    return cost / divisor;
}

// value as a price in single precision; beyond its range, infinity of value's sign.
float ToFloat(double value) {
    if (std::isnan(value) || std::fabs(value) <= FLT_MAX) return static_cast<float>(value);
    return static_cast<float>(std::copysign(HUGE_VAL, value));
}

struct Minimums {
    double control, sales, off;
};

// The system-parameter minimums (sales and off).
void SystemMinimums(const SystemParameters& params, Minimums& m, double price, double costS,
                    double costO, unsigned char marginBase, double minMargin) {
    if (minMargin > 0 && minMargin != 100.0)
        m.sales = MinimumOver(costS, minMargin, price);
    else if (params.m_bCheckSalesMargin && params.m_minSalesMargin != 100.0 && costS != 0)
        m.sales = MinimumOver(costS, params.m_minSalesMargin, price);

    if (params.m_bCheckOffMargin && params.m_minOffMargin != 100.0) {
        if (marginBase == 1 && costS != 0)
            m.off = MinimumOver(costS, params.m_minOffMargin, price);
        else if (marginBase == 0 && costO != 0)
            m.off = MinimumOver(costO, params.m_minOffMargin, price);
    }
}

// The control minimum from CONTROL.DB; false when the system-parameter rules
// apply instead (no table, no "CALL_REMOTE.MIN_COST", or its code D).
bool ControlMinimum(Minimums& m, double price, double costS, double costO, double costI) {
    CControlDB table;
    CControl record;
    if (table.Open() != 0 || table.GetValue(record, "CALL_REMOTE.MIN_COST") != 0) return false;
    char code =
        record.m_strValue.IsEmpty()
            ? '\0'
            : static_cast<char>(std::toupper(static_cast<unsigned char>(record.m_strValue[0])));
    if (code == 'D') return false;
    if (code == 'N') return true;
    double base = code == 'I' ? costI : code == 'O' ? costO : costS;
    // An absent entry leaves the record as the MIN_COST entry filled it, and
    // that entry's number is the margin then.
    table.GetValue(record, "CALL_REMOTE.MIN_MARGIN%");
    m.control = MinimumOver(base, record.m_dValue, price);
    return true;
}

}  // namespace

unsigned char ValidatePrice(const Environment& env, HWND parent, float* price, float costS,
                            float costO, float costI, int method, unsigned char marginBase,
                            float minMargin, float minPrice) {
    if (!price) return 0;
    const double p = *price;

    if (env.params.m_bCheckHighMargin && method != kMethodLastMargin) {
        double margin = p == 0 ? 0.0 : (1.0 - costS / p) * 100.0;
        if (env.params.m_maxSalesMargin < margin &&
            !Ask(parent, "Margin is higher than %f\nAre you sure?", env.params.m_maxSalesMargin))
            return 0;
    }

    Minimums m{p, p, p};
    if (!ControlMinimum(m, p, costS, costO, costI))
        SystemMinimums(env.params, m, p, costS, costO, marginBase, minMargin);
    if (minPrice > 0 && m.control < minPrice) m.control = minPrice;

    if (method != kMethodManual && method != kMethodLastMargin && method != kMethodOneTimeDeal)
        return 1;

    // Asks to use minimum v; Yes sets the price to setTo in cents.
    auto useMinimum = [&](double v, double setTo) -> unsigned char {
        if (!Ask(parent, "Price is lower than minimum of %.2f\nDo you want to use minimum?", v))
            return 0;
        *price = ToFloat(Cents(setTo));
        return 1;
    };
    auto larger = [](double a, double b) { return a > b ? a : b; };

    if (p < m.control) return useMinimum(m.control, m.control);
    if (p < m.sales) {
        if (env.params.m_costLevel > 1) {
            if (m.off > p) return useMinimum(m.off, m.off);
            return Ask(parent, "Price is lower than sales minimum of %.2f\nAre you sure?", m.sales)
                       ? 1
                       : 0;
        }
        double v = larger(m.off, m.sales);
        return useMinimum(v, v);
    }
    if (m.off > p) return useMinimum(m.off, larger(m.off, m.sales));
    if (costS > p)
        return ui::MessageBox(parent, "Price < Sls Cost\nAre you sure?", "Warning",
                              kQuestionStyle) == IDYES
                   ? 1
                   : 0;
    return 1;
}

}  // namespace pricing
