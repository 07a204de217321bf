// The exception classes of our MFC-like layer. Exports catch CException* at
// their boundary and delete it (Delete()); nothing else is caught there.
#ifndef TARVEL_PLATFORM_CEXCEPTION_H
#define TARVEL_PLATFORM_CEXCEPTION_H

#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CException : public CObject {
  public:
    // Frees the exception; the only way an exception caught by pointer ends.
    void Delete() { delete this; }
    virtual CString What() const { return "exception"; }
};

class CMemoryException : public CException {
  public:
    CString What() const override { return "out of memory"; }
};

class CFileException : public CException {
  public:
    enum Cause { none, genericException, fileNotFound, badPath, accessDenied, endOfFile };
    CFileException(Cause cause, const CString& fileName)
        : m_cause(cause), m_strFileName(fileName) {}
    CString What() const override { return "file error: " + m_strFileName; }
    Cause m_cause;
    CString m_strFileName;
};

// Throws a new CMemoryException (caught as a pointer at the export frame).
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowFileException(CFileException::Cause cause, const CString& fileName);

#endif
