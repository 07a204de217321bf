// Dialog templates: a dialog described as data, the way a resource script
// describes it. Positions and sizes are dialog units of the template's font
// (a horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height), so a layout keeps its proportions
// whatever font the back end really draws with.
//
//   const ui::ControlDefinition kControls[] = {
//       {IDC_DISPLAY, ui::ControlKind::kEdit, "", 7, 7, 99, 14, ui::style::kReadOnly},
//       {IDOK, ui::ControlKind::kDefButton, "Use Val", 7, 150, 47, 18},
//   };
//   const ui::DialogTemplate kTemplate{"Calculator", 113, 176, "MS Sans Serif", 8, kControls};
#ifndef TARVEL_PLATFORM_UI_DIALOGTEMPLATE_H
#define TARVEL_PLATFORM_UI_DIALOGTEMPLATE_H

#include <cstdint>
#include <span>

namespace ui {

enum class ControlKind : uint8_t {
    kButton,     // push button
    kDefButton,  // the push button that Enter presses
    kRadio,      // radio button (see style::kAutoRadio)
    kCheck,      // check box
    kEdit,       // one-line text field
    kStatic,     // label; text may run over several lines
    kCombo,      // combo box: a list, with a typing field unless kDropDownList
    kGroupBox,   // titled frame around other controls
};

// Style flags of a control, or-ed.
namespace style {
constexpr unsigned kNone = 0;
constexpr unsigned kHidden = 1u << 0;    // created invisible
constexpr unsigned kDisabled = 1u << 1;  // created disabled
// Starts a group: an automatic radio button unchecks the other radio buttons
// of its group, which runs from the nearest control with kGroup at or before
// it (in creation order) up to the next control with kGroup.
constexpr unsigned kGroup = 1u << 2;
constexpr unsigned kAutoRadio = 1u << 3;     // a radio button that checks itself when clicked
constexpr unsigned kReadOnly = 1u << 4;      // an edit that the person cannot type into
constexpr unsigned kRight = 1u << 5;         // text aligned right
constexpr unsigned kCenter = 1u << 6;        // text centred
constexpr unsigned kMultiline = 1u << 7;     // text over several lines
constexpr unsigned kDropDownList = 1u << 8;  // a combo box without a typing field
constexpr unsigned kSunken = 1u << 9;        // a static drawn in a sunken frame
}  // namespace style

// One control of a template, or one created at run time.
struct ControlDefinition {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;  // dialog units, from the dialog's client area's top left
    unsigned flags = style::kNone;
};

struct DialogTemplate {
    const char* caption;
    int cx, cy;  // client area, dialog units
    const char* fontName;
    int fontPoints;
    std::span<const ControlDefinition> controls;
};

}  // namespace ui

#endif
