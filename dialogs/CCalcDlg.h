// CCalcDlg: the calculator ("Calculator"), a four-function calculator worked
// with the mouse. It starts with a value; "Use Val" (IDOK) hands back
// m_accumulator, the last result (the starting value when no operation was
// done; digits keyed after the last operation are not taken); "Off" is
// IDCANCEL.
//
// Keys: the digits append to the number being keyed (the first digit after a
// result starts a new one); "." adds a point, or beeps when the number has
// one; an operation applies the pending one to the result and the number
// keyed, shows the result and waits for the next number ("=" just shows it);
// pressing an operation with no number keyed only changes the pending one,
// and "=" then beeps. A division by zero, or a result too large for a number,
// shows "Error" and keeps the result as it was. "Clr" clears the result and
// the pending operation.
#ifndef TARVEL_DIALOGS_CCALCDLG_H
#define TARVEL_DIALOGS_CCALCDLG_H

#include <cstdint>

#include "platform/ui/CDialog.h"
#include "tarvel/CString.h"

class CCalcDlg : public CDialog {
  public:
    // Operations, as m_pendingOp holds them.
    enum Op { kMultiply = 0, kDivide = 1, kAdd = 2, kSubtract = 3, kEquals = 4, kNone = 5 };

    CCalcDlg(double value, HWND parent);

    // The display text of a number: its digits rounded to 12 decimals, with
    // the point placed ("12.5", "3.", "0.000000001", "-0.25"), or for a number
    // below 1e-9 in size its first digit, a point, up to 8 more digits, "E-"
    // and the exponent ("1.00E-10"). Trailing zeros after a point are dropped.
    static CString DisplayText(double value);

    int32_t m_pendingOp = kNone;
    bool m_bNewEntry = true;
    double m_accumulator = 0.0;
    CString m_strDisplay;
    CString m_strOp;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

  private:
    void OnDigit();
    void OnPoint();
    void OnOperation(Op op);
    void OnClear();
};

#endif
