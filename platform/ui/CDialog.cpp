/*
 * Runs a modal dialog as the DialogModel that a ui back end drives. DoModal builds one
 * ControlState per template control and hands the dialog to the current back end, which calls
 * Begin, then Perform or FocusMoved for each thing the person does, then Finish. Perform checks an
 * action with Refusal and writes it to the transcript. Carry then updates the control states, and
 * Dispatch runs the newest matching binding or the default OK and Cancel handling. Guarded catches
 * any exception from that work, ends the dialog with -1 and keeps the exception, which DoModal
 * rethrows once the back end returns.
 */
#include "platform/ui/CDialog.h"

#include <utility>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Transcript.h"
#include "platform/ui/UserInterface.h"

using ui::Action;
using ui::ControlKind;
using ui::ControlState;

namespace {

const char* KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::kButton:
            return "button";
        case ControlKind::kDefButton:
            return "defbutton";
        case ControlKind::kRadio:
            return "radio";
        case ControlKind::kCheck:
            return "check";
        case ControlKind::kEdit:
            return "edit";
        case ControlKind::kStatic:
            return "static";
        case ControlKind::kCombo:
            return "combo";
        case ControlKind::kGroupBox:
            return "groupbox";
    }
    return "control";
}

// A drop-down-list combo has no typing field, so only edits and the other combos accept kText.
bool Typable(const ControlState& c) {
    return c.kind == ControlKind::kEdit ||
           (c.kind == ControlKind::kCombo && !(c.flags & ui::style::kDropDownList));
}

// The transcript's words for an action: "click 436", "text 232 \"12.50\"", "ok".
std::string Describe(const Action& action) {
    std::string id = std::to_string(action.id);
    switch (action.kind) {
        case Action::kClick:
            return "click " + id;
        case Action::kDoubleClick:
            return "dblclick " + id;
        case Action::kText:
            return "text " + id + " " + ui::Quote(action.text.str());
        case Action::kLeave:
            return "leave " + id;
        case Action::kSelect:
            return "select " + id + " " + std::to_string(action.item);
        case Action::kOk:
            return "ok";
        case Action::kCancel:
            return "cancel";
        case Action::kDump:
            return "dump";
    }
    return "?";
}

}  // namespace

CDialog::CDialog(const ui::DialogTemplate& dialogTemplate, HWND parent)
    : m_template(dialogTemplate), m_parent(parent) {}

CDialog::~CDialog() = default;

std::string CDialog::Prefix() const { return "dialog " + ui::Quote(m_template.caption) + " "; }

void CDialog::Transcribe(const std::string& words) const {
    if (ui::TranscriptKept()) ui::WriteTranscript(Prefix() + words);
}

int CDialog::DoModal() {
    // Each run starts again from the template, so control state changed by an earlier DoModal on
    // the same object is dropped.
    m_controls.clear();
    for (const ui::ControlDefinition& definition : m_template.controls)
        m_controls.push_back(ControlState::From(definition));
    m_focus = -1;
    m_ended = false;
    m_result = IDCANCEL;
    m_failure = nullptr;

    Transcribe("open");
    // A back end that shows no dialogs returns false without calling Begin, and the dialog counts
    // as cancelled. Otherwise m_result holds whatever the last EndDialog set.
    if (!ui::CurrentBackend().RunDialog(*this)) m_result = IDCANCEL;
    m_view = nullptr;
    m_ended = true;
    if (m_failure) {
        Transcribe("failed");
        // std::exchange clears the stored exception before it is thrown, so the next DoModal
        // starts without it.
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    }
    Transcribe("result " + std::to_string(m_result));
    return m_result;
}

void CDialog::EndDialog(int result) {
    // The result is stored even after the dialog has ended, so Guarded's EndDialog(-1) overrides
    // an earlier IDOK. The view's End still runs only once.
    m_result = result;
    if (m_ended) return;
    m_ended = true;
    if (m_view) m_view->End();
}

void CDialog::ForceEnd(int result) { EndDialog(result); }

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return true;
}

HWND CDialog::GetSafeHwnd() const { return m_view ? m_view->Handle() : nullptr; }

void CDialog::CenterWindow() {
    if (m_view) m_view->Center();
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange&) {}

void CDialog::Bind(Notify code, int id, std::function<void()> handler) {
    // A single-id binding is a range from id to id whose handler ignores the id passed to it.
    m_bindings.push_back({code, id, id, [h = std::move(handler)](int) { h(); }});
}

void CDialog::BindRange(Notify code, int firstId, int lastId, std::function<void(int)> handler) {
    m_bindings.push_back({code, firstId, lastId, std::move(handler)});
}

// ---- Running --------------------------------------------------------------

void CDialog::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        // Only the first exception is kept; later ones are dropped.
        if (!m_failure) m_failure = std::current_exception();
        EndDialog(-1);
    }
}

void CDialog::Begin(ui::DialogView* view) {
    m_view = view;
    Guarded([this] {
        // Automatic focus is skipped when OnInitDialog returns false, the dialog has ended, or a
        // control already has the focus. Otherwise the focus goes to the first enabled, visible
        // control that takes focus, in template order.
        if (!OnInitDialog() || m_ended || m_focus >= 0) return;
        for (size_t i = 0; i < m_controls.size(); ++i) {
            const ControlState& c = m_controls[i];
            if (c.TakesFocus() && c.enabled && c.visible) {
                m_focus = static_cast<int>(i);
                if (m_view) m_view->Focus(m_focus);
                return;
            }
        }
    });
}

void CDialog::MoveFocus(int index) {
    if (index == m_focus) return;
    int old = m_focus;
    // m_focus changes before the kill-focus notification, so that handler already sees the new
    // focus. Index -1 leaves no control focused.
    m_focus = index;
    if (old >= 0) Dispatch(Notify::kKillFocus, m_controls[old].id);
}

void CDialog::FocusMoved(int index) {
    // -1 means no focus; any other index outside the controls is ignored.
    if (index < -1 || index >= ControlCount()) return;
    Guarded([&] { MoveFocus(index); });
}

void CDialog::Dispatch(Notify code, int id) {
    // Bindings are searched newest first and only the first match runs, so a later Bind for the
    // same code and id shadows an earlier one. An unbound click on IDOK or IDCANCEL falls back to
    // OnOK or OnCancel.
    for (auto b = m_bindings.rbegin(); b != m_bindings.rend(); ++b) {
        if (b->code == code && id >= b->firstId && id <= b->lastId) {
            b->handler(id);
            return;
        }
    }
    if (code != Notify::kClicked) return;
    if (id == IDOK) OnOK();
    if (id == IDCANCEL) OnCancel();
}

const char* CDialog::Refusal(const Action& action) const {
    if (action.kind == Action::kOk || action.kind == Action::kCancel ||
        action.kind == Action::kDump)
        return nullptr;
    const ControlState* c = Find(action.id);
    if (!c) return "no such control";
    // Leaving needs only an existing control, so a hidden or disabled control can still lose the
    // focus.
    if (action.kind == Action::kLeave) return nullptr;
    if (!c->visible) return "hidden";
    if (!c->enabled) return "disabled";
    switch (action.kind) {
        case Action::kClick:
        case Action::kDoubleClick:
            return c->TakesFocus() ? nullptr : "not a button";
        case Action::kText:
            if (!Typable(*c)) return "not an edit";
            return (c->flags & ui::style::kReadOnly) ? "read-only" : nullptr;
        case Action::kSelect:
            if (c->kind != ControlKind::kCombo) return "not a combo box";
            return action.item >= 0 && action.item < static_cast<int>(c->items.size())
                       ? nullptr
                       : "no such entry";
        default:
            return nullptr;
    }
}

void CDialog::Perform(const Action& action) {
    if (m_ended) return;
    const bool kept = ui::TranscriptKept();
    std::string words = kept ? Describe(action) : std::string();
    if (const char* reason = Refusal(action)) {
        if (kept) Transcribe("refused " + words + " (" + reason + ")");
        return;
    }
    // The note is added only to an accepted action; a refused one is written without it.
    if (action.note) words += std::string(" (") + action.note + ")";
    if (kept) Transcribe(words);
    Guarded([&] { Carry(action); });
}

void CDialog::UncheckGroupOf(int index) {
    int first = index;
    while (first > 0 && !(m_controls[first].flags & ui::style::kGroup)) --first;
    for (int i = first; i < ControlCount(); ++i) {
        if (i > first && (m_controls[i].flags & ui::style::kGroup)) break;
        ControlState& c = m_controls[i];
        if (i != index && c.kind == ControlKind::kRadio && c.checked) {
            c.checked = 0;
            Changed(&c);
        }
    }
}

void CDialog::Carry(const Action& action) {
    int index = IndexOf(action.id);
    switch (action.kind) {
        case Action::kClick: {
            MoveFocus(index);
            // MoveFocus may run a kill-focus handler that ends the dialog, and then the action
            // goes no further.
            if (m_ended) return;
            ControlState& c = m_controls[index];
            if (c.kind == ControlKind::kRadio && (c.flags & ui::style::kAutoRadio)) {
                UncheckGroupOf(index);
                c.checked = 1;
                Changed(&c);
            } else if (c.kind == ControlKind::kCheck) {
                // The box is toggled before the click handler runs, so the handler reads the new
                // state.
                c.checked = c.checked ? 0 : 1;
                Changed(&c);
            }
            Dispatch(Notify::kClicked, action.id);
            break;
        }
        case Action::kDoubleClick:
            MoveFocus(index);
            if (m_ended) return;
            Dispatch(Notify::kDoubleClicked, action.id);
            break;
        case Action::kText:
            MoveFocus(index);
            if (m_ended) return;
            m_controls[index].text = action.text;
            Changed(&m_controls[index]);
            Dispatch(Notify::kChange, action.id);
            break;
        case Action::kLeave:
            // Leaving does not move the focus elsewhere; it clears the focus only if it was on
            // this control.
            if (m_focus == index) m_focus = -1;
            Dispatch(Notify::kKillFocus, action.id);
            break;
        case Action::kSelect: {
            MoveFocus(index);
            if (m_ended) return;
            ControlState& c = m_controls[index];
            c.selection = action.item;
            // The typing field shows the chosen entry: item 1 of the entries a and b sets the text
            // to b.
            c.text = c.items[action.item];
            Changed(&c);
            Dispatch(Notify::kSelChange, action.id);
            break;
        }
        case Action::kOk:
            // Ok and Cancel go through Dispatch as clicks on IDOK and IDCANCEL, so bindings on
            // those ids take precedence over OnOK and OnCancel.
            Dispatch(Notify::kClicked, IDOK);
            break;
        case Action::kCancel:
            Dispatch(Notify::kClicked, IDCANCEL);
            break;
        case Action::kDump:
            Dump();
            break;
    }
}

void CDialog::Dump() const {
    if (!ui::TranscriptKept()) return;
    for (const ControlState& c : m_controls) {
        std::string line =
            Prefix() + "control " + std::to_string(c.id) + " " + KindName(c.kind) +
            " text=" + ui::Quote(c.text.str()) + " enabled=" + (c.enabled ? "1" : "0") +
            " checked=" + std::to_string(c.checked) + " visible=" + (c.visible ? "1" : "0");
        // A combo's line adds the selected index and the number of entries, not the entries
        // themselves.
        if (c.kind == ControlKind::kCombo)
            line += " selection=" + std::to_string(c.selection) +
                    " items=" + std::to_string(c.items.size());
        ui::WriteTranscript(line);
    }
}
