// The GTK user interface for real, on a private Xvfb display with real
// pointer events (XTest): the calculator opened through DisplayCalculator in
// gtk mode, worked with the mouse and closed with "Use Val", and a question
// answered with its Yes button. Screenshots of both windows go to
// calculator.png and question.png in the build folder. Skipped when Xvfb (or
// the GTK module) is not available.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/DialogEntryPoints.h"
#include "tests/ui/ScriptedUi.h"

#if TARVEL_GTK_TEST
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// GTK, GLib and the font libraries keep caches for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\n"
           "leak:libgio-2.0\nleak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libX11\n"
           "leak:libatk\nleak:libgdk_pixbuf\nleak:libharfbuzz\nleak:libfreetype\n";
}
#endif

using namespace tarvel_test;

namespace {

#if TARVEL_GTK_TEST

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

GtkWidget* FindNamed(GtkWidget* widget, const std::string& name) {
    if (name == gtk_widget_get_name(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c && !found; c = c->next)
        found = FindNamed(GTK_WIDGET(c->data), name);
    g_list_free(children);
    return found;
}

// The first button whose label is label, inside widget.
GtkWidget* FindButton(GtkWidget* widget, const char* label) {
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

GtkWidget* FindWindow(const char* title) {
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

// A press and release of the first pointer button over the widget's centre.
void ClickOn(GtkWidget* window, GtkWidget* widget) {
    if (!widget) return;
    int x = 0, y = 0, ox = 0, oy = 0;
    gtk_widget_translate_coordinates(widget, window, gtk_widget_get_allocated_width(widget) / 2,
                                     gtk_widget_get_allocated_height(widget) / 2, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(window), &ox, &oy);
    Display* dpy = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(window));
    XTestFakeMotionEvent(dpy, -1, ox + x, oy + y, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XSync(dpy, False);
}

// Saves the window as a PNG file, the pointer moved out of the way first.
bool SaveScreenshot(GtkWidget* window, const std::string& path) {
    Display* dpy = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(window));
    XTestFakeMotionEvent(dpy, -1, 0, 0, 0);
    XSync(dpy, False);
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    GdkPixbuf* picture = gdk_pixbuf_get_from_window(
        gdkWindow, 0, 0, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
    bool saved = picture && gdk_pixbuf_save(picture, path.c_str(), "png", nullptr, nullptr);
    if (picture) g_object_unref(picture);
    return saved;
}

// Works the calculator from inside its modal loop: one step per tick, each
// a real click followed by waiting for the display and indicator it should
// bring. A step that never shows its state ends the session with Off.
class Driver {
public:
    struct Step {
        int id;               // the button to click; 0: take the screenshot
        const char* display;  // the display afterwards
        const char* indicator;
    };

    Driver(std::vector<Step> steps, std::string screenshot)
        : m_steps(std::move(steps)), m_screenshot(std::move(screenshot)) {}

    static gboolean Tick(gpointer self) { return static_cast<Driver*>(self)->Next(); }

    std::vector<std::string> failures;
    guint source = 0;

private:
    gboolean Next() {
        GtkWidget* window = FindWindow("Calculator");
        if (!window) return ++m_waited < kPatience ? G_SOURCE_CONTINUE : Stop("no window");
        if (m_clicked) {
            if (!Shows(window, m_steps[m_step])) {
                if (++m_waited < kPatience) return G_SOURCE_CONTINUE;
                failures.push_back("step " + std::to_string(m_step) + " never showed " +
                                   m_steps[m_step].display);
                Click(window, IDCANCEL);
                return Stop(nullptr);
            }
            m_clicked = false;
            ++m_step;
        }
        m_waited = 0;
        if (m_step == m_steps.size()) {
            Click(window, IDOK);
            return Stop(nullptr);
        }
        const Step& step = m_steps[m_step];
        if (step.id == 0) {
            Screenshot(window);
            ++m_step;
            return G_SOURCE_CONTINUE;
        }
        Click(window, step.id);
        m_clicked = true;
        return G_SOURCE_CONTINUE;
    }

    gboolean Stop(const char* failure) {
        if (failure) failures.push_back(failure);
        source = 0;
        return G_SOURCE_REMOVE;
    }

    static bool Shows(GtkWidget* window, const Step& step) {
        GtkWidget* display = FindNamed(window, "control-422");
        GtkWidget* frame = FindNamed(window, "control-449");
        GtkWidget* label = frame && GTK_IS_BIN(frame) ? gtk_bin_get_child(GTK_BIN(frame)) : frame;
        return display && label &&
               std::string(gtk_entry_get_text(GTK_ENTRY(display))) == step.display &&
               std::string(gtk_label_get_text(GTK_LABEL(label))) == step.indicator;
    }

    static void Click(GtkWidget* window, int id) {
        ClickOn(window, FindNamed(window, "control-" + std::to_string(id)));
    }

    void Screenshot(GtkWidget* window) {
        if (!SaveScreenshot(window, m_screenshot)) failures.push_back("no screenshot");
    }

    static constexpr int kPatience = 100;  // ticks
    std::vector<Step> m_steps;
    std::string m_screenshot;
    size_t m_step = 0;
    bool m_clicked = false;
    int m_waited = 0;
};

// One X server for the whole program: GTK opens its display once.
const Xvfb& Server() {
    static Xvfb server;
    return server;
}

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

TEST_F(GtkTest, CalculatorWorkedWithThePointer) {
    ScriptedUi& ui = *m_ui;

    // 12.5 X 4 = 50; + 2.5 = 52.5.
    std::string screenshot = std::string(TARVEL_BINARY_DIR) + "/calculator.png";
    Driver driver({{445, "12.5", "X"},
                   {439, "4", "X"},
                   {435, "50.", " "},
                   {448, "50.", "+"},
                   {437, "2", "+"},
                   {434, "2.", "+"},
                   {440, "2.5", "+"},
                   {0, "", ""},
                   {435, "52.5", " "}},
                  screenshot);
    driver.source = g_timeout_add(50, &Driver::Tick, &driver);
    double value = 12.5;
    int result = dialogs::DisplayCalculator(&value, nullptr);
    if (driver.source) g_source_remove(driver.source);

    EXPECT_TRUE(driver.failures.empty()) << driver.failures.front();
    EXPECT_EQ(result, IDOK);
    EXPECT_DOUBLE_EQ(value, 52.5);
    std::vector<std::string> lines = ui.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "dialog \"Calculator\" open");
    EXPECT_EQ(lines[1], "dialog \"Calculator\" click 445");
    EXPECT_EQ(lines.back(), "dialog \"Calculator\" result 1");
    EXPECT_FALSE(TestFolder::Read(screenshot).empty());
}

// Answers the question window titled "Warning" with its Yes button, once.
struct Answerer {
    std::string screenshot;
    guint source = 0;

    static gboolean Tick(gpointer self) {
        auto* a = static_cast<Answerer*>(self);
        GtkWidget* window = FindWindow("Warning");
        GtkWidget* yes = window ? FindButton(window, "_Yes") : nullptr;
        if (!yes || !gtk_widget_get_mapped(yes)) return G_SOURCE_CONTINUE;
        SaveScreenshot(window, a->screenshot);
        ClickOn(window, yes);
        a->source = 0;
        return G_SOURCE_REMOVE;
    }
};

TEST_F(GtkTest, QuestionAnsweredWithItsYesButton) {
    Answerer answerer{std::string(TARVEL_BINARY_DIR) + "/question.png"};
    answerer.source = g_timeout_add(50, &Answerer::Tick, &answerer);
    int answer = ui::MessageBox(nullptr, "Price < Sls Cost\nAre you sure?", "Warning",
                                MB_YESNO | MB_ICONQUESTION);
    if (answerer.source) g_source_remove(answerer.source);
    EXPECT_EQ(answer, IDYES);
    EXPECT_EQ(m_ui->Lines(),
              std::vector<std::string>{Question("Price < Sls Cost\nAre you sure?", "yes")});
    EXPECT_FALSE(TestFolder::Read(answerer.screenshot).empty());
}

#else

TEST(GtkTest, Skipped) { GTEST_SKIP() << "built without GTK 3 or XTest"; }

#endif

}  // namespace
