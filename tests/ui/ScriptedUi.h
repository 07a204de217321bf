// Test helper: the user-interface layer in script mode, with a script and a
// transcript in the test's data folder.
#ifndef TARVEL_TESTS_UI_SCRIPTEDUI_H
#define TARVEL_TESTS_UI_SCRIPTEDUI_H

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/Transcript.h"
#include "platform/ui/UserInterface.h"
#include "tests/support/TestFolder.h"

namespace tarvel_test {

// Sets TARVEL_UI to mode with a transcript (and, in script mode, the script
// lines) in folder, and reloads the user-interface settings.
class ScriptedUi {
  public:
    explicit ScriptedUi(const TestFolder& folder, const std::vector<std::string>& script = {},
                        const char* mode = "script")
        : m_log(folder.File("ui.log")) {
        std::string text;
        for (const std::string& line : script) text += line + "\n";
        setenv("TARVEL_UI", mode, 1);
        setenv("TARVEL_UI_SCRIPT", folder.Write("ui.script", text).c_str(), 1);
        setenv("TARVEL_UI_LOG", m_log.c_str(), 1);
        ui::Reload();
    }

    // The transcript's lines so far.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(TestFolder::Read(m_log));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

  private:
    std::string m_log;
};

// The transcript line of a Yes/No question with the caption "Warning".
inline std::string Question(const std::string& text, const char* answer) {
    return "message caption=\"Warning\" style=0x24 text=" + ui::Quote(text) + " answer=" + answer;
}

}  // namespace tarvel_test

#endif
