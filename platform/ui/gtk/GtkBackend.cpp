// The GTK 3 back end: message boxes as GTK message dialogs, beeps through the
// display, dialogs as GtkDialogView windows. The parent window handle that
// the host passes is its GtkWindow* (or null); anything that is not a
// GtkWindow is taken as no owner.
#include <gtk/gtk.h>

#include <string>

#include "platform/ui/Backend.h"
#include "platform/ui/MessageStyle.h"
#include "platform/ui/gtk/GtkDialogView.h"

namespace ui::gtk {

namespace {

GtkWindow* Owner(HWND handle) {
    auto* object = reinterpret_cast<GtkWidget*>(handle);
    return object && GTK_IS_WINDOW(object) ? GTK_WINDOW(object) : nullptr;
}

GtkMessageType TypeOf(unsigned style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND:
            return GTK_MESSAGE_ERROR;
        case MB_ICONQUESTION:
            return GTK_MESSAGE_QUESTION;
        case MB_ICONEXCLAMATION:
            return GTK_MESSAGE_WARNING;
        case MB_ICONASTERISK:
            return GTK_MESSAGE_INFO;
        default:
            return GTK_MESSAGE_OTHER;
    }
}

// The icon of the style ("dialog-question", ...), or null for none.
const char* IconOf(unsigned style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND:
            return "dialog-error";
        case MB_ICONQUESTION:
            return "dialog-question";
        case MB_ICONEXCLAMATION:
            return "dialog-warning";
        case MB_ICONASTERISK:
            return "dialog-information";
        default:
            return nullptr;
    }
}

// Shows the style's icon before the text (GTK 3 message dialogs show none of
// their own); the symbolic icon serves where the theme has no full-colour one.
void AddIcon(GtkWidget* box, unsigned style) {
    const char* name = IconOf(style);
    if (!name) return;
    std::string symbolic = std::string(name) + "-symbolic";
    const char* names[] = {name, symbolic.c_str()};
    GIcon* icon = g_themed_icon_new_from_names(const_cast<char**>(names), 2);
    GtkWidget* image = gtk_image_new_from_gicon(icon, GTK_ICON_SIZE_DIALOG);
    g_object_unref(icon);
    gtk_widget_set_valign(image, GTK_ALIGN_START);
    GtkWidget* row =
        gtk_widget_get_parent(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box)));
    if (!GTK_IS_BOX(row)) {
        g_object_ref_sink(image);
        g_object_unref(image);
        return;
    }
    gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(row), image, 0);
    gtk_widget_show(image);
}

const char* LabelOf(int button) {
    switch (button) {
        case IDOK:
            return "_OK";
        case IDCANCEL:
            return "_Cancel";
        case IDABORT:
            return "_Abort";
        case IDRETRY:
            return "_Retry";
        case IDIGNORE:
            return "_Ignore";
        case IDYES:
            return "_Yes";
        case IDNO:
            return "_No";
        default:
            return "?";
    }
}

class GtkBackend final : public Backend {
  public:
    int MessageBox(HWND parent, const char* text, const char* caption, unsigned style) override {
        GtkWidget* box = gtk_message_dialog_new(Owner(parent), GTK_DIALOG_MODAL, TypeOf(style),
                                                GTK_BUTTONS_NONE, "%s", text);
        gtk_window_set_title(GTK_WINDOW(box), caption);
        AddIcon(box, style);
        if (!Owner(parent)) gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
        std::vector<int> buttons = ButtonsOf(style);
        for (int button : buttons) gtk_dialog_add_button(GTK_DIALOG(box), LabelOf(button), button);
        gtk_dialog_set_default_response(GTK_DIALOG(box), DefaultAnswer(style));
        int response = gtk_dialog_run(GTK_DIALOG(box));
        gtk_widget_destroy(box);
        for (int button : buttons)
            if (response == button) return button;
        return NegativeAnswer(style);  // closed without choosing
    }

    void Beep(unsigned) override {
        if (GdkDisplay* display = gdk_display_get_default()) gdk_display_beep(display);
    }

    bool RunDialog(DialogModel& dialog) override {
        GtkDialogView view(dialog, Owner(dialog.Parent()));
        dialog.Begin(&view);
        if (!dialog.Ended()) view.Run();
        dialog.Finish();
        return true;
    }
};

}  // namespace

}  // namespace ui::gtk

extern "C" __attribute__((visibility("default"))) ui::Backend* tarvel_ui_gtk_backend(int abi) {
    static ui::Backend* backend = nullptr;
    static bool tried = false;
    if (abi != ui::kBackendAbi) return nullptr;
    if (backend) return backend;
    // A host that is a GTK program has opened its display already; otherwise
    // open one (again at a later call when none could be opened), leaving the
    // process's locale as the host set it.
    if (!gdk_display_get_default()) {
        if (!tried) gtk_disable_setlocale();
        tried = true;
        if (!gtk_init_check(nullptr, nullptr)) return nullptr;
    }
    backend = new ui::gtk::GtkBackend();
    return backend;
}
