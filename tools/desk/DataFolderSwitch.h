// Pointing the library at another data folder within one process, as
// `tarvel --data DIR` does at its start.
#ifndef TARVEL_TOOLS_DESK_DATAFOLDERSWITCH_H
#define TARVEL_TOOLS_DESK_DATAFOLDERSWITCH_H

#include <string>

namespace desk {

// Sets QUILLON_PROFILE_LOCATION and QUILLON_DATABASE_LOCATION to folder (an
// absolute path) and reloads the system parameters: the library reads
// folder's CONTROL.DB, makes folder the current directory, and forgets the
// customer it priced last. Not to be called while lines are being priced.
void UseDataFolder(const std::string& folder);

}  // namespace desk

#endif
