// libquillon.so: the host's sibling library that tells where the profile and
// the data files live.
#ifndef TARVEL_QUILLON_H
#define TARVEL_QUILLON_H

#include "tarvel/CString.h"

#if defined(__GNUC__)
#define QUILLON_API __attribute__((visibility("default")))
#else
#define QUILLON_API
#endif

// The profile location: $QUILLON_PROFILE_LOCATION, or "" when it is unset.
QUILLON_API CString ProfileLocation();
// The data folder: $QUILLON_DATABASE_LOCATION, or "" when it is unset.
QUILLON_API CString ProfileDatabaseLocation();

#endif
