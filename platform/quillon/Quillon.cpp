/*
 * Reads both locations from environment variables, where an unset variable gives an empty CString.
 */
#include "platform/quillon/Quillon.h"

#include <cstdlib>

namespace {
CString FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return CString(value ? value : "");
}
}  // namespace

CString ProfileLocation() { return FromEnvironment("QUILLON_PROFILE_LOCATION"); }

CString ProfileDatabaseLocation() { return FromEnvironment("QUILLON_DATABASE_LOCATION"); }
