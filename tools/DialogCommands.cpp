// change-price and calc: the two dialogs of the library opened from the
// command line, through the exports ChangePrice and DisplayCalculator, in
// the user-interface mode that TARVEL_UI picks (GTK windows when a display is
// there). Each prints the dialog's result and, on OK, what came back.
#include <limits.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tables/CItemUnitDB.h"
#include "tarvel/tarvel.h"
#include "tools/Commands.h"
#include "tools/Json.h"
#include "tools/LinePricing.h"

namespace tool {

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A number given as text; false when it is no finite number.
bool ReadNumber(const std::string& text, double& value) {
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(d)) return false;
    value = d;
    return true;
}

// The option's number into value when it is given; false when it is no number.
bool NumberOption(const Invocation& call, const char* name, float& value) {
    if (!call.Has(name)) return true;
    double d = 0;
    if (!ReadNumber(call.Value(name), d) || std::fabs(d) > 1e9) return false;
    value = static_cast<float>(d);
    return true;
}

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%-*.*s", static_cast<int>(N - 1), static_cast<int>(N - 1),
                  text.c_str());
}

template <size_t N>
std::string Text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N - 1));
}

int PrintFields(const Invocation& call, const Fields& fields) {
    if (call.Has("json")) {
        std::printf("%s\n", JsonObject(fields).c_str());
    } else {
        for (const auto& [name, value] : fields)
            std::printf("%-12s %s\n", name.c_str(), value.c_str());
    }
    return kExitOk;
}

// In the build folder the tool lives in tools/, one folder below the library
// and its user-interface module; installed, the loader finds the module in
// lib/ by the tool's own search path. TARVEL_GTK_MODULE, when set, decides.
void FindGtkModule() {
    if (std::getenv("TARVEL_GTK_MODULE")) return;
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return;
    std::string path(exe, static_cast<size_t>(n));
    std::string module = path.substr(0, path.rfind('/')) + "/../libtarvel-gtk.so";
    if (access(module.c_str(), R_OK) == 0) setenv("TARVEL_GTK_MODULE", module.c_str(), 1);
}

const char* ResultName(int result) {
    return result == 1 ? "ok" : result == 2 ? "cancel" : "failed";
}

// The line as a host has it before it offers the dialog: the item unit's S,
// O and I costs and the default price and method code of the line, unless
// the options give them.
bool LineDefaults(const Invocation& call, ChangePriceData& r) {
    CItemUnitDB units;
    CItemUnit unit;
    if (units.Open() == 0 &&
        units.GetItemUnit(unit, call.Value("item").c_str(), call.Value("unit").c_str()) == 0) {
        r.costS = unit.m_salesCost;
        r.costO = unit.m_costO;
        r.costI = unit.m_costI;
    }
    if (!call.Has("price") || !call.Has("method")) {
        LineRequest line{call.Value("customer"),
                         call.Value("item"),
                         call.Value("unit"),
                         r.lastPrice,
                         r.lastCost,
                         "",
                         r.lastMarginRequest != 0,
                         false};
        PricedLine priced = PriceLine(line, false);
        if (priced.status == 0 && priced.block.finalPrice >= 0) {
            r.price = priced.block.finalPrice;
            if (!call.Has("method")) Put(r.methodCode, Text(priced.block.methodCode));
        }
    }
    if (r.lastPrice > 0) r.lastMarginPct = (r.lastPrice - r.lastCost) * 100 / r.lastPrice;
    return NumberOption(call, "cost-s", r.costS) && NumberOption(call, "cost-o", r.costO) &&
           NumberOption(call, "cost-i", r.costI) && NumberOption(call, "price", r.price) &&
           NumberOption(call, "last-margin-pct", r.lastMarginPct);
}

}  // namespace

int RunChangePrice(const Invocation& call) {
    if (!call.Has("customer") || !call.Has("item") || !call.Has("unit"))
        return UsageError(call, "--customer, --item and --unit are needed");
    if (call.Value("customer").size() > 6 || call.Value("item").size() > 12 ||
        call.Value("unit").size() > 3 || call.Value("method").size() > 4 ||
        call.Value("line-text").size() > 13)
        return UsageError(call, "a text does not fit its field");
    ChangePriceData r{};
    Put(r.customerNumber, call.Value("customer"));
    Put(r.itemNumber, call.Value("item"));
    Put(r.unit, call.Value("unit"));
    Put(r.lineText, call.Value("line-text"));
    Put(r.methodCode, call.Value("method"));
    r.lastMarginRequest = call.Has("last-margin") ? 1 : 0;
    if (!NumberOption(call, "last-price", r.lastPrice) ||
        !NumberOption(call, "last-cost", r.lastCost) || !LineDefaults(call, r))
        return UsageError(call, "an amount option needs a number");

    FindGtkModule();
    int result = ChangePrice(&r, nullptr);
    Fields fields = {{"result", std::to_string(result)}, {"dialog", ResultName(result)}};
    if (result == 1) {
        fields.insert(fields.end(), {{"methodCode", Text(r.methodCode)},
                                     {"price", Amount(r.price)},
                                     {"costS", Amount(r.costS)},
                                     {"costO", Amount(r.costO)},
                                     {"costI", Amount(r.costI)}});
    }
    PrintFields(call, fields);
    return result < 0 ? kExitProblems : kExitOk;
}

int RunCalc(const Invocation& call) {
    double value = 0;
    if (!call.args.empty() && !ReadNumber(call.args[0], value))
        return UsageError(call, "VALUE must be a number");
    FindGtkModule();
    int result = DisplayCalculator(&value, nullptr);
    Fields fields = {{"result", std::to_string(result)}, {"dialog", ResultName(result)}};
    if (result == 1) {
        char text[64];
        std::snprintf(text, sizeof text, "%.12g", value);
        fields.emplace_back("value", text);
    }
    PrintFields(call, fields);
    return result < 0 ? kExitProblems : kExitOk;
}

}  // namespace tool
