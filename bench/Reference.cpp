/*
 * Helpers both references share: which storage a data folder uses, the reference built for it, how
 * logged get and step operation codes map onto the storage's reads, and which of the log's files a
 * replay must open.
 */
#include "bench/Reference.h"

#include <sys/stat.h>

#include "bench/CallLog.h"
#include "bench/PgReference.h"
#include "bench/SqliteReference.h"
#include "platform/recman/RecordManager.h"
#include "platform/recman/StoreConfig.h"

namespace bench {

// Only the presence of the store config file in the folder is tested: any entry stat can reach
// counts, and its content is not read.
bool InPostgres(const std::string& folder) {
    struct stat st {};
    return ::stat((folder + "/" + recman::kStoreConfigName).c_str(), &st) == 0;
}

// The redirect map moves into whichever reference is built, so the caller's copy is consumed.
std::unique_ptr<Reference> MakeReference(bool postgres,
                                         std::map<std::string, std::string> redirect) {
    if (postgres) return std::make_unique<PgReference>(std::move(redirect));
    return std::make_unique<SqliteReference>(std::move(redirect));
}

// When false, how is left untouched; callers test the result before reading it.
bool SeekOf(uint16_t op, recman::Seek* how) {
    using recman::Seek;
    switch (op) {
        case recman::kGetEqual:
            *how = Seek::kEqual;
            return true;
        case recman::kGetGreater:
            *how = Seek::kGreater;
            return true;
        case recman::kGetGreaterOrEqual:
            *how = Seek::kGreaterOrEqual;
            return true;
        case recman::kGetLessThan:
            *how = Seek::kLess;
            return true;
        case recman::kGetLessOrEqual:
            *how = Seek::kLessOrEqual;
            return true;
        case recman::kGetFirst:
            *how = Seek::kFirst;
            return true;
        case recman::kGetLast:
            *how = Seek::kLast;
            return true;
        // Next and previous become kAfter and kBefore, which continue from the cursor's last found
        // key and sequence rather than from a key in the call's bytes.
        case recman::kGetNext:
            *how = Seek::kAfter;
            return true;
        case recman::kGetPrevious:
            *how = Seek::kBefore;
            return true;
        default:
            return false;
    }
}

// As with SeekOf, how is written only when true.
bool StepOf(uint16_t op, recman::Step* how) {
    using recman::Step;
    switch (op) {
        case recman::kStepFirst:
            *how = Step::kFirst;
            return true;
        case recman::kStepNext:
            *how = Step::kNext;
            return true;
        case recman::kStepPrevious:
            *how = Step::kPrevious;
            return true;
        case recman::kStepLast:
            *how = Step::kLast;
            return true;
        default:
            return false;
    }
}

// One flag per file number of the log. Transactions and closes carry no real file, so they are
// skipped. OpenAll then opens only files that some record operation touches.
std::vector<bool> FilesUsed() {
    std::vector<bool> used(CallLog::FileCount(), false);
    for (const LoggedCall& call : CallLog::Calls()) {
        if (call.operation != recman::kBeginTransaction &&
            call.operation != recman::kEndTransaction &&
            call.operation != recman::kAbortTransaction && call.operation != recman::kClose)
            used[call.file] = true;
    }
    return used;
}

}  // namespace bench
