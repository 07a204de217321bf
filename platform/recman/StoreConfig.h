// Where a data folder's files live. A folder holding the file
// tarvel-store.conf keeps every data file of that folder in a PostgreSQL
// database; a folder without it keeps them as SQLite files in the folder.
//
//   # comment lines and blank lines are ignored
//   postgresql=host=db.example.com port=5432 dbname=pricing user=tarvel
//   schema=branch_north
//
// postgresql= (required): a libpq connection string, key=value pairs or a
//   postgresql:// URI. It must not carry a password: libpq finds one in the
//   user's password file (~/.pgpass, or the file PGPASSFILE names) or in
//   PGPASSWORD.
// schema= (optional, default "tarvel"): the schema that holds the folder's
//   tables; lower-case letters, digits and _, starting with a letter or _,
//   at most 63 characters. Several folders may share one database with a
//   schema each.
//
// A folder whose tarvel-store.conf cannot be used never falls back to files
// in the folder: every operation on it answers
//   kAccessDenied (46)     the connection string carries a password, or the
//                          configuration file cannot be read
//   kInvalidFileName (11)  anything else wrong with it: no postgresql= line,
//                          an unknown or repeated key, a bad schema name, a
//                          connection string libpq cannot read
#ifndef TARVEL_PLATFORM_RECMAN_STORECONFIG_H
#define TARVEL_PLATFORM_RECMAN_STORECONFIG_H

#include <string>
#include <string_view>

#include "platform/recman/RecordManager.h"

namespace recman {

constexpr const char* kStoreConfigName = "tarvel-store.conf";
constexpr const char* kDefaultSchema = "tarvel";

struct StoreConfig {
    std::string conninfo;
    std::string schema = kDefaultSchema;
};

// Reads the text of a tarvel-store.conf. kSuccess, or the status above.
Status ParseStoreConfig(std::string_view text, StoreConfig* out);

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_STORECONFIG_H
