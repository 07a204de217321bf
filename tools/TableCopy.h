// Copying tables between data folders through the record manager (either
// folder's tables may be SQLite files or live on a PostgreSQL server).
#ifndef TARVEL_TOOLS_TABLECOPY_H
#define TARVEL_TOOLS_TABLECOPY_H

#include <cstdint>
#include <string>

#include "store/CBtrieveDB.h"

namespace tool {

// path with every link and ".." resolved; "" when it does not exist.
std::string Resolved(const std::string& path);
// Whether path names a folder.
bool IsFolder(const std::string& path);

// Creates the table at toPath with the definition of the open table from
// and copies every record of from, in physical order, in one transaction;
// the record counts are compared after. Returns the status (22 when the
// counts differ); *copied counts the records written.
int CopyTable(CBtrieveDB& from, CBtrieveDB& to, const std::string& toPath, uint32_t* copied);

// Copies every registered table present in fromDir into toDir, where none
// of them may exist yet. "" on success, else what failed.
std::string CopyFolder(const std::string& fromDir, const std::string& toDir);

}  // namespace tool

#endif
