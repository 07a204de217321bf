// CUpdateLineError: raised out of ProcessUpdateRecord for a line that cannot
// be applied at all (a date text that cannot be converted). The run driver
// reports it and goes on after the line's newline.
#ifndef TARVEL_STORE_UPDATELINEERROR_H
#define TARVEL_STORE_UPDATELINEERROR_H

#include "platform/CException.h"

class CUpdateLineError : public CException {
public:
    explicit CUpdateLineError(const CString& reason) : m_reason(reason) {}
    CString What() const override { return m_reason; }
    CString m_reason;
};

#endif
