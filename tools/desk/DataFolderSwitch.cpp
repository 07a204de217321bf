/*
 * Repoints the library at another data folder by rewriting both location variables and reloading
 * parameters.
 */
#include "tools/desk/DataFolderSwitch.h"

#include <cstdlib>

#include "tarvel/tarvel.h"

namespace desk {

void UseDataFolder(const std::string& folder) {
    setenv("QUILLON_PROFILE_LOCATION", folder.c_str(), 1);
    setenv("QUILLON_DATABASE_LOCATION", folder.c_str(), 1);
    ReloadSystemParameters();
}

}  // namespace desk
