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
#include "tests/ui/GtkTestSupport.h"
#include "tests/ui/ScriptedUi.h"

using namespace tarvel_test;

namespace {

#if TARVEL_GTK_TEST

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
        if (!yes || !gtk_widget_get_mapped(yes) || !Drawn(window)) return G_SOURCE_CONTINUE;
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
