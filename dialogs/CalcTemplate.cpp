/*
 * Lays out the calculator dialog as a fixed table of controls (display, pending-operation box, key
 * grid, Use Val and Off) and hands the template out through CalculatorTemplate.
 */
#include "dialogs/CalcTemplate.h"

#include "platform/ui/WinDefs.h"

namespace {

using ui::ControlKind;
namespace style = ui::style;

// Four columns of keys 21 units wide, 5 apart; rows 18 high, 22 apart.
constexpr int kCol0 = 7, kCol1 = 33, kCol2 = 59, kCol3 = 85;
// A wide key spans two columns and the gap between them, 21 + 5 + 21 = 47. Clr, 0, Use Val and Off
// use it.
constexpr int kKey = 21, kWideKey = 47, kKeyHeight = 18;
// The = key starts on row 3 and is kRow4 + kKeyHeight - kRow3 = 116 + 18 - 94 = 40 high, so it
// reaches the bottom of row 4.
constexpr int kRow0 = 28, kRow1 = 50, kRow2 = 72, kRow3 = 94, kRow4 = 116;

// Each digit key's id is IDC_CALC_1 plus the digit less one, so 7 is IDC_CALC_1 + 6; 0 has its own
// id, IDC_CALC_0.
constexpr ControlKind kButton = ControlKind::kButton;

// clang-format off
const ui::ControlDefinition kControls[] = {
    // id, kind, text, x, y, cx, cy (dialog units), style
    {IDC_CALC_DISPLAY, ControlKind::kEdit, "", 7, 7, 83, 14, style::kReadOnly | style::kRight},
    {IDC_CALC_OP, ControlKind::kStatic, "X", 94, 7, 12, 14, style::kCenter | style::kSunken},
    {IDC_CALC_CLEAR, kButton, "Clr", kCol0, kRow0, kWideKey, kKeyHeight},
    {IDC_CALC_DIVIDE, kButton, "/", kCol2, kRow0, kKey, kKeyHeight},
    {IDC_CALC_MULTIPLY, kButton, "X", kCol3, kRow0, kKey, kKeyHeight},
    {IDC_CALC_1 + 6, kButton, "7", kCol0, kRow1, kKey, kKeyHeight},
    {IDC_CALC_1 + 7, kButton, "8", kCol1, kRow1, kKey, kKeyHeight},
    {IDC_CALC_1 + 8, kButton, "9", kCol2, kRow1, kKey, kKeyHeight},
    {IDC_CALC_SUBTRACT, kButton, "-", kCol3, kRow1, kKey, kKeyHeight},
    {IDC_CALC_1 + 3, kButton, "4", kCol0, kRow2, kKey, kKeyHeight},
    {IDC_CALC_1 + 4, kButton, "5", kCol1, kRow2, kKey, kKeyHeight},
    {IDC_CALC_1 + 5, kButton, "6", kCol2, kRow2, kKey, kKeyHeight},
    {IDC_CALC_ADD, kButton, "+", kCol3, kRow2, kKey, kKeyHeight},
    {IDC_CALC_1, kButton, "1", kCol0, kRow3, kKey, kKeyHeight},
    {IDC_CALC_1 + 1, kButton, "2", kCol1, kRow3, kKey, kKeyHeight},
    {IDC_CALC_1 + 2, kButton, "3", kCol2, kRow3, kKey, kKeyHeight},
    {IDC_CALC_EQUALS, kButton, "=", kCol3, kRow3, kKey, kRow4 + kKeyHeight - kRow3},
    {IDC_CALC_0, kButton, "0", kCol0, kRow4, kWideKey, kKeyHeight},
    {IDC_CALC_POINT, kButton, ".", kCol2, kRow4, kKey, kKeyHeight},
    {IDOK, ControlKind::kDefButton, "Use Val", kCol0, 151, kWideKey, kKeyHeight},
    {IDCANCEL, kButton, "Off", kCol2, 151, kWideKey, kKeyHeight},
};
// clang-format on

const ui::DialogTemplate kTemplate{"Calculator", 113, 176, "MS Sans Serif", 8, kControls};

}  // namespace

// Returns the same namespace-scope object on every call, so the reference stays valid for the
// whole program.
const ui::DialogTemplate& CalculatorTemplate() { return kTemplate; }
