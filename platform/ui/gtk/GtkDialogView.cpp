/*
 * Draws a DialogModel as a GTK window of fixed-position widgets and turns the person's GTK events
 * into model actions. The constructor builds one Item per control. Apply copies a control's model
 * state into its widgets; while it runs, m_applying makes the signal handlers ignore the signals
 * GTK emits for those programmatic changes. Each handler sends an Action through Act, which
 * performs it on the model and then re-applies that control so the widget shows what the handlers
 * left. Run shows the window and runs a nested main loop that End quits; after End, or once the
 * model has ended, every event is ignored.
 */
#include "platform/ui/gtk/GtkDialogView.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ui::gtk {

namespace {

// Tightens the theme's padding so that controls keep the sizes of their
// templates, for every dialog window (class tarvel-dialog) on the screen.
void InstallStyle(GtkWidget* window) {
    // The CSS is installed once per process, on the screen of the first dialog window.
    static bool installed = false;
    if (installed) return;
    installed = true;
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css,
                                    ".tarvel-dialog button { padding: 0px 4px; min-height: 0px;"
                                    " min-width: 0px; }\n"
                                    ".tarvel-dialog entry { padding-top: 0px; padding-bottom: 0px;"
                                    " min-height: 0px; }\n"
                                    ".tarvel-dialog combobox button { padding-top: 0px;"
                                    " padding-bottom: 0px; }\n"
                                    ".tarvel-dialog radiobutton, .tarvel-dialog checkbutton"
                                    " { padding: 0px; min-height: 0px; }\n"
                                    ".tarvel-dialog frame > border { border-radius: 3px; }\n",
                                    -1, nullptr);
    // Added for the screen rather than one window, so it reaches every window of class
    // tarvel-dialog, present or later.
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window),
                                              GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen keeps its own reference to the provider.
    g_object_unref(css);
}

// The template's font (its point size, in the sans-serif face) for one window.
void SetFont(GtkWidget* window, int points) {
    GtkCssProvider* css = gtk_css_provider_new();
    // A size of zero or less falls back to 8 points, the same fallback DialogUnits uses.
    std::string rule =
        "* { font-family: Sans; font-size: " + std::to_string(points > 0 ? points : 8) + "pt; }";
    gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
    // Unlike InstallStyle, this applies to this window only, so each dialog can have its
    // template's size.
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

bool IsToggle(ControlKind kind) {
    return kind == ControlKind::kRadio || kind == ControlKind::kCheck;
}

bool IsButton(ControlKind kind) {
    return kind == ControlKind::kButton || kind == ControlKind::kDefButton || IsToggle(kind);
}

bool HasTyping(const ControlState& c) {
    // A combo box has a typing field unless its style is a drop-down list.
    return c.kind == ControlKind::kCombo && !(c.flags & style::kDropDownList);
}

// Right alignment wins when both right and centre are set.
float XAlign(unsigned flags) {
    if (flags & style::kRight) return 1.0f;
    if (flags & style::kCenter) return 0.5f;
    return 0.0f;
}

// The height of a combo box's closed field: its template height also covers the open list.
constexpr int kComboFieldUnits = 13;

}  // namespace

GtkDialogView::GtkDialogView(DialogModel& model, GtkWindow* parent)
    : m_model(model), m_parent(parent) {
    const DialogTemplate& t = model.Template();
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Sunk so the view owns a reference; the destructor both destroys and unrefs it.
    g_object_ref_sink(m_window);
    gtk_style_context_add_class(gtk_widget_get_style_context(m_window), "tarvel-dialog");
    InstallStyle(m_window);
    SetFont(m_window, t.fontPoints);
    gtk_window_set_title(GTK_WINDOW(m_window), t.caption);
    gtk_window_set_modal(GTK_WINDOW(m_window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(m_window), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(m_window), GDK_WINDOW_TYPE_HINT_DIALOG);
    if (m_parent) gtk_window_set_transient_for(GTK_WINDOW(m_window), m_parent);
    // OnDelete always returns TRUE, so closing from the window manager never destroys the window;
    // it becomes a Cancel for the model to handle.
    g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKey), this);

    m_units = std::make_unique<DialogUnits>(m_window, t.fontPoints);
    m_fixed = gtk_fixed_new();
    // The template size in dialog units becomes the pixel size of the fixed container.
    gtk_widget_set_size_request(m_fixed, m_units->X(t.cx), m_units->Y(t.cy));
    gtk_container_add(GTK_CONTAINER(m_window), m_fixed);
    // Built in index order, so m_items[i] always belongs to control i; Apply and Focus index by
    // that.
    for (int i = 0; i < model.ControlCount(); ++i) Build(i);
}

GtkDialogView::~GtkDialogView() {
    // Set first so signals emitted while widgets are torn down are ignored by the handlers.
    m_ended = true;
    for (const std::unique_ptr<Item>& item : m_items) {
        // Radio partners were never put in the window, so destroying it would not reach them; they
        // are destroyed and unreferenced one by one.
        if (!item->partner) continue;
        gtk_widget_destroy(item->partner);
        g_object_unref(item->partner);
    }
    if (m_window) {
        gtk_widget_destroy(m_window);
        g_object_unref(m_window);
    }
}

bool GtkDialogView::Ignoring() const { return m_applying > 0 || m_ended || m_model.Ended(); }

void GtkDialogView::Build(int index) {
    const ControlState& c = m_model.ControlAt(index);
    auto item = std::make_unique<Item>();
    item->view = this;
    item->index = index;
    // The Item lives on the heap, so this pointer stays valid after the unique_ptr moves into
    // m_items; the signal handlers receive it.
    Item* it = item.get();
    GtkWidget* w = nullptr;
    switch (c.kind) {
        case ControlKind::kButton:
        case ControlKind::kDefButton:
            w = gtk_button_new_with_label(c.text);
            break;
        case ControlKind::kRadio:
            // A radio button alone in its group is always on; the partner
            // takes the "on" whenever the dialog has the button off.
            w = gtk_radio_button_new_with_label(nullptr, c.text);
            // The partner is never shown; it only exists so the visible button can be turned off.
            it->partner = gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(w));
            g_object_ref_sink(it->partner);
            break;
        case ControlKind::kCheck:
            w = gtk_check_button_new_with_label(c.text);
            break;
        case ControlKind::kEdit:
            w = gtk_entry_new();
            // One character of natural width keeps the entry from growing past its template's size
            // request.
            gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
            gtk_entry_set_alignment(GTK_ENTRY(w), XAlign(c.flags));
            // Enter in the field presses the default button.
            gtk_entry_set_activates_default(GTK_ENTRY(w), TRUE);
            gtk_editable_set_editable(GTK_EDITABLE(w), !(c.flags & style::kReadOnly));
            break;
        case ControlKind::kStatic: {
            GtkWidget* label = gtk_label_new(c.text);
            gtk_label_set_xalign(GTK_LABEL(label), XAlign(c.flags));
            gtk_label_set_yalign(GTK_LABEL(label), (c.flags & style::kMultiline) ? 0.0f : 0.5f);
            if (c.flags & style::kMultiline) gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
            // inner is the label even when a sunken frame is the placed widget; Apply sets text on
            // inner.
            it->inner = label;
            if (c.flags & style::kSunken) {
                w = gtk_frame_new(nullptr);
                gtk_frame_set_shadow_type(GTK_FRAME(w), GTK_SHADOW_IN);
                gtk_container_add(GTK_CONTAINER(w), label);
                gtk_widget_show(label);
            } else {
                w = label;
            }
            break;
        }
        case ControlKind::kCombo:
            w = HasTyping(c) ? gtk_combo_box_text_new_with_entry() : gtk_combo_box_text_new();
            if (HasTyping(c)) {
                // For a typing combo, inner is its entry child, which carries text, focus and the
                // Enter key.
                it->inner = gtk_bin_get_child(GTK_BIN(w));
                gtk_entry_set_width_chars(GTK_ENTRY(it->inner), 1);
                gtk_entry_set_activates_default(GTK_ENTRY(it->inner), TRUE);
            }
            break;
        case ControlKind::kGroupBox:
            w = gtk_frame_new(c.text.IsEmpty() ? nullptr : c.text.c_str());
            break;
    }
    it->widget = w;
    // For every other kind, the placed widget is also the one that takes text and focus.
    if (!it->inner) it->inner = w;
    // The widget name carries the control id: id 1001 becomes "control-1001", and IDC_STATIC
    // becomes "control--1".
    std::string name = "control-" + std::to_string(c.id);
    gtk_widget_set_name(w, name.c_str());

    // A combo's template height also covers its open list, so only up to 13 units are used: a
    // template height of 80 gives 13.
    int height = c.kind == ControlKind::kCombo ? std::min(c.cy, kComboFieldUnits) : c.cy;
    gtk_widget_set_size_request(w, m_units->X(c.cx), m_units->Y(height));
    gtk_fixed_put(GTK_FIXED(m_fixed), w, m_units->X(c.x), m_units->Y(c.y));

    // Toggle buttons also emit "clicked" when their state is set programmatically, hence the
    // m_applying guard in the handler.
    if (IsButton(c.kind)) g_signal_connect(w, "clicked", G_CALLBACK(OnClicked), it);
    // Watches the entry itself, for an edit and for a typing combo alike.
    if (c.kind == ControlKind::kEdit || HasTyping(c)) {
        g_signal_connect(it->inner, "changed", G_CALLBACK(OnEntryChanged), it);
    }
    // A typing combo gets both this and the entry handler; OnEntryChanged filters out the entry's
    // echo of a list choice.
    if (c.kind == ControlKind::kCombo)
        g_signal_connect(w, "changed", G_CALLBACK(OnComboChanged), it);
    // Watched on inner, so focus entering a combo's typing field is reported for the combo.
    if (c.TakesFocus()) g_signal_connect(it->inner, "focus-in-event", G_CALLBACK(OnFocusIn), it);
    if (c.kind == ControlKind::kDefButton) {
        gtk_widget_set_can_default(w, TRUE);
        // Each default button grabs the default in turn, so the last one built keeps it.
        gtk_widget_grab_default(w);
    }

    m_items.push_back(std::move(item));
    // Applied only after the push, because Apply ignores indices not yet in m_items.
    Apply(index);
}

void GtkDialogView::Apply(int index) {
    // An index with no Item yet, such as one the model added before Added, is skipped.
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    const ControlState& c = m_model.ControlAt(index);
    Item& it = *m_items[index];
    // A counter rather than a flag, so a nested Apply or Focus does not end the guard early; GTK
    // emits signals synchronously inside the calls below.
    ++m_applying;
    gtk_widget_set_sensitive(it.widget, c.enabled);
    switch (c.kind) {
        case ControlKind::kButton:
        case ControlKind::kDefButton:
        case ControlKind::kRadio:
        case ControlKind::kCheck: {
            const char* shown = gtk_button_get_label(GTK_BUTTON(it.widget));
            // Compared first, so an unchanged label is not set again.
            if (!shown || c.text != shown) gtk_button_set_label(GTK_BUTTON(it.widget), c.text);
            // An unchecked radio is turned off by switching on its hidden partner in the same
            // group; a checked one, or any check box, is set directly.
            if (it.partner && !c.checked)
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(it.partner), TRUE);
            else if (IsToggle(c.kind))
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(it.widget), c.checked != 0);
            break;
        }
        case ControlKind::kEdit:
            // Compared first, so text equal to what is shown does not replace the field's contents
            // under the person's typing.
            if (c.text != gtk_entry_get_text(GTK_ENTRY(it.widget)))
                gtk_entry_set_text(GTK_ENTRY(it.widget), c.text);
            break;
        case ControlKind::kStatic:
            if (c.text != gtk_label_get_text(GTK_LABEL(it.inner)))
                gtk_label_set_text(GTK_LABEL(it.inner), c.text);
            break;
        case ControlKind::kGroupBox:
            gtk_frame_set_label(GTK_FRAME(it.widget), c.text.IsEmpty() ? nullptr : c.text.c_str());
            break;
        case ControlKind::kCombo: {
            GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(it.widget);
            // The list is rebuilt only when the entries differ. Removing all entries clears the
            // active item, and the next step sets it again.
            if (it.shownItems != c.items) {
                gtk_combo_box_text_remove_all(combo);
                for (const CString& entry : c.items) gtk_combo_box_text_append_text(combo, entry);
                it.shownItems = c.items;
            }
            // A selection of -1 leaves no entry active.
            if (gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) != c.selection)
                gtk_combo_box_set_active(GTK_COMBO_BOX(combo), c.selection);
            if (HasTyping(c) && c.text != gtk_entry_get_text(GTK_ENTRY(it.inner)))
                gtk_entry_set_text(GTK_ENTRY(it.inner), c.text);
            break;
        }
    }
    // Visibility is set last, after the contents are in place.
    gtk_widget_set_visible(it.widget, c.visible);
    --m_applying;
}

// Builds every missing item up to index, in order, keeping m_items aligned with the model's
// controls.
void GtkDialogView::Added(int index) {
    while (static_cast<int>(m_items.size()) <= index) Build(static_cast<int>(m_items.size()));
}

void GtkDialogView::Focus(int index) {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    ++m_applying;
    // Under m_applying, so OnFocusIn does not report back to the model a move the model itself
    // asked for.
    gtk_widget_grab_focus(m_items[index]->inner);
    --m_applying;
}

void GtkDialogView::Center() {
    GtkWindow* window = GTK_WINDOW(m_window);
    // Before Run the window has no real size, so centring is noted and done by Run through GTK's
    // window position.
    if (!m_shown) {
        m_center = true;
        return;
    }
    int width = 0, height = 0, x = 0, y = 0;
    gtk_window_get_size(window, &width, &height);
    // A visible parent gets the dialog centred over it; otherwise the primary monitor's work area
    // is used.
    if (m_parent && gtk_widget_get_visible(GTK_WIDGET(m_parent))) {
        int px = 0, py = 0, pw = 0, ph = 0;
        gtk_window_get_position(m_parent, &px, &py);
        gtk_window_get_size(m_parent, &pw, &ph);
        // For example, a parent at x 100 and 800 pixels wide, with a dialog 300 wide, gives x =
        // 100 + 250 = 350.
        x = px + (pw - width) / 2;
        y = py + (ph - height) / 2;
    } else {
        GdkRectangle area{0, 0, 0, 0};
        GdkDisplay* display = gtk_widget_get_display(m_window);
        if (GdkMonitor* monitor = gdk_display_get_primary_monitor(display))
            gdk_monitor_get_workarea(monitor, &area);
        x = area.x + (area.width - width) / 2;
        // Without a primary monitor the area stays empty, the result is negative, and the clamp
        // below moves the window to 0.
        y = area.y + (area.height - height) / 2;
    }
    // Negative positions are clamped, so the title bar stays on screen.
    gtk_window_move(window, std::max(x, 0), std::max(y, 0));
}

void GtkDialogView::Run() {
    if (m_center)
        gtk_window_set_position(GTK_WINDOW(m_window),
                                m_parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_widget_show(m_fixed);
    gtk_widget_show(m_window);
    m_shown = true;
    gtk_window_present(GTK_WINDOW(m_window));
    // If End came while the window was being shown, no loop is started, since nothing would quit
    // it.
    if (m_ended) return;
    // A nested loop on the default context keeps GTK's events flowing until End quits it.
    m_loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(m_loop);
    g_main_loop_unref(m_loop);
    m_loop = nullptr;
}

void GtkDialogView::End() {
    // Set even when no loop runs yet, so Run will not start one.
    m_ended = true;
    if (m_loop) g_main_loop_quit(m_loop);
}

void GtkDialogView::Act(const Item& item, Action action) {
    // The action is stamped with the id of the item's control.
    action.id = m_model.ControlAt(item.index).id;
    int index = item.index;
    m_model.Perform(action);
    // Skipped once End has been called, for example when the action ended the dialog.
    if (!m_ended) Apply(index);
}

// Reached for push buttons, radios and check boxes alike.
void GtkDialogView::OnClicked(GtkButton*, Item* item) {
    if (item->view->Ignoring()) return;
    Action action;
    action.kind = Action::kClick;
    item->view->Act(*item, action);
}

void GtkDialogView::OnEntryChanged(GtkEditable* editable, Item* item) {
    GtkDialogView* view = item->view;
    if (view->Ignoring()) return;
    // editable is the entry itself, or for a typing combo its child entry.
    const char* text = gtk_entry_get_text(GTK_ENTRY(editable));
    const ControlState& c = view->m_model.ControlAt(item->index);
    if (c.kind == ControlKind::kCombo) {
        // The field's echo of a list choice is part of that choice, not typing.
        int active = gtk_combo_box_get_active(GTK_COMBO_BOX(item->widget));
        // Choosing "Arial" from the list puts "Arial" in the field and emits changed;
        // OnComboChanged already reports that as a select, so it is not sent again as text.
        if (active >= 0 && active < static_cast<int>(c.items.size()) && c.items[active] == text)
            return;
    }
    Action action;
    action.kind = Action::kText;
    action.text = text;
    view->Act(*item, action);
}

void GtkDialogView::OnComboChanged(GtkComboBox* combo, Item* item) {
    if (item->view->Ignoring()) return;
    int active = gtk_combo_box_get_active(combo);
    // -1 means no list entry is active, for example while typing in the field; it is not reported
    // as a choice.
    if (active < 0) return;
    Action action;
    action.kind = Action::kSelect;
    action.item = active;
    item->view->Act(*item, action);
}

gboolean GtkDialogView::OnFocusIn(GtkWidget*, GdkEvent*, Item* item) {
    if (!item->view->Ignoring()) item->view->m_model.FocusMoved(item->index);
    // FALSE lets GTK go on handling the focus change as usual.
    return FALSE;
}

gboolean GtkDialogView::OnDelete(GtkWidget*, GdkEvent*, GtkDialogView* view) {
    if (!view->Ignoring()) {
        Action action;
        action.kind = Action::kCancel;
        view->m_model.Perform(action);
    }
    // TRUE keeps GTK from destroying the window; whether the dialog closes is up to the model's
    // Cancel handling.
    return TRUE;
}

gboolean GtkDialogView::OnKey(GtkWidget*, GdkEventKey* event, GtkDialogView* view) {
    // Keys other than Escape, and keys that arrive while ignoring, go on to GTK.
    if (event->keyval != GDK_KEY_Escape || view->Ignoring()) return FALSE;
    Action action;
    action.kind = Action::kCancel;
    view->m_model.Perform(action);
    // Escape is consumed, so it does nothing further in GTK.
    return TRUE;
}

}  // namespace ui::gtk
