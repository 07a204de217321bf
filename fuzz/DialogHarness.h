// The dialog harness: the calculator (DisplayCalculator) and the price
// selection dialog (ChangePrice) run for real under a scripted person
// (TARVEL_UI=script), whose script is made of the input's bytes: clicks on
// the dialog's controls (and on ids it does not have), keyed texts of any
// bytes, focus changes, answers to message boxes, OK and Cancel. Shared by
// the fuzz target and by the replay of kept inputs in the test suite.
//
// Input layout: byte 0 the dialog (even: calculator, odd: price selection),
// then for the calculator the starting value (8
// bytes, any bit pattern) and for the price dialog its request block with
// texts that may name the sample data's keys (PricingHarness.h); then
// actions, two or more bytes each, to the end.
//
// A dialog must end as OK (1) or Cancel (2), or -1 for a null block; any
// other result aborts.
#ifndef TARVEL_FUZZ_DIALOGHARNESS_H
#define TARVEL_FUZZ_DIALOGHARNESS_H

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/CalcTemplate.h"
#include "dialogs/PriceTemplate.h"
#include "fuzz/FuzzBytes.h"
#include "fuzz/PricingHarness.h"
#include "platform/ui/UserInterface.h"
#include "tarvel/tarvel.h"

namespace fuzz::dialogs {

inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "dialog harness: %s\n", what);
    std::abort();
}

// The control ids an action may name: the dialog's own and a few it lacks
// (0, -1, 99999; 1 and 2 are OK and Cancel).
inline std::vector<int> CalculatorControls() {
    // clang-format off
    std::vector<int> ids = {IDC_CALC_DISPLAY, IDC_CALC_OP, IDC_CALC_POINT, IDC_CALC_EQUALS,
                            IDC_CALC_MULTIPLY, IDC_CALC_DIVIDE, IDC_CALC_SUBTRACT, IDC_CALC_ADD,
                            IDC_CALC_CLEAR, IDC_CALC_0, 1, 2, 0, -1, 99999};
    // clang-format on
    for (int id = IDC_CALC_1; id <= IDC_CALC_9; ++id) ids.push_back(id);
    return ids;
}

// The price dialog's controls, its method buttons (1000 to 1010 and 1029),
// and the calculator's, which the price dialog may open.
inline std::vector<int> PriceDialogControls() {
    // clang-format off
    std::vector<int> ids = {IDC_PRICE, IDC_PRICE_CODE, IDC_MARGIN, IDC_SALES_COST, IDC_COST_CODE,
                            IDC_CALCULATOR, IDC_METHOD_GROUP, IDC_SALES_COST_LABEL,
                            IDC_MARGIN_SWITCH, 1029};
    // clang-format on
    for (int id = 1000; id <= 1010; ++id) ids.push_back(id);
    for (int id : CalculatorControls()) ids.push_back(id);
    return ids;
}

// A keyed text: a number as a person types it, one of the texts that number
// fields find hard, or any bytes but the line end (a script line ends there).
inline std::string Keyed(FuzzBytes& in) {
    // clang-format off
    static const char* const kHard[] = {"", ".", "-", "-.", "1e309", "-1e309", "nan", "inf",
                                        "1,5", "0x10", "  7 ", "1.2.3", "--1", "1e-400", "-0",
                                        "+5", "99999999999999999999999", "12.3456789012345"};
    // clang-format on
    uint8_t pick = in.Byte();
    if (pick % 4 == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*g", pick / 4 % 20, in.Raw<double>());
        return text;
    }
    if (pick % 4 == 1) return kHard[pick / 4 % std::size(kHard)];
    std::string text = in.Text(40);
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

// The script made of the rest of the input, naming the controls ids.
inline std::string Script(FuzzBytes& in, const std::vector<int>& ids) {
    std::string script;
    for (int n = 0; n < 200; ++n) {
        if (in.AtEnd()) break;
        uint8_t kind = in.Byte();
        std::string id = std::to_string(ids[in.Byte() % ids.size()]);
        switch (kind % 10) {
            case 0:
            case 1:
            case 2:
                script += "click " + id + "\n";
                break;
            case 3:
                script += "text " + id + " " + Keyed(in) + "\n";
                break;
            case 4:
                script += "leave " + id + "\n";
                break;
            case 5:
                script += "dblclick " + id + "\n";
                break;
            case 6:
                script +=
                    "select " + id + " " + std::to_string(static_cast<int8_t>(in.Byte())) + "\n";
                break;
            case 7:
                script += in.Flag() ? "answer yes\n" : "answer no\n";
                break;
            case 8:
                script += "dump\n";
                break;
            default:
                script += in.Flag() ? "ok\n" : "cancel\n";
        }
    }
    return script;
}

// Makes the script the person's, from its start. The dialogs form every
// line of their transcript (the dumps of their controls too), but no
// transcript file is kept: appending to one opens and closes it for each
// line, which cost more than the rest of an input.
inline void UseScript(const std::string& script) {
    std::ofstream("ui-script.txt", std::ios::binary | std::ios::trunc) << script;
    setenv("TARVEL_UI", "script", 1);
    setenv("TARVEL_UI_SCRIPT", "ui-script.txt", 1);
    unsetenv("TARVEL_UI_LOG");
    ui::Reload();
}

inline int Run(const uint8_t* data, size_t size) {
    FuzzBytes in(data, size);
    bool priceDialog = in.Byte() & 1;
    if (priceDialog) {
        auto request = std::make_unique<ChangePriceData>();
        in.Fill(request.get(), sizeof(ChangePriceData));
        pricing_calls::PutKey(in, request->customerNumber, "m_customerNumber");
        pricing_calls::PutKey(in, request->itemNumber, "m_itemNumber");
        pricing_calls::PutKey(in, request->unit, "m_unit");
        pricing_calls::PutKey(in, request->methodCode, "m_priceCode");
        bool nullBlock = in.Byte() == 0xFF;
        UseScript(Script(in, PriceDialogControls()));
        int result = ChangePrice(nullBlock ? nullptr : request.get(), nullptr);
        Require(result == 1 || result == 2 || (nullBlock && result == -1),
                "the price dialog ended with neither OK nor Cancel");
        return 0;
    }
    double value = in.Raw<double>();
    bool nullValue = in.Byte() == 0xFF;
    UseScript(Script(in, CalculatorControls()));
    int result = DisplayCalculator(nullValue ? nullptr : &value, nullptr);
    Require(result == 1 || result == 2 || (nullValue && result == -1),
            "the calculator ended with neither OK nor Cancel");
    return 0;
}

}  // namespace fuzz::dialogs

#endif
