// The transcript: when TARVEL_UI_LOG names a file, every exchange with the
// person is appended to it as one line, whatever the user-interface mode.
// The file is opened, appended to and closed for each line.
//
// Line formats (TEXT is a quoted text, below):
//
//   message caption=TEXT style=0xHEX text=TEXT answer=ANSWER
//       a message box and the button chosen: yes, no, ok, cancel, abort,
//       retry or ignore
//   beep type=0xHEX
//   dialog TEXT open
//   dialog TEXT click ID
//   dialog TEXT dblclick ID
//   dialog TEXT text ID TEXT
//   dialog TEXT leave ID
//   dialog TEXT select ID INDEX
//   dialog TEXT ok
//   dialog TEXT cancel
//   dialog TEXT dump
//       an action of the person (or of the script) on the dialog whose
//       caption is TEXT, written before its handlers run
//   dialog TEXT cancel (script ended)
//       the script ran out while the dialog was open
//   dialog TEXT refused ACTION (REASON)
//       an action that a person could not have done; nothing changed.
//       REASON: no such control, hidden, disabled, not a button (a click on
//       a label or frame), not an edit, read-only, not a combo box, no such
//       entry
//   dialog TEXT control ID KIND text=TEXT enabled=0|1 checked=0|1 visible=0|1
//       one line per control for the script's "dump", in creation order;
//       KIND is button, defbutton, radio, check, edit, static, combo or
//       groupbox; a combo box adds " selection=N items=N"
//   dialog TEXT result N
//       the dialog ended with N (1 OK, 2 Cancel)
//   dialog TEXT failed
//       a handler failed (an exception); the dialog ended and the failure
//       went on to the caller
//   script line N: PROBLEM: TEXT
//       a script line that could not be used (not understood, or an answer
//       where a dialog action was due and the other way round); TEXT is the
//       line as written
//   ui PROBLEM
//       the mode asked for could not be had (and the mode used instead), or
//       the script file cannot be read
//
// A quoted TEXT is written between double quotes with a backslash before
// any double quote or backslash in it, and a newline, carriage return or tab
// written as \n, \r or \t: "Margin is higher than 50.000000\nAre you sure?"
// Numbers (ID, INDEX, N) are decimal; styles and beep types are hexadecimal
// in capitals without leading zeros (0x24, 0xFFFFFFFF).
#ifndef TARVEL_PLATFORM_UI_TRANSCRIPT_H
#define TARVEL_PLATFORM_UI_TRANSCRIPT_H

#include <string>
#include <string_view>

namespace ui {

// Appends line and a newline to the transcript file, when there is one.
// Failures to write are ignored: the transcript never changes an outcome.
void WriteTranscript(std::string_view line);

// Whether there is a transcript file: without one, callers may skip forming
// their lines.
bool TranscriptKept();

// text as a quoted TEXT of the transcript.
std::string Quote(std::string_view text);

// The transcript's name of a message box answer (IDYES -> "yes").
const char* AnswerName(int answer);

// Sets the transcript file (empty: none). Called by ui::Reload.
void SetTranscriptPath(std::string path);

}  // namespace ui

#endif
