// Finding and loading the GTK module, libtarvel-gtk.so. The library itself
// never links GTK: the module is loaded with dlopen only when the gtk mode is
// chosen (or auto finds a display), so a host without a display never needs
// GTK at run time.
//
// Where the module is looked for, first found wins:
//   1. the file named by TARVEL_GTK_MODULE, when set (then nothing else);
//   2. libtarvel-gtk.so in the folder of the file that holds this code
//      (libtarvel.so, or a program that links the library statically);
//   3. libtarvel-gtk.so by the dynamic loader's own search.
// A module once loaded stays loaded for the life of the process.
#ifndef TARVEL_PLATFORM_UI_GTKMODULE_H
#define TARVEL_PLATFORM_UI_GTKMODULE_H

#include <string>

#include "platform/ui/Backend.h"

namespace ui {

// The module's back end, or null with the reason in why (no module found,
// a module of another ABI, or no display that GTK could open).
Backend* LoadGtkBackend(std::string& why);

}  // namespace ui

#endif
