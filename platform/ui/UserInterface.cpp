/*
 * Holds the mode settings and picks the back end lazily. Reload reads the environment and clears
 * the back end, and the next CurrentBackend runs Choose. The none, terminal and script back ends
 * are function-local statics that live for the whole process, and the GTK one comes from
 * LoadGtkBackend. MessageBox and MessageBeep go through the chosen back end and then write a
 * transcript line.
 */
#include "platform/ui/UserInterface.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/ui/GtkModule.h"
#include "platform/ui/NoneBackend.h"
#include "platform/ui/ScriptBackend.h"
#include "platform/ui/TerminalBackend.h"
#include "platform/ui/Transcript.h"

namespace ui {

namespace {

struct Settings {
    // Stays false until the first Reload, which CurrentBackend triggers itself.
    bool read = false;  // the environment was read (Reload)
    std::string mode;   // TARVEL_UI as given
    // Null means Choose runs at the next CurrentBackend.
    Backend* backend = nullptr;
    const char* modeName = "none";
};

Settings& Current() {
    static Settings settings;
    return settings;
}

// Held while the settings are read or changed; a reload on one thread may
// come while another asks for its user interface.
std::recursive_mutex& SettingsMutex() {
    // Recursive because CurrentBackend calls Reload and CurrentModeName calls CurrentBackend, each
    // locking again on the same thread.
    static std::recursive_mutex mutex;
    return mutex;
}

NoneBackend& None() {
    static NoneBackend backend;
    return backend;
}

TerminalBackend& Terminal() {
    static TerminalBackend backend;
    return backend;
}

ScriptBackend& ScriptPlayer() {
    static ScriptBackend backend;
    return backend;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool HasDisplay() { return !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty(); }

void Use(Backend& backend, const char* name) {
    Current().backend = &backend;
    Current().modeName = name;
}

void Choose() {
    const std::string& mode = Current().mode;
    // Matched without regard to case, so "Script" or "GTK" work.
    auto is = [&](const char* name) { return strcasecmp(mode.c_str(), name) == 0; };
    std::string why;
    if (is("none")) {
        Use(None(), "none");
    } else if (is("terminal")) {
        Use(Terminal(), "terminal");
    } else if (is("script")) {
        Use(ScriptPlayer(), "script");
    } else if (is("gtk")) {
        if (Backend* gtk = LoadGtkBackend(why)) {
            Use(*gtk, "gtk");
        } else {
            // why holds the reason LoadGtkBackend filled in.
            WriteTranscript("ui gtk is not available (" + why + "); using none");
            Use(None(), "none");
        }
    } else if (mode.empty() || is("auto")) {
        // GTK is tried only with a display set. In auto mode a failed load falls through without a
        // transcript line.
        Backend* gtk = HasDisplay() ? LoadGtkBackend(why) : nullptr;
        if (gtk)
            Use(*gtk, "gtk");
        else if (isatty(STDIN_FILENO))
            Use(Terminal(), "terminal");
        else
            Use(None(), "none");
    } else {
        // An unknown mode such as "gui" is quoted in the transcript.
        WriteTranscript("ui mode " + Quote(mode) + " not understood; using none");
        Use(None(), "none");
    }
}

}  // namespace

void Reload() {
    std::lock_guard<std::recursive_mutex> lock(SettingsMutex());
    Current().read = true;
    Current().mode = Env("TARVEL_UI");
    // Cleared even when TARVEL_UI is unchanged, so the mode is chosen afresh.
    Current().backend = nullptr;
    // The transcript path takes effect at once; the script is read only when its first line is
    // asked for.
    SetTranscriptPath(Env("TARVEL_UI_LOG"));
    ScriptPlayer().Reset(Env("TARVEL_UI_SCRIPT"));
}

Backend& CurrentBackend() {
    std::lock_guard<std::recursive_mutex> lock(SettingsMutex());
    if (!Current().read) Reload();
    if (!Current().backend) Choose();
    return *Current().backend;
}

const char* CurrentModeName() {
    std::lock_guard<std::recursive_mutex> lock(SettingsMutex());
    CurrentBackend();
    return Current().modeName;
}

int MessageBox(HWND parent, const char* text, const char* caption, unsigned style) {
    int answer =
        CurrentBackend().MessageBox(parent, text ? text : "", caption ? caption : "", style);
    // Without a transcript the line is not even formed.
    if (!TranscriptKept()) return answer;
    char hex[16];
    // Capitals without leading zeros: MB_YESNO | MB_ICONQUESTION gives "0x24". Sixteen bytes hold
    // "0xFFFFFFFF" and its terminator.
    std::snprintf(hex, sizeof hex, "0x%X", style);
    WriteTranscript("message caption=" + Quote(caption ? caption : "") + " style=" + hex +
                    " text=" + Quote(text ? text : "") + " answer=" + AnswerName(answer));
    return answer;
}

void MessageBeep(unsigned type) {
    CurrentBackend().Beep(type);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", type);
    // Formed even without a transcript; WriteTranscript then drops it. MB_SIMPLEBEEP is written as
    // 0xFFFFFFFF.
    WriteTranscript(std::string("beep type=") + hex);
}

}  // namespace ui
