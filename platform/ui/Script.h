// A user-interface script (TARVEL_UI=script): the answers and dialog
// actions of a person, one per line, taken in order by whatever asks next.
//
//   answer yes | answer no    reply to the next message box
//   click ID                  click the control with that id
//   dblclick ID               the second click of a double click (a double
//                             click is written "click ID", then "dblclick ID")
//   text ID VALUE             type VALUE (the rest of the line) into the field
//   leave ID                  focus leaves the control
//   select ID INDEX           choose the combo box entry at INDEX (0-based)
//   ok | cancel               press OK (1) or Cancel (2)
//   dump                      write every control's state to the transcript
//
// Keywords are read in any case. Blank lines and lines starting with '#' are
// skipped; a trailing carriage return is dropped.
#ifndef TARVEL_PLATFORM_UI_SCRIPT_H
#define TARVEL_PLATFORM_UI_SCRIPT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Backend.h"

namespace ui {

struct ScriptLine {
    enum Kind { kAnswer, kAction, kInvalid };
    Kind kind = kInvalid;
    int number = 0;    // line number in the file, from 1
    bool yes = false;  // kAnswer
    Action action;     // kAction
    std::string text;  // the line as written
};

// One line of a script (number: its line number). Lines that are not
// understood come back as kInvalid.
ScriptLine ParseScriptLine(std::string_view text, int number);

class Script {
  public:
    // Forgets what was read; the file at path is read from its start when
    // the next line is asked for. An empty path or a file that cannot be read
    // is a script without lines.
    void Reset(std::string path);
    // The next line not yet taken, or null when the script has run out.
    const ScriptLine* Peek();
    // Takes the line that Peek gave.
    void Take();

  private:
    void Load();

    std::string m_path;
    bool m_loaded = false;
    std::vector<ScriptLine> m_lines;
    size_t m_next = 0;
};

}  // namespace ui

#endif
