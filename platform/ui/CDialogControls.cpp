// CDialog's controls: reading and changing them by id, and its combo boxes.
#include <strings.h>

#include <string>

#include "platform/ui/CDialog.h"

using ui::ControlKind;
using ui::ControlState;

// ---- Controls -------------------------------------------------------------

int CDialog::IndexOf(int id) const {
    // Scans in creation order and returns the first match, so a later control that shares an id is
    // never reached through the by-id calls; -1 means no control has the id.
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (m_controls[i].id == id) return static_cast<int>(i);
    return -1;
}

// The pointer points into m_controls, so a push_back in CreateDlgItem can leave it dangling; use
// it before adding controls.
ControlState* CDialog::Find(int id) {
    int index = IndexOf(id);
    return index < 0 ? nullptr : &m_controls[index];
}

const ControlState* CDialog::Find(int id) const {
    int index = IndexOf(id);
    return index < 0 ? nullptr : &m_controls[index];
}

// Null when the first control with this id is not a combo box, even if a later control with the
// same id is one.
ControlState* CDialog::FindCombo(int id) {
    ControlState* c = Find(id);
    return c && c->kind == ControlKind::kCombo ? c : nullptr;
}

const ControlState* CDialog::FindCombo(int id) const {
    const ControlState* c = Find(id);
    return c && c->kind == ControlKind::kCombo ? c : nullptr;
}

void CDialog::Changed(const ControlState* control) {
    // The index comes from where the pointer sits in m_controls, so control must point into that
    // vector; with no view attached, only the state changes.
    if (m_view && control) m_view->Refresh(static_cast<int>(control - m_controls.data()));
}

bool CDialog::HasDlgItem(int id) const { return Find(id) != nullptr; }

CString CDialog::GetDlgItemText(int id) const {
    const ControlState* c = Find(id);
    return c ? c->text : CString();
}

void CDialog::SetDlgItemText(int id, const char* text) {
    ControlState* c = Find(id);
    if (!c) return;
    // A null text is stored as empty; the view is refreshed but no change handler runs.
    c->text = text ? text : "";
    Changed(c);
}

void CDialog::EnableDlgItem(int id, bool enable) {
    ControlState* c = Find(id);
    // An unchanged state returns early, so the view is not refreshed needlessly.
    if (!c || c->enabled == enable) return;
    c->enabled = enable;
    Changed(c);
}

bool CDialog::IsDlgItemEnabled(int id) const {
    const ControlState* c = Find(id);
    return c && c->enabled;
}

void CDialog::ShowDlgItem(int id, bool show) {
    ControlState* c = Find(id);
    if (!c || c->visible == show) return;
    c->visible = show;
    Changed(c);
}

bool CDialog::IsDlgItemVisible(int id) const {
    const ControlState* c = Find(id);
    return c && c->visible;
}

void CDialog::CheckDlgButton(int id, int check) {
    ControlState* c = Find(id);
    if (!c) return;
    // Any nonzero value is stored as 1, e.g. 2 becomes checked (1).
    c->checked = check ? 1 : 0;
    Changed(c);
}

int CDialog::IsDlgButtonChecked(int id) const {
    const ControlState* c = Find(id);
    return c ? c->checked : 0;
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (ControlState& c : m_controls) {
        // Only radio buttons in the range are touched; a checkId outside the range unchecks them
        // all, and only buttons whose state flips are refreshed.
        if (c.id < firstId || c.id > lastId || c.kind != ControlKind::kRadio) continue;
        int want = c.id == checkId ? 1 : 0;
        if (c.checked == want) continue;
        c.checked = want;
        Changed(&c);
    }
}

int CDialog::GetCheckedRadioButton(int firstId, int lastId) const {
    // The first checked radio button in creation order wins if several are checked.
    for (const ControlState& c : m_controls)
        if (c.id >= firstId && c.id <= lastId && c.kind == ControlKind::kRadio && c.checked)
            return c.id;
    return 0;
}

void CDialog::GotoDlgCtrl(int id) {
    int index = IndexOf(id);
    if (index < 0) return;
    // The focus moves in the model first, which runs the losing control's kill-focus handler, and
    // only then is the view told; an unknown id changes nothing.
    MoveFocus(index);
    if (m_view) m_view->Focus(index);
}

int CDialog::GetFocusId() const { return m_focus < 0 ? 0 : m_controls[m_focus].id; }

void CDialog::CreateDlgItem(const ui::ControlDefinition& definition) {
    // The new control goes after all existing ones, so its index is the old count, e.g. 5 template
    // controls give index 5.
    m_controls.push_back(ControlState::From(definition));
    if (m_view) m_view->Added(static_cast<int>(m_controls.size()) - 1);
}

// ---- Combo boxes ----------------------------------------------------------

int CDialog::ComboAddString(int id, const char* text) {
    ControlState* c = FindCombo(id);
    // A non-combo id returns -1 and adds nothing; a null text adds an empty entry.
    if (!c) return -1;
    c->items.emplace_back(text ? text : "");
    Changed(c);
    return static_cast<int>(c->items.size()) - 1;
}

void CDialog::ComboResetContent(int id) {
    ControlState* c = FindCombo(id);
    if (!c) return;
    c->items.clear();
    // Resetting also drops the selection and the typing field's text, so a later ComboGetCurSel
    // reads -1.
    c->selection = -1;
    c->text = "";
    Changed(c);
}

int CDialog::ComboGetCount(int id) const {
    const ControlState* c = FindCombo(id);
    return c ? static_cast<int>(c->items.size()) : 0;
}

int CDialog::ComboGetCurSel(int id) const {
    const ControlState* c = FindCombo(id);
    return c ? c->selection : -1;
}

int CDialog::ComboSetCurSel(int id, int index) {
    ControlState* c = FindCombo(id);
    if (!c) return -1;
    // Any index outside 0..count-1, -1 included, clears the selection but leaves the typing
    // field's text; with 3 entries, index 3 returns -1.
    if (index < 0 || index >= static_cast<int>(c->items.size())) {
        c->selection = -1;
        Changed(c);
        return -1;
    }
    c->selection = index;
    c->text = c->items[index];
    Changed(c);
    return index;
}

CString CDialog::ComboGetLBText(int id, int index) const {
    const ControlState* c = FindCombo(id);
    // A bad id or index gives an empty string rather than failing.
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return CString();
    return c->items[index];
}

namespace {

template <class Match>
int SearchCombo(const ControlState* c, int startAfter, Match match) {
    if (!c || c->items.empty()) return -1;
    int count = static_cast<int>(c->items.size());
    // The search starts just after startAfter and wraps round; with 4 entries and startAfter 2 it
    // visits 3, 0, 1, 2. A negative or too-large startAfter starts at 0, and an empty list gives
    // -1.
    int first = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
    for (int n = 0; n < count; ++n) {
        int i = (first + n) % count;
        if (match(c->items[i])) return i;
    }
    return -1;
}

}  // namespace

int CDialog::ComboFindString(int id, int startAfter, const char* prefix) const {
    std::string p = prefix ? prefix : "";
    return SearchCombo(FindCombo(id), startAfter, [&](const CString& item) {
        // The length check keeps shorter entries from matching. An empty prefix matches every
        // entry, so the search returns the first entry it visits.
        return item.str().size() >= p.size() && strncasecmp(item, p.c_str(), p.size()) == 0;
    });
}

int CDialog::ComboFindStringExact(int id, int startAfter, const char* text) const {
    return SearchCombo(FindCombo(id), startAfter, [&](const CString& item) {
        // A null text is compared as empty, so it matches only empty entries.
        return strcasecmp(item, text ? text : "") == 0;
    });
}
