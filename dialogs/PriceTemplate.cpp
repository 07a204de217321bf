/*
 * Lays out the fixed controls of the price selection dialog and works out where each method radio
 * button goes when it is created at run time. kControls holds the group box on the left and,
 * stacked in the right column, the price, margin, price code, cost and button controls.
 * PriceSelectionTemplate hands that table out by reference. MethodButtonDefinition uses the same
 * group-box constants, so moving or resizing the box moves the buttons with it.
 */
#include "dialogs/PriceTemplate.h"

#include "platform/ui/WinDefs.h"

namespace {

using ui::ControlKind;
namespace style = ui::style;

// The method group box fills the left side; the fields, their labels and the
// buttons stand in one column on the right.
constexpr int kGroupX = 7, kGroupY = 7, kGroupWidth = 170, kGroupHeight = 185;
// The right column starts 7 units to the right of the box (7 + 170 = 177) and ends at 261, inside
// the dialog's 268 units.
constexpr int kRightX = 184, kRightWidth = 77;
constexpr int kFieldHeight = 12, kLabelHeight = 8, kButtonHeight = 14;

// Method buttons: the first 14 units below the group box's top, 22 apart.
constexpr int kButtonStep = 22;
// The first button's top is therefore at 21.
constexpr int kButtonTop = kGroupY + 14;
constexpr int kButtonHeightUnits = 10;
// (185 - 14 - 10) / 22 + 1 = 7 + 1 = 8. The eighth row starts at 21 + 7 x 22 = 175 and ends at
// 185, above the box's bottom at 192.
constexpr int kRowsThatFit = (kGroupHeight - 14 - kButtonHeightUnits) / kButtonStep + 1;  // 8
// (170 - 16) / 2 = 77 units per column; each button is 4 units narrower, which leaves a gap
// between the columns.
constexpr int kColumnWidth = (kGroupWidth - 16) / 2;

// The margin edit is 19 units narrower than the column, which leaves room for the 15-unit ".."
// button after a 4-unit gap (184 + 58 = 242, then 246 to 261).
const ui::ControlDefinition kControls[] = {
    // id, kind, text, x, y, cx, cy (dialog units), style
    {IDC_METHOD_GROUP, ControlKind::kGroupBox, "Pricing Method", kGroupX, kGroupY, kGroupWidth,
     kGroupHeight},
    {IDC_STATIC, ControlKind::kStatic, "Price:", kRightX, 9, kRightWidth, kLabelHeight},
    {IDC_PRICE, ControlKind::kEdit, "", kRightX, 19, kRightWidth, kFieldHeight, style::kRight},
    {IDC_STATIC, ControlKind::kStatic, "Sales Margin:", kRightX, 37, kRightWidth, kLabelHeight},
    {IDC_MARGIN, ControlKind::kEdit, "", kRightX, 47, kRightWidth - 19, kFieldHeight,
     style::kRight},
    {IDC_MARGIN_SWITCH, ControlKind::kButton, "..", kRightX + kRightWidth - 15, 47, 15,
     kFieldHeight},
    {IDC_STATIC, ControlKind::kStatic, "Price Code:", kRightX, 65, kRightWidth, kLabelHeight},
    {IDC_PRICE_CODE, ControlKind::kCombo, "", kRightX, 75, kRightWidth, 90},
    {IDC_COST_CODE, ControlKind::kStatic, "", kRightX, 94, kRightWidth, 20,
     style::kMultiline | style::kSunken},
    {IDC_SALES_COST_LABEL, ControlKind::kStatic, "Sales Cost:", kRightX, 120, 40, kLabelHeight,
     style::kHidden},
    {IDC_SALES_COST, ControlKind::kEdit, "", kRightX + 42, 118, kRightWidth - 42, kFieldHeight,
     style::kRight | style::kHidden},
    {IDOK, ControlKind::kDefButton, "OK", kRightX, 138, kRightWidth, kButtonHeight},
    {IDC_CALCULATOR, ControlKind::kButton, "Calculator ...", kRightX, 158, kRightWidth,
     kButtonHeight},
    {IDCANCEL, ControlKind::kButton, "Cancel", kRightX, 178, kRightWidth, kButtonHeight},
};

// Cancel ends at 178 + 14 = 192, level with the bottom of the group box.
const ui::DialogTemplate kTemplate{"Price Selection", 268, 199, "MS Sans Serif", 8, kControls};

}  // namespace

const ui::DialogTemplate& PriceSelectionTemplate() { return kTemplate; }

ui::ControlDefinition MethodButtonDefinition(int slot, int count, int id, const char* label,
                                             unsigned flags) {
    // Up to 8 buttons stay in one column of 8 rows. With more, the rows are half the count rounded
    // up and are filled column by column. With 12 methods there are 6 rows, so slot 7 lands in
    // column 1, row 1, at x = 7 + 8 + 77 = 92 and y = 21 + 22 = 43.
    int rows = count <= kRowsThatFit ? kRowsThatFit : (count + 1) / 2;
    int column = slot / rows;
    int row = slot % rows;
    return {id,
            ControlKind::kRadio,
            label,
            kGroupX + 8 + column * kColumnWidth,
            kButtonTop + row * kButtonStep,
            kColumnWidth - 4,
            kButtonHeightUnits,
            flags};
}
