#include "bench/Reference.h"

#include <sys/stat.h>

#include "bench/PgReference.h"
#include "bench/SqliteReference.h"
#include "platform/recman/StoreConfig.h"

namespace bench {

bool InPostgres(const std::string& folder) {
    struct stat st {};
    return ::stat((folder + "/" + recman::kStoreConfigName).c_str(), &st) == 0;
}

std::unique_ptr<Reference> MakeReference(bool postgres,
                                         std::map<std::string, std::string> redirect) {
    if (postgres) return std::make_unique<PgReference>(std::move(redirect));
    return std::make_unique<SqliteReference>(std::move(redirect));
}

}  // namespace bench
