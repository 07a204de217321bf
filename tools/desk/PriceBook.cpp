/*
 * Prices each line of a BookPlan through tool::PriceLine, fills in its costs, margin and minimum
 * check, and names the method that set the price. PriceBook hands the per-line work to RunInOrder,
 * so PriceBookLine may run on worker threads at once and shares only the plan and options, which
 * it reads but does not change. onLine and progress run on the calling thread in index order.
 * QuietQuestions is meant to be called first so that ValidatePrice's questions do not wait for an
 * answer.
 */
#include "tools/desk/PriceBook.h"

#include <cstdlib>

#include "platform/ui/UserInterface.h"
#include "pricing/MethodCode.h"
#include "pricing/ValidatePrice.h"
#include "tarvel/tarvel.h"
#include "tools/OrderList.h"
#include "tools/desk/OrderedWork.h"
#include "tools/desk/TableRecords.h"

namespace desk {

namespace {

// The off-margin minimum is taken over the O cost when margins are based
// on it, else over the sales cost, as the price selection dialog passes it.
unsigned char MarginBaseByte(char base) { return base == 'O' ? 0 : 1; }

double CostByBase(char base, const BookLine& line) {
    if (base == 'I') return line.costI;
    if (base == 'O') return line.costO;
    return line.costS;
}

}  // namespace

std::string BookLine::MethodCode() const { return tool::TrimCode(priced.block.methodCode); }

// line.unit points into plan, so the plan must outlive the returned line.
BookLine PriceBookLine(const BookPlan& plan, size_t index, const BookOptions& options) {
    BookLine line;
    line.index = index;
    line.customer = plan.CustomerOf(index);
    line.unit = &plan.UnitOf(index);

    tool::LineRequest request;
    request.customer = line.customer;
    request.item = line.unit->item;
    request.unit = line.unit->unit;
    // The lookup key must match KeyText's form; a miss leaves the request's last-sale fields and
    // line.lastSale at their defaults.
    if (options.lastSales) {
        auto sale = options.lastSales->find({line.customer, line.unit->item, line.unit->unit});
        if (sale != options.lastSales->end()) {
            line.lastSale = sale->second;
            request.lastPrice = sale->second.price;
            request.lastCost = sale->second.cost;
            request.lastPriceCode = sale->second.priceCode;
            request.lastMargin = sale->second.lastMargin;
        }
    }
    line.priced = tool::PriceLine(request, options.explain);
    // On a non-zero status the line returns with zero costs and margin and questioned false.
    if (line.priced.status != 0) return line;

    // A price contract with its own costs replaces the line costs it has above 0.
    const DefaultPriceData& block = line.priced.block;
    // Example: a contract lineCost of 12.5 replaces the unit's costS of 10; a lineCost of 0 keeps
    // the 10.
    line.costS = block.lineCost > 0 ? block.lineCost : line.unit->costS;
    line.costO = block.lineCostO > 0 ? block.lineCostO : line.unit->costO;
    line.costI = block.lineCostI > 0 ? block.lineCostI : line.unit->costI;
    const char base = MarginBaseCost();
    line.marginCost = CostByBase(base, line);
    const double price = block.finalPrice;
    // Example: a price of 20 over a marginCost of 15 gives (20 - 15) / 20 * 100 = 25; a zero price
    // gives 0 instead of dividing by zero.
    line.margin = price != 0 ? (price - line.marginCost) / price * 100 : 0;

    // The minimums a kept price meets (the last-margin method index skips
    // the high-margin question, which is no minimum).
    float checked = block.finalPrice;
    // ValidatePrice works on a float copy, so a price it alters never reaches the block; a return
    // of 0 marks the line questioned.
    line.questioned = ValidatePrice(nullptr, &checked, static_cast<float>(line.costS),
                                    static_cast<float>(line.costO), static_cast<float>(line.costI),
                                    pricing::kMethodLastMargin, MarginBaseByte(base),
                                    line.unit->minMargin, line.unit->minPrice) == 0;
    return line;
}

void PriceBook(const BookPlan& plan, const BookOptions& options,
               const std::function<void(const BookLine&)>& onLine,
               const std::function<void(size_t, size_t)>& progress) {
    const size_t total = plan.LineCount();
    // Each BookLine is built on a worker and handed over on the calling thread, so onLine and
    // progress never run at the same time.
    RunInOrder<BookLine>(
        total, options.workers, [&](size_t i) { return PriceBookLine(plan, i, options); },
        [&](size_t i, BookLine& line) {
            onLine(line);
            // Example: after the first of 250 lines, progress receives (1, 250).
            if (progress) progress(i + 1, total);
        });
}

void QuietQuestions() {
    // Overwrites any TARVEL_UI already set; Reload makes the user-interface layer read the setting
    // again.
    setenv("TARVEL_UI", "none", 1);
    ui::Reload();
}

std::string MethodName(const BookLine& line, const BookPlan& plan) {
    const DefaultPriceData& b = line.priced.block;
    // A failed line is named by its storeFailure text when one was recorded.
    if (line.priced.status != 0)
        return line.priced.storeFailure.empty() ? "No item unit"
                                                : "Not priced: " + line.priced.storeFailure;
    std::string code = line.MethodCode();
    // A quote is named only when its price reached finalPrice exactly and its method code matches
    // the block's.
    if (b.quotePrice > 0 && b.finalPrice == b.quotePrice &&
        code == tool::TrimCode(b.quoteMethodCode))
        return "Quote";
    // An allowance marks a code with AL in its last two places.
    if (b.allowanceFlag && code.size() == 4 && code.substr(2) == pricing::kAllowanceMark)
        code = tool::TrimCode(code.substr(0, 2));
    using pricing::TrimmedCode;
    // The order of these checks decides the name: the special flag outranks every code, and the
    // contract flag is tested only after the deal and purchase contract codes.
    if (b.specialFlag) return "Special Price";
    if (code == TrimmedCode(pricing::kSpecialCode) && b.dealFlag) return "Deal";
    if (code == TrimmedCode(pricing::kPurchaseContractCode)) return "Purchase Contract";
    if (b.contractFlag) return "Price Contract";
    if (code == TrimmedCode(pricing::kCustomerMarkupCode)) return "Cost Plus (markup)";
    if (code == TrimmedCode(pricing::kLastMarginCode)) return "Last Margin";
    if (code == pricing::kCustomCode) return "Custom Program";
    // A two-character code made of the market mark and a digit 0 to 9 names Market Cost.
    if (code.size() == 2 && code[0] == pricing::kMarketMark && code[1] >= '0' && code[1] <= '9')
        return "Market Cost";
    // A customer missing from customerFacts gives an empty code; only the first four characters of
    // either price code count.
    auto facts = plan.customerFacts.find(line.customer);
    std::string customerCode = facts == plan.customerFacts.end()
                                   ? ""
                                   : tool::TrimCode(facts->second.priceCode.substr(0, 4));
    std::string lastCode = tool::TrimCode(KeyText(line.lastSale.priceCode).substr(0, 4));
    // An empty code also counts as Matrix, so a block that kept no method code lands here.
    if (code == customerCode || code == lastCode || code.empty()) return "Matrix";
    return "Product Line Markup";
}

}  // namespace desk
