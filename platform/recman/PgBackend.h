// The PostgreSQL back end of one store: the schema of a database that holds
// the data files of a folder (StoreConfig.h). Its layout, locks and SQL are
// described in PgBackend.cpp.
#ifndef TARVEL_PLATFORM_RECMAN_PGBACKEND_H
#define TARVEL_PLATFORM_RECMAN_PGBACKEND_H

#include <cstdint>
#include <memory>

#include "platform/recman/Backend.h"
#include "platform/recman/StoreConfig.h"

namespace recman {

namespace pg {
class Pool;
}

// The store of config, reached through the connections of pool. number
// tells this store's prepared statements from those of other stores on the
// same connection: unique among the stores of the process.
std::unique_ptr<Backend> MakePgBackend(const StoreConfig& config, std::shared_ptr<pg::Pool> pool,
                                       uint64_t number);

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_PGBACKEND_H
