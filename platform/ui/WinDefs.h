// The classic values of the windowing vocabulary that the library's code is
// written in: window handles, dialog results and message box styles.
//
// HWND is the host's opaque window handle (under the GTK user interface a
// GtkWindow*, or null for no owner).
#ifndef TARVEL_PLATFORM_UI_WINDEFS_H
#define TARVEL_PLATFORM_UI_WINDEFS_H

typedef struct HWND__* HWND;

// Dialog and message box results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The id of labels and other controls that nothing addresses.
constexpr int IDC_STATIC = -1;

// Message box styles: one button set, one icon, one default button, or-ed.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_OKCANCEL = 0x01;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x02;
constexpr unsigned MB_YESNOCANCEL = 0x03;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_RETRYCANCEL = 0x05;
constexpr unsigned MB_TYPEMASK = 0x0F;

constexpr unsigned MB_ICONHAND = 0x10;  // also the stop / error icon
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;  // also the warning icon
constexpr unsigned MB_ICONASTERISK = 0x40;     // also the information icon
constexpr unsigned MB_ICONMASK = 0xF0;

constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;

// MessageBeep: the plain beep; the icon values above choose the system sounds.
constexpr unsigned MB_SIMPLEBEEP = 0xFFFFFFFFu;

#endif
