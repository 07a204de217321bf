// CUpdateLineError: thrown (by value, caught by reference) out of
// ProcessUpdateRecord for a line that cannot be applied at all (a date text
// that cannot be converted). The run driver reports it and goes on after
// the line's newline.
#ifndef TARVEL_STORE_UPDATELINEERROR_H
#define TARVEL_STORE_UPDATELINEERROR_H

#include <stdexcept>

#include "tarvel/CString.h"

class CUpdateLineError : public std::runtime_error {
  public:
    explicit CUpdateLineError(const CString& reason)
        : std::runtime_error(static_cast<const char*>(reason)) {}
};

#endif
