// One running dialog as a GTK window: a modal, fixed-size window whose
// controls are placed from the template's dialog units (DialogUnits.h) on a
// GtkFixed, drawn in the template's point size of the sans-serif font.
//
// Controls map to widgets: buttons to GtkButton (the default button is the
// window's default), radio buttons and check boxes to GtkRadioButton (each in
// a group of its own with a partner that is never shown and is on while the
// button is off: the dialog decides what is checked) and GtkCheckButton,
// edits to GtkEntry, statics to GtkLabel, combo boxes to GtkComboBoxText (with
// an entry unless drop-down-list), group boxes to GtkFrame. Each widget is
// named "control-ID" after its control id.
//
// What the person does becomes the model's actions: a button's "clicked" a
// click (a double click is two), typing a text, choosing a list entry a
// select, Escape or closing the window a cancel. The focus moving to another
// control is reported to the model, which runs the kill-focus handler of the
// control that had it, as a click in a script does; the window losing the
// focus as a whole changes nothing. After each action the widget is set back
// to the model's state, and changes that the view itself applies are never
// reported back.
#ifndef TARVEL_PLATFORM_UI_GTK_GTKDIALOGVIEW_H
#define TARVEL_PLATFORM_UI_GTK_GTKDIALOGVIEW_H

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/gtk/DialogUnits.h"

namespace ui::gtk {

class GtkDialogView final : public DialogView {
  public:
    // Builds the window and the widgets of the model's controls, owned by parent (may be null).
    GtkDialogView(DialogModel& model, GtkWindow* parent);
    ~GtkDialogView();
    GtkDialogView(const GtkDialogView&) = delete;
    GtkDialogView& operator=(const GtkDialogView&) = delete;

    // Shows the window and runs a nested main loop until End.
    void Run();

    HWND Handle() override { return reinterpret_cast<HWND>(m_window); }
    void Refresh(int index) override { Apply(index); }
    void Added(int index) override;
    void Focus(int index) override;
    void Center() override;
    void End() override;

    // One control's widgets, handed to the signal callbacks.
    struct Item {
        GtkDialogView* view;
        int index;
        GtkWidget* widget;             // placed on the GtkFixed
        GtkWidget* inner;              // the widget that holds the text and takes the focus
        GtkWidget* partner = nullptr;  // radio buttons: the hidden other of the group
        std::vector<CString> shownItems;
    };

  private:
    void Build(int index);
    void Apply(int index);
    void Act(const Item& item, Action action);
    static void OnClicked(GtkButton*, Item* item);
    static void OnEntryChanged(GtkEditable*, Item* item);
    static void OnComboChanged(GtkComboBox*, Item* item);
    static gboolean OnFocusIn(GtkWidget*, GdkEvent*, Item* item);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, GtkDialogView* view);
    static gboolean OnKey(GtkWidget*, GdkEventKey* event, GtkDialogView* view);
    bool Ignoring() const;

    DialogModel& m_model;
    GtkWindow* m_parent;
    GtkWidget* m_window = nullptr;
    GtkWidget* m_fixed = nullptr;
    std::unique_ptr<DialogUnits> m_units;
    std::vector<std::unique_ptr<Item>> m_items;
    GMainLoop* m_loop = nullptr;
    bool m_shown = false;
    bool m_ended = false;
    bool m_center = false;
    int m_applying = 0;
};

}  // namespace ui::gtk

#endif
