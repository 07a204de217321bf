/*
 * Plays the script as a person would. Message boxes take answer lines, and a dialog is driven line
 * by line through its model until it ends. Both methods share one Script cursor, so a dialog
 * action that a message box leaves in place is the next line the running dialog takes. Lines not
 * understood, and answers no box asked for, are written to the transcript and dropped.
 */
#include "platform/ui/ScriptBackend.h"

#include "platform/ui/MessageStyle.h"
#include "platform/ui/Transcript.h"

namespace ui {

namespace {

// Writes the transcript's "script line N: PROBLEM: TEXT" form, with the line quoted as written.
void Problem(const ScriptLine& line, const char* what) {
    WriteTranscript("script line " + std::to_string(line.number) + ": " + what + ": " +
                    Quote(line.text));
}

}  // namespace

int ScriptBackend::MessageBox(HWND, const char*, const char*, unsigned style) {
    // With OK alone there is no choice an action line could have been meant to make, so only boxes
    // with more buttons report the mismatch.
    bool okAlone = ButtonsOf(style).size() == 1;
    while (const ScriptLine* line = m_script.Peek()) {
        switch (line->kind) {
            case ScriptLine::kInvalid:
                Problem(*line, "not understood");
                m_script.Take();
                continue;
            case ScriptLine::kAnswer: {
                bool yes = line->yes;
                m_script.Take();
                return yes ? PositiveAnswer(style) : NegativeAnswer(style);
            }
            case ScriptLine::kAction:
                if (!okAlone) Problem(*line, "a message box came where this action was due");
                // The action line is not taken: it stays for the dialog that is presumably about
                // to run.
                return NegativeAnswer(style);
        }
    }
    return NegativeAnswer(style);
}

bool ScriptBackend::RunDialog(DialogModel& dialog) {
    dialog.Begin(nullptr);
    while (!dialog.Ended()) {
        const ScriptLine* line = m_script.Peek();
        if (!line) {
            Action cancel;
            cancel.kind = Action::kCancel;
            cancel.note = "script ended";
            dialog.Perform(cancel);
            // Reached when the dialog's Cancel handler kept it open.
            if (!dialog.Ended()) dialog.ForceEnd(IDCANCEL);
            break;
        }
        // Taken before Perform, so message boxes that the handlers open read the lines after this
        // one; the copy keeps the action independent of the script's storage.
        ScriptLine taken = *line;
        m_script.Take();
        if (taken.kind == ScriptLine::kInvalid)
            Problem(taken, "not understood");
        else if (taken.kind == ScriptLine::kAnswer)
            Problem(taken, "an answer where no message box was open");
        else
            dialog.Perform(taken.action);
    }
    dialog.Finish();
    return true;
}

}  // namespace ui
