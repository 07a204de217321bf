// The user's folders, found the way the desktop finds them: the
// configuration folder of the XDG base directories and the documents folder
// of the XDG user directories.
#ifndef TARVEL_PLATFORM_USERFOLDERS_H
#define TARVEL_PLATFORM_USERFOLDERS_H

#include <string>

namespace platform {

// $XDG_CONFIG_HOME when it is set and not empty, else $HOME/.config; "" when
// neither HOME nor XDG_CONFIG_HOME is set.
std::string ConfigHome();

// The documents folder as `xdg-user-dir DOCUMENTS` gives it: the last
// XDG_DOCUMENTS_DIR assignment of ConfigHome()/user-dirs.dirs ("$HOME/..." or
// an absolute path; other values are ignored), else $XDG_DOCUMENTS_DIR from
// the environment when it is an absolute path, else $HOME/Documents. "" when
// none of these can be had. The folder need not exist.
std::string DocumentsFolder();

}  // namespace platform

#endif
