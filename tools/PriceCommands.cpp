// price and orders: order lines priced through the DefaultPrice export.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/CFile.h"
#include "tarvel/tarvel.h"
#include "tools/Commands.h"
#include "tools/Json.h"
#include "tools/LinePricing.h"
#include "tools/OrderList.h"

namespace tool {

namespace {

// A decimal number option; false when it is given and is no number.
bool AmountOption(const Invocation& call, const char* name, float& value) {
    // An absent option leaves value as it was, 0 from LineRequest. Text is parsed as double and
    // narrowed to float only once it proves a finite number filling the whole text.
    if (!call.Has(name)) return true;
    std::string text = call.Value(name);
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(d)) return false;
    value = static_cast<float>(d);
    return true;
}

// Reads the whole file; true only when every byte arrives. An empty file gives empty text and
// true.
bool ReadText(const std::string& path, std::string& text) {
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead)) return false;
    text.resize(static_cast<size_t>(file.GetLength()));
    return file.Read(text.data(), static_cast<unsigned>(text.size())) == text.size();
}

// Whether a priced line got the documented price (to the documented
// decimals) and method code.
bool AsDocumented(const PricedLine& line, const OrderLine& order) {
    // Tolerance is half a unit of the fourth decimal plus a millionth of the price. Example:
    // documented 12.34, computed 12.34003, difference 0.00003 is below 0.0000623, so the line
    // passes. The status must also be 0 and the trimmed code must match.
    double price = line.block.finalPrice;
    return line.status == 0 && std::fabs(price - order.price) < 0.00005 + 1e-6 * std::fabs(price) &&
           TrimCode(line.block.methodCode) == order.code;
}

}  // namespace

int RunPrice(const Invocation& call) {
    LineRequest request;
    request.customer = call.Value("customer");
    request.item = call.Value("item");
    request.unit = call.Value("unit");
    request.lastPriceCode = call.Value("last-price-code");
    request.lastMargin = call.Has("last-margin");
    request.altCost = call.Has("alt-cost");
    // The values are read first; a missing required option is caught here before any pricing.
    if (!call.Has("customer") || !call.Has("item") || !call.Has("unit"))
        return UsageError(call, "--customer, --item and --unit are needed");
    if (!AmountOption(call, "last-price", request.lastPrice) ||
        !AmountOption(call, "last-cost", request.lastCost))
        return UsageError(call, "--last-price and --last-cost need a number");
    std::string tooLong = TooLong(request);
    // Rejected here, because PriceLine would cut a longer text to its field.
    if (!tooLong.empty()) return UsageError(call, tooLong + " is too long");

    bool explain = call.Has("explain");
    PricedLine line = PriceLine(request, explain);
    // A table read failure is told apart from an unknown item unit; with explain the trace is
    // printed and flushed so it comes out before Fail's message.
    if (line.status != 0 && !line.storeFailure.empty()) {
        if (explain) std::printf("%s\n", TraceText(line.notes).c_str());
        std::fflush(stdout);
        return Fail(kExitProblems, "no price: " + line.storeFailure);
    }
    if (line.status != 0)
        return Fail(kExitProblems, "no item unit " + request.item + " " + request.unit +
                                       " (DefaultPrice returned " + std::to_string(line.status) +
                                       ")");
    // In JSON the trace travels inside the object as "explain" instead of being printed before it.
    if (call.Has("json")) {
        std::printf("%s\n", JsonObject(PricedFields(line, explain)).c_str());
        return kExitOk;
    }
    // Trace first, then each output field padded to 16 columns.
    if (explain) std::printf("%s\n", TraceText(line.notes).c_str());
    for (const auto& [name, value] : OutputFields(line.block))
        std::printf("%-16s %s\n", name.c_str(), value.c_str());
    return kExitOk;
}

int RunOrders(const Invocation& call) {
    std::string text;
    if (!ReadText(call.UserPath(call.args[0]), text))
        return Fail(kExitUsage, "cannot open order list " + call.args[0]);
    std::vector<OrderLine> orders;
    std::string error;
    if (!ParseOrderList(text, orders, error)) return Fail(kExitUsage, call.args[0] + ": " + error);

    bool json = call.Has("json");
    if (!json) {
        // The cost level note goes only to text output, so JSON output stays one object per line.
        if (CostLevel() == 0)
            std::printf(
                "(cost level 0: quotes are not offered; tarvel profile set-level "
                "SALESREP sets a level)\n");
        std::printf("%-8s %-12s %-4s %10s  %-4s  %-19s %s\n", "customer", "item", "unit", "price",
                    "code", "check", "how");
    }
    int documented = 0;
    for (const OrderLine& order : orders) {
        // Every line is priced with altCost off and with explain on, so how can be filled from the
        // trace.
        LineRequest request{order.customer,
                            order.item,
                            order.unit,
                            static_cast<float>(order.lastPrice),
                            static_cast<float>(order.lastCost),
                            order.lastPriceCode,
                            order.lastMargin,
                            false};
        PricedLine line;
        // A line whose texts do not fit is not priced; it takes status -1, counts as not
        // documented and shows "no such item unit", since storeFailure stays empty.
        if (TooLong(request).empty())
            line = PriceLine(request, true);
        else
            line.status = -1;
        bool ok = AsDocumented(line, order);
        documented += ok ? 1 : 0;
        std::string price = line.status == 0 ? Amount(line.block.finalPrice) : "-";
        std::string code = line.status == 0 ? TrimCode(line.block.methodCode) : "-";
        std::string how = line.status == 0            ? line.how
                          : line.storeFailure.empty() ? "no such item unit"
                                                      : line.storeFailure;
        if (json) {
            std::printf("%s\n", JsonObject({{"customer", order.customer},
                                            {"item", order.item},
                                            {"unit", order.unit},
                                            {"status", std::to_string(line.status)},
                                            {"price", price},
                                            {"code", code},
                                            {"expectedPrice", PriceText(order.price)},
                                            {"expectedCode", order.code},
                                            {"documented", ok ? "1" : "0"},
                                            {"how", how}})
                                    .c_str());
            // JSON lines carry expectedPrice, expectedCode and documented instead of the check
            // column.
            continue;
        }
        std::string check =
            ok ? "as documented" : "expected " + PriceText(order.price) + " " + order.code;
        std::printf("%-8s %-12s %-4s %10s  %-4s  %-19s %s\n", order.customer.c_str(),
                    order.item.c_str(), order.unit.c_str(), price.c_str(), code.c_str(),
                    check.c_str(), how.c_str());
    }
    if (!json)
        std::printf("%d of %zu order lines priced as documented\n", documented, orders.size());
    std::fflush(stdout);
    // Success only when every line matched; an empty list, 0 of 0, also gives kExitOk.
    return documented == static_cast<int>(orders.size()) ? kExitOk : kExitProblems;
}

}  // namespace tool
