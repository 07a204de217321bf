// Profile files: the user's settings kept in an INI file in place of the
// registry. A file holds sections ("[Generic]") of entries ("Status=...");
// section and entry names compare without regard to case, as in the
// registry; lines starting with ';' or '#' are comments.
#ifndef TARVEL_PLATFORM_PROFILEFILE_H
#define TARVEL_PLATFORM_PROFILEFILE_H

#include <string>

#include "tarvel/CString.h"

namespace platform {

// The profile file of a company's application:
// ConfigHome()/company/application.ini (ConfigHome()/application.ini without
// a company). "" when the user has no configuration folder.
std::string FilePath(const CString& company, const CString& application);

// The value of entry in section: the text after the first '=', with blanks
// around it removed and one pair of enclosing double quotes taken off.
// defaultValue when the file, the section or the entry is missing.
CString ReadString(const std::string& path, const char* section, const char* entry,
                   const char* defaultValue);

// Sets entry in section to value, adding the entry (and the section) when
// missing and keeping every other line of the file as it was. Creates the
// file and its folders when missing; replaces the file in one step, so a
// reader sees the old or the new file, never a part. A value with blanks at
// its ends or enclosing quotes is written quoted so that it reads back as
// given. FALSE when the path, section or entry is empty, a name or value
// holds a line break, or the file cannot be written.
bool WriteString(const std::string& path, const char* section, const char* entry,
                 const char* value);

}  // namespace platform

#endif
