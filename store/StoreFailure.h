// Store failures: a table read that the store could not answer.
//
// A read (open, a keyed get, a step, stat) answers a lookup when its status
// is found (0), not found (4), end of file (9) or no such table (12): a price
// may be reached from those. Any other status (an I/O error, a locked file or
// record, a lost server connection, a file of another layout or not ours,
// access denied, ...) says nothing about the data, and a price reached past it
// could be another method's.
//
// While a StrictReads scope lives on a thread, every table read of that
// thread that meets such a status raises CStoreFailure (a CException, which
// the export frame answers with the export's failure value) instead of
// returning the status. Outside a scope (loads, tools) statuses pass up as
// before.
#ifndef TARVEL_STORE_STOREFAILURE_H
#define TARVEL_STORE_STOREFAILURE_H

#include "platform/CException.h"
#include "tarvel/CString.h"

namespace store {

// Whether status answers a lookup (0, 4, 9 or 12).
bool AnswersLookup(int status);

// Whether operation (a record manager operation code) reads a table.
bool IsReadOperation(int operation);

// A table read that met a store failure: the table's file name and status.
class CStoreFailure : public CException {
  public:
    CStoreFailure(const CString& table, int status) : m_table(table), m_status(status) {}
    CString What() const override;
    CString m_table;
    int m_status;
};

// Reads of this thread are strict while the outermost scope lives. Entering
// the outermost scope forgets the thread's last store failure.
class StrictReads {
  public:
    StrictReads();
    ~StrictReads();
    StrictReads(const StrictReads&) = delete;
    StrictReads& operator=(const StrictReads&) = delete;

    // Whether a scope lives on this thread.
    static bool Active();
};

// Called with every read's status: inside a StrictReads scope, raises
// CStoreFailure for a status that answers no lookup (and notes it as the
// thread's last store failure); otherwise does nothing.
void CheckRead(const CString& table, int status);

// The last store failure raised on this thread since its outermost
// StrictReads scope began; status 0 when there was none.
struct StoreFailureNote {
    CString table;
    int status = 0;
};
StoreFailureNote LastStoreFailure();

}  // namespace store

#endif
