/*
 * Each DDX_ helper moves one value in the direction dx.m_bSaveAndValidate names, through CDialog's
 * by-id calls, so an unknown id reads as empty, 0 or -1 and takes no writes.
 */
#include "platform/ui/DataExchange.h"

void DDX_Text(CDataExchange& dx, int id, CString& value) {
    if (dx.m_bSaveAndValidate)
        value = dx.m_dialog.GetDlgItemText(id);
    else
        dx.m_dialog.SetDlgItemText(id, value);
}

void DDX_Check(CDataExchange& dx, int id, int& value) {
    if (dx.m_bSaveAndValidate)
        value = dx.m_dialog.IsDlgButtonChecked(id);
    else
        dx.m_dialog.CheckDlgButton(id, value);
}

void DDX_CBIndex(CDataExchange& dx, int id, int& value) {
    if (dx.m_bSaveAndValidate)
        value = dx.m_dialog.ComboGetCurSel(id);
    else
        dx.m_dialog.ComboSetCurSel(id, value);
}
