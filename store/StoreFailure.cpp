/*
 * Decides which read statuses answer a lookup. While a StrictReads scope is open on the thread, it
 * turns any other read status into a thrown CStoreFailure. A per-thread depth counter lets scopes
 * nest, and only the outermost entry clears the last noted failure, which CheckRead records just
 * before throwing.
 */
#include "store/StoreFailure.h"

#include "platform/recman/RecordManager.h"

namespace store {

namespace {
thread_local int t_strictDepth = 0;
thread_local StoreFailureNote t_last;
}  // namespace

bool AnswersLookup(int status) {
    return status == recman::kSuccess || status == recman::kKeyNotFound ||
           status == recman::kEndOfFile || status == recman::kFileNotFound;
}

bool IsReadOperation(int operation) {
    switch (operation) {
        case recman::kOpen:
        case recman::kGetEqual:
        case recman::kGetNext:
        case recman::kGetPrevious:
        case recman::kGetGreater:
        case recman::kGetGreaterOrEqual:
        case recman::kGetLessThan:
        case recman::kGetLessOrEqual:
        case recman::kGetFirst:
        case recman::kGetLast:
        case recman::kStat:
        case recman::kGetPosition:
        case recman::kGetDirect:
        case recman::kStepNext:
        case recman::kStepFirst:
        case recman::kStepLast:
        case recman::kStepPrevious:
            return true;
        default:
            return false;
    }
}

CString CStoreFailure::What() const {
    CString text;
    text.Format("%s: status %d", m_table.c_str(), m_status);
    return text;
}

StrictReads::StrictReads() {
    // The post-increment clears the note only when the depth goes from 0 to 1, so an inner scope
    // keeps a failure noted earlier in the outer one.
    if (t_strictDepth++ == 0) t_last = StoreFailureNote{};
}

StrictReads::~StrictReads() { --t_strictDepth; }

bool StrictReads::Active() { return t_strictDepth > 0; }

void CheckRead(const CString& table, int status) {
    if (t_strictDepth == 0 || AnswersLookup(status)) return;
    t_last = StoreFailureNote{table, status};
    // Thrown as a pointer made with new, so whoever catches it owns the object.
    throw new CStoreFailure(table, status);
}

StoreFailureNote LastStoreFailure() { return t_last; }

}  // namespace store
