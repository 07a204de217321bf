/*
 * Turns the customer's cost-plus markup into a price. One overload picks a cost by the markup's
 * cost letter, and the other prefers a deviated cost when one is in force. CustomerMarkupPrice
 * then applies the method letter, the add-on, the optional cent cut and the item unit's rounding.
 */
#include "pricing/CustomerMarkup.h"

#include "pricing/IndentTrace.h"
#include "pricing/PriceRule.h"
#include "pricing/Round.h"

namespace pricing {

double CustomerMarkupCost(char costLetter, const LineCosts& costs) {
    if (costLetter == 'I') return costs.i;
    if (costLetter == 'S') return costs.s;
    return costs.o;
}

double CustomerMarkupCost(const SystemParameters& params, char costLetter,
                          const CItemUnit& itemUnit, const DeviatedCostData& devCost) {
    if (!HasDeviatedCost(&devCost))
        return CustomerMarkupCost(costLetter, ItemUnitCosts(params, itemUnit));
    double freight = params.m_bAddFreight ? itemUnit.m_freight : 0.0;
    if (costLetter == 'O') return devCost.costO;
    if (costLetter == 'I') return devCost.costI + freight;
    return devCost.costS;
}

double CustomerMarkupPrice(CustomerPricingContext& c, double cost, const CItemUnit& itemUnit,
                           MarkupUse use, Trace* trace) {
    double price = 0;
    // With the zero-price flag neither markup nor add-on is applied, and 0 goes on to the cent cut
    // and rounding.
    if (c.m_bZeroPrice) {
        Note(trace, "markup with the zero-price flag");
    } else {
        double markup = c.m_markupValue;
        switch (c.m_markupMethodLetter) {
            case 'C':
                price = AmountPrice(cost, markup);
                break;
            case 'P':
                price = MarkupPrice(cost, markup);
                break;
            default:
                // A margin of 100 % or more would divide by zero or give a
                // negative price.
                if (markup >= 100) {
                    markup = 99;
                    if (use.keepMarginCap) c.m_markupValue = 99;
                }
                // Margin on the price: cost 80 at margin 20 gives 80 / 0.8 = 100, and a capped 99
                // gives 100 times the cost.
                price = cost / (1 - markup / 100.0);
        }
        Note(trace, "markup: cost letter '%c' cost %.4f, method '%c' value %.4f, add-on %.4f",
             c.m_markupCostLetter, cost, c.m_markupMethodLetter, markup, c.m_markupAddOn);
        price += c.m_markupAddOn;
    }
    if (use.centsBeforeRounding) price = Cents(price);
    Round(&itemUnit, &price, trace);
    return price;
}

}  // namespace pricing
