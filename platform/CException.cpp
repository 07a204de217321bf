/*
 * Throws heap-allocated exceptions, which the catcher must free with Delete().
 */
#include "platform/CException.h"

void AfxThrowMemoryException() { throw new CMemoryException(); }

void AfxThrowFileException(CFileException::Cause cause, const CString& fileName) {
    throw new CFileException(cause, fileName);
}
