// Data exchange between a dialog's members and its controls. A dialog's
// DoDataExchange pairs each member with its control once; UpdateData runs it
// in one direction or the other:
//
//   void CCalcDlg::DoDataExchange(CDataExchange& dx) {
//       DDX_Text(dx, IDC_DISPLAY, m_strDisplay);
//   }
#ifndef TARVEL_PLATFORM_UI_DATAEXCHANGE_H
#define TARVEL_PLATFORM_UI_DATAEXCHANGE_H

#include "platform/ui/CDialog.h"

class CDataExchange {
  public:
    CDataExchange(CDialog& dialog, bool saveAndValidate)
        : m_dialog(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CDialog& m_dialog;
    // true: controls into members; false: members into controls.
    const bool m_bSaveAndValidate;
};

// A control's text.
void DDX_Text(CDataExchange& dx, int id, CString& value);
// A check box or radio button: 0 or 1.
void DDX_Check(CDataExchange& dx, int id, int& value);
// The selected entry of a combo box, -1 for none.
void DDX_CBIndex(CDataExchange& dx, int id, int& value);

#endif
