// Test helpers for the GTK user interface for real: a private Xvfb display,
// finding the library's windows and widgets, real pointer and key events
// (XTest), screenshots of windows once they are drawn, and a driver that
// works a modal dialog from inside its own main loop, one step per tick.
//
// Only for test programs built with TARVEL_GTK_TEST (platform/ui/gtk wires
// them to GTK, XTest and the module); include it in one source per program.
#ifndef TARVEL_TESTS_UI_GTKTESTSUPPORT_H
#define TARVEL_TESTS_UI_GTKTESTSUPPORT_H

#if TARVEL_GTK_TEST

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/ScriptedUi.h"

extern char** environ;

// GTK, GLib and the font libraries keep caches for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\n"
           "leak:libgio-2.0\nleak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libX11\n"
           "leak:libatk\nleak:libgdk_pixbuf\nleak:libharfbuzz\nleak:libfreetype\n";
}

namespace tarvel_test {

// A private X server for the test; stopped when the object goes.
class Xvfb {
  public:
    Xvfb() {
        std::string path = Find("Xvfb");
        if (path.empty()) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {path.c_str(), "-displayfd", fd.c_str(), "-screen",  "0",
                              "800x600x24", "-nolisten",  "tcp",      "-noreset", nullptr};
        if (posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, const_cast<char**>(argv),
                        environ) != 0)
            m_pid = 0;
        close(fds[1]);
        std::string number;
        char c;
        while (m_pid && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) m_display = ":" + number;
    }
    ~Xvfb() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    const std::string& display() const { return m_display; }

  private:
    static std::string Find(const char* program) {
        const char* env = std::getenv("PATH");
        std::string paths = env ? env : "/usr/bin:/bin";
        for (size_t start = 0; start <= paths.size();) {
            size_t end = paths.find(':', start);
            if (end == std::string::npos) end = paths.size();
            std::string candidate = paths.substr(start, end - start) + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
        return "";
    }

    pid_t m_pid = 0;
    std::string m_display;
};

// One X server for the whole program: GTK opens its display once.
inline const Xvfb& Server() {
    static Xvfb server;
    return server;
}

// The widget named name ("control-232") inside widget, or null.
inline GtkWidget* FindNamed(GtkWidget* widget, const std::string& name) {
    if (!widget) return nullptr;
    if (name == gtk_widget_get_name(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c && !found; c = c->next)
        found = FindNamed(GTK_WIDGET(c->data), name);
    g_list_free(children);
    return found;
}

// The control with id inside a dialog window (its widget "control-ID").
inline GtkWidget* Control(GtkWidget* window, int id) {
    return FindNamed(window, "control-" + std::to_string(id));
}

// The first button whose label is label, inside widget.
inline GtkWidget* FindButton(GtkWidget* widget, const char* label) {
    if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) &&
        std::string(gtk_button_get_label(GTK_BUTTON(widget))) == label)
        return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c && !found; c = c->next)
        found = FindButton(GTK_WIDGET(c->data), label);
    g_list_free(children);
    return found;
}

// The mapped top-level window titled title, or null.
inline GtkWidget* FindWindow(const char* title) {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !found; w = w->next) {
        const char* t = gtk_window_get_title(GTK_WINDOW(w->data));
        if (t && std::string(t) == title && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            found = GTK_WIDGET(w->data);
    }
    g_list_free(windows);
    return found;
}

// The text an entry (or a combo box's typing field, or a label) shows.
inline std::string ShownText(GtkWidget* widget) {
    if (!widget) return "(no widget)";
    if (GTK_IS_COMBO_BOX(widget) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(widget)))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    if (GTK_IS_FRAME(widget) && gtk_bin_get_child(GTK_BIN(widget)))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    if (GTK_IS_ENTRY(widget)) return gtk_entry_get_text(GTK_ENTRY(widget));
    if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
    return "(no text)";
}

inline Display* XDisplayOf(GtkWidget* widget) {
    return GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(widget));
}

// A press and release of the first pointer button over the widget's centre.
inline void ClickOn(GtkWidget* window, GtkWidget* widget) {
    if (!widget) return;
    int x = 0, y = 0, ox = 0, oy = 0;
    gtk_widget_translate_coordinates(widget, window, gtk_widget_get_allocated_width(widget) / 2,
                                     gtk_widget_get_allocated_height(widget) / 2, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(window), &ox, &oy);
    Display* dpy = XDisplayOf(window);
    XTestFakeMotionEvent(dpy, -1, ox + x, oy + y, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XSync(dpy, False);
}

// Presses and releases the keys named by X keysym names ("1", "period",
// "Tab"), each with the modifier keysym named by modifier held ("" none).
inline void PressKeys(GtkWidget* window, const std::vector<std::string>& keys,
                      const std::string& modifier = "") {
    Display* dpy = XDisplayOf(window);
    KeyCode held = modifier.empty() ? 0 : XKeysymToKeycode(dpy, XStringToKeysym(modifier.c_str()));
    for (const std::string& key : keys) {
        KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(key.c_str()));
        if (held) XTestFakeKeyEvent(dpy, held, True, 0);
        XTestFakeKeyEvent(dpy, code, True, 0);
        XTestFakeKeyEvent(dpy, code, False, 0);
        if (held) XTestFakeKeyEvent(dpy, held, False, 0);
    }
    XSync(dpy, False);
}

// Replaces the text of the focused entry by typing text (digits, letters,
// '.'): Control+A selects what is there, the keys replace it.
inline void TypeText(GtkWidget* window, const std::string& text) {
    PressKeys(window, {"a"}, "Control_L");
    std::vector<std::string> keys;
    for (char c : text) keys.push_back(c == '.' ? "period" : std::string(1, c));
    PressKeys(window, keys);
}

namespace gtk_test_detail {
inline const char* const kDrawnKey = "tarvel-test-drawn";
}

// Asks for window to be drawn again; Drawn(window) is false until it was.
inline void AskRedraw(GtkWidget* window) {
    auto* drawn =
        static_cast<int*>(g_object_get_data(G_OBJECT(window), gtk_test_detail::kDrawnKey));
    if (!drawn) {
        drawn = g_new0(int, 1);
        g_object_set_data_full(G_OBJECT(window), gtk_test_detail::kDrawnKey, drawn, g_free);
        g_signal_connect_after(window, "draw",
                               G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
                                   *static_cast<int*>(flag) = 1;
                                   return FALSE;
                               }),
                               drawn);
    }
    *drawn = 0;
    gtk_widget_queue_draw(window);
}

// True once window has been drawn since the last AskRedraw (the first call
// for a window asks for one). A window that is mapped may not be painted
// yet: its pixels are black until its first draw has reached the server.
inline bool Drawn(GtkWidget* window) {
    auto* drawn =
        static_cast<int*>(g_object_get_data(G_OBJECT(window), gtk_test_detail::kDrawnKey));
    if (!drawn) {
        AskRedraw(window);
        return false;
    }
    return *drawn != 0;
}

// Turns the theme's transitions off (a radio button fading in), so that a
// screenshot shows each widget in its final state.
inline void StillPictures(GtkWidget* window) {
    g_object_set(gtk_widget_get_settings(window), "gtk-enable-animations", FALSE, nullptr);
}

// Saves the window as a PNG file, the pointer moved out of the way first.
// Call it once Drawn(window) is true.
inline bool SaveScreenshot(GtkWidget* window, const std::string& path) {
    Display* dpy = XDisplayOf(window);
    XTestFakeMotionEvent(dpy, -1, 0, 0, 0);
    XSync(dpy, False);
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    gdk_display_sync(gtk_widget_get_display(window));
    GdkPixbuf* picture = gdk_pixbuf_get_from_window(
        gdkWindow, 0, 0, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
    bool saved = picture && gdk_pixbuf_save(picture, path.c_str(), "png", nullptr, nullptr);
    if (picture) g_object_unref(picture);
    return saved;
}

// Works a modal window from inside its main loop: one step per tick (a
// GLib timeout), each an action on the window followed by waiting for the
// state it should bring. A step whose state never shows ends the session
// with the give-up action.
class StepDriver {
  public:
    struct Step {
        std::string what;                         // for failure messages
        std::function<void(GtkWidget*)> act;      // may be empty: only wait
        std::function<bool(GtkWidget*)> reached;  // may be empty: done at once
    };

    StepDriver(const char* title, std::vector<Step> steps, std::function<void(GtkWidget*)> giveUp)
        : m_title(title), m_steps(std::move(steps)), m_giveUp(std::move(giveUp)) {}
    ~StepDriver() { Stop(); }

    void Start() { m_source = g_timeout_add(50, &StepDriver::Tick, this); }
    void Stop() {
        if (m_source) g_source_remove(m_source);
        m_source = 0;
    }
    // Every step was reached.
    bool Finished() const { return m_step == m_steps.size(); }

    std::vector<std::string> failures;

  private:
    static gboolean Tick(gpointer self) { return static_cast<StepDriver*>(self)->Next(); }

    gboolean Next() {
        GtkWidget* window = FindWindow(m_title);
        if (window) StillPictures(window);
        if (!window || !Drawn(window))
            return ++m_waited < kPatience ? G_SOURCE_CONTINUE : Quit(nullptr, "no window");
        if (m_acted) {
            const Step& step = m_steps[m_step];
            if (step.reached && !step.reached(window)) {
                if (++m_waited < kPatience) return G_SOURCE_CONTINUE;
                return Quit(window, "step \"" + step.what + "\" never came about");
            }
            m_acted = false;
            ++m_step;
        }
        m_waited = 0;
        if (m_step < m_steps.size() && m_steps[m_step].act) m_steps[m_step].act(window);
        // A step with nothing to wait for is done at once; after the last
        // one the window may be gone (an OK or Cancel click).
        if (m_step < m_steps.size() && !m_steps[m_step].reached)
            ++m_step;
        else
            m_acted = true;
        if (m_step == m_steps.size()) return Quit(nullptr, "");
        return G_SOURCE_CONTINUE;
    }

    gboolean Quit(GtkWidget* window, const std::string& failure) {
        if (!failure.empty()) failures.push_back(failure);
        if (window && m_giveUp) m_giveUp(window);
        m_source = 0;
        return G_SOURCE_REMOVE;
    }

    static constexpr int kPatience = 100;  // ticks
    const char* m_title;
    std::vector<Step> m_steps;
    std::function<void(GtkWidget*)> m_giveUp;
    size_t m_step = 0;
    bool m_acted = false;
    int m_waited = 0;
    guint m_source = 0;
};

// A test on the private display with the user-interface layer in gtk mode
// (the module from the build folder) and a transcript in the test folder.
class GtkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (Server().display().empty()) GTEST_SKIP() << "no Xvfb";
        setenv("DISPLAY", Server().display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("GDK_BACKEND", "x11", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("TARVEL_GTK_MODULE", TARVEL_GTK_MODULE_FILE, 1);
        m_ui = std::make_unique<ScriptedUi>(folder, std::vector<std::string>{}, "gtk");
        ASSERT_STREQ(ui::CurrentModeName(), "gtk") << m_ui->Lines().front();
    }

    TestFolder folder;
    std::unique_ptr<ScriptedUi> m_ui;
};

}  // namespace tarvel_test

#endif  // TARVEL_GTK_TEST

#endif
