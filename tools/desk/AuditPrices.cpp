// Item units whose own prices ValidatePrice would question: each price
// level the unit carries (its market prices, level 1 its list price),
// checked against the unit's costs and minimums and the installation's
// limits, as a price kept on an order line is checked.
#include <cstdio>
#include <map>

#include "pricing/ValidatePrice.h"
#include "tarvel/tarvel.h"
#include "tools/desk/Audit.h"
#include "tools/desk/TableRecords.h"

namespace desk {

namespace {

constexpr int kPriceLevels = 10;

}  // namespace

void AuditDefaultPrices(std::vector<Finding>* findings) {
    const char base = MarginBaseCost();
    ForEachRecord("ITEMUNIT.DB", [&](const RecordFields& r) {
        const float costS = static_cast<float>(r.Number("m_salesCost"));
        const float costO = static_cast<float>(r.Number("m_costO"));
        const float costI = static_cast<float>(r.Number("m_costI"));
        const float minMargin = static_cast<float>(r.Number("m_minMargin"));
        const float minPrice = static_cast<float>(r.Number("m_minPrice"));
        for (int level = 0; level < kPriceLevels; ++level) {
            const float price =
                static_cast<float>(r.Number("m_levelPrice[" + std::to_string(level) + "]"));
            if (price <= 0) continue;
            float checked = price;
            if (ValidatePrice(nullptr, &checked, costS, costO, costI, pricing::kMethodLastMargin,
                              base == 'O' ? 0 : 1, minMargin, minPrice) != 0)
                continue;
            char why[200];
            std::snprintf(
                why, sizeof why,
                "price level %d of %.2f is below a minimum (S cost %.2f, O cost %.2f, minimum "
                "margin %.2f %%, minimum price %.2f)",
                level + 1, price, costS, costO, minMargin, minPrice);
            findings->push_back({kQuestionedPrice, "ITEMUNIT.DB",
                                 "item " + r.Text("m_itemNumber") + " " + r.Text("m_unit"), why});
        }
    });
}

}  // namespace desk
