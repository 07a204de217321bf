/*
 * Runs the calculator dialog. The constructor binds each key to a handler. The handlers share
 * m_accumulator, m_pendingOp, m_bNewEntry and the display and indicator strings, and send them to
 * the controls with UpdateData(false) after each key. Digits and the point build the display text.
 * An operation reads that text back through ReadDisplay, applies the pending operation and formats
 * the result with DisplayText. DisplayCalculator runs the dialog modally and copies the
 * accumulator back only when the dialog ends with IDOK.
 */
#include "dialogs/CCalcDlg.h"

#include <charconv>
#include <cmath>

#include "dialogs/CalcTemplate.h"
#include "dialogs/DialogEntryPoints.h"
#include "dialogs/FixedDigits.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UserInterface.h"

namespace {

// The number the display shows. Text that is not a number reads as 0; a
// number too large to hold reads as infinite (and a result made of it shows
// "Error"), one too small as 0.
double ReadDisplay(const CString& display) {
    const std::string& text = display.str();
    const char* first = text.c_str();
    const char* last = first + text.size();
    // from_chars accepts no leading '+', so it is skipped here; a leading '-' is read by
    // from_chars itself.
    if (first != last && *first == '+') ++first;
    double value = 0.0;
    auto [end, ec] = std::from_chars(first, last, value);
    // When the value is out of range, from_chars leaves value unset, so the text decides the
    // result: "1E-400" reads as 0 and "-1E400" as -HUGE_VAL.
    if (ec == std::errc::result_out_of_range) {
        bool tiny = text.find("E-") != std::string::npos || text.find("e-") != std::string::npos;
        return tiny ? 0.0 : (text[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    }
    // Only a number at the start of the text is needed, so "12.5x" reads as 12.5 and "Error" reads
    // as 0.
    return ec == std::errc() ? value : 0.0;
}

}  // namespace

CCalcDlg::CCalcDlg(double value, HWND parent) : CDialog(CalculatorTemplate(), parent) {
    m_accumulator = value;
    m_strDisplay = DisplayText(value);
    m_strOp = "";
    m_bNewEntry = true;

    // The id is ignored because OnDigit takes its digit from the control that has focus.
    auto digit = [this](int) { OnDigit(); };
    auto point = [this] { OnPoint(); };
    // Double clicks are bound as well, so a double click on a digit or the point also calls its
    // handler.
    for (Notify code : {Notify::kClicked, Notify::kDoubleClicked}) {
        Bind(code, IDC_CALC_0, [this] { OnDigit(); });
        BindRange(code, IDC_CALC_1, IDC_CALC_9, digit);
        Bind(code, IDC_CALC_POINT, point);
    }
    Bind(Notify::kClicked, IDC_CALC_MULTIPLY, [this] { OnOperation(kMultiply); });
    Bind(Notify::kClicked, IDC_CALC_DIVIDE, [this] { OnOperation(kDivide); });
    Bind(Notify::kClicked, IDC_CALC_ADD, [this] { OnOperation(kAdd); });
    Bind(Notify::kClicked, IDC_CALC_SUBTRACT, [this] { OnOperation(kSubtract); });
    Bind(Notify::kClicked, IDC_CALC_EQUALS, [this] { OnOperation(kEquals); });
    Bind(Notify::kClicked, IDC_CALC_CLEAR, [this] { OnClear(); });
}

CString CCalcDlg::DisplayText(double value) {
    // Infinite and NaN values both show "Error"; OnOperation never stores such a value in
    // m_accumulator.
    if (!std::isfinite(value)) return "Error";
    FixedDigits f = ToFixedDigits(value, 12);
    const std::string& d = f.digits;
    std::string text;
    // f.point is the number of digits before the point. At zero or below, the value is under 1 and
    // -f.point zeros follow the point; for example, point -2 with digits "5" gives "0.005".
    if (f.point > 0) {
        text = d.substr(0, f.point) + "." + d.substr(f.point);
    } else if (f.point == 0) {
        text = "0." + d;
    } else if (-f.point < 9) {
        text = "0." + std::string(-f.point, '0') + d;
    } else {
        // From nine leading zeros on, the text switches to exponent form; for example, point -9
        // with digits "123" gives "1.23E-10".
        text = d.substr(0, 1) + "." + d.substr(1, 8) + "E-" + std::to_string(-f.point + 1);
    }
    if (f.negative) text = "-" + text;
    // Only plain decimals lose trailing zeros. The loop stops at the point, so "3.000" becomes
    // "3." and keeps its point.
    if (text.find('.') != std::string::npos && text.find('E') == std::string::npos) {
        while (text.back() == '0') text.pop_back();
    }
    return CString(text);
}

void CCalcDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_CALC_DISPLAY, m_strDisplay);
    DDX_Text(dx, IDC_CALC_OP, m_strOp);
}

bool CCalcDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    // The pending operation and its indicator are reset here, so the dialog opens with no
    // operation shown.
    m_pendingOp = kNone;
    m_strOp = " ";
    UpdateData(false);
    return true;
}

void CCalcDlg::OnDigit() {
    // The digit is the caption of the control that has focus, which is taken to be the button just
    // clicked.
    CString digit = GetDlgItemText(GetFocusId());
    // After a result, or at the start, the first digit replaces the display instead of being
    // appended to it.
    if (m_bNewEntry)
        m_strDisplay = digit;
    else
        m_strDisplay += digit;
    m_bNewEntry = false;
    UpdateData(false);
}

void CCalcDlg::OnPoint() {
    // When "." starts a new number, the display is cleared so that it shows "0.", and the check
    // below finds no point.
    if (m_bNewEntry) m_strDisplay = "";
    if (m_strDisplay.Find('.') >= 0) {
        ui::MessageBeep(MB_SIMPLEBEEP);
        return;
    }
    if (m_strDisplay.IsEmpty()) m_strDisplay = "0";
    m_strDisplay += ".";
    m_bNewEntry = false;
    UpdateData(false);
}

void CCalcDlg::OnOperation(Op op) {
    // "=" with nothing keyed beeps and changes nothing. Any other operation with nothing keyed
    // skips the arithmetic and only replaces the pending operation.
    if (m_bNewEntry && op == kEquals) {
        ui::MessageBeep(MB_SIMPLEBEEP);
        return;
    }
    if (!m_bNewEntry) {
        double x = ReadDisplay(m_strDisplay);
        double result = x;
        // kNone and kEquals leave result as x. So after 5, "+", 3, "=" stores 8, pressing 2 then
        // "X" stores 2 rather than 10.
        switch (m_pendingOp) {
            case kMultiply:
                result = m_accumulator * x;
                break;
            case kDivide:
                // Division by zero gives HUGE_VAL, so the branch below shows "Error".
                result = x == 0.0 ? HUGE_VAL : m_accumulator / x;
                break;
            case kAdd:
                result = m_accumulator + x;
                break;
            case kSubtract:
                result = m_accumulator - x;
                break;
            default:
                break;
        }
        if (std::isfinite(result)) {
            m_accumulator = result;
            m_strDisplay = DisplayText(result);
        } else {
            // m_accumulator keeps its previous value, and because m_bNewEntry is set below, the
            // next digit replaces "Error".
            m_strDisplay = "Error";
        }
    }
    // Indexed by the Op value from kMultiply to kEquals; "=" shows a blank.
    static const char* const kIndicator[] = {"X", "/", "+", "-", " "};
    m_strOp = kIndicator[op];
    m_pendingOp = op;
    m_bNewEntry = true;
    UpdateData(false);
}

void CCalcDlg::OnClear() {
    m_accumulator = 0.0;
    m_pendingOp = kNone;
    m_strDisplay = "0";
    m_strOp = " ";
    m_bNewEntry = true;
    UpdateData(false);
}

namespace dialogs {

int DisplayCalculator(double* value, HWND parent) {
    // A null pointer returns -1 and the dialog is never shown.
    if (!value) return -1;
    CCalcDlg dialog(*value, parent);
    int result = dialog.DoModal();
    // Only IDOK writes the value back; any other result leaves *value as it was passed.
    if (result == IDOK) *value = dialog.m_accumulator;
    return result;
}

}  // namespace dialogs
