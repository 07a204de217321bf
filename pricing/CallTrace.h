// The trace of the pricing call running on this thread. A tool that wants a
// call made through the exports explained (tarvel price --explain) puts its
// Trace in place for the duration of that call with a CallTraceScope; the
// entry points hand CurrentCallTrace() to the code that prices. The exports
// themselves never set one, so an ordinary call reads a null pointer and
// formats nothing.
#ifndef TARVEL_PRICING_CALLTRACE_H
#define TARVEL_PRICING_CALLTRACE_H

#include "pricing/Trace.h"

namespace pricing {

// The trace in place on this thread, or null.
Trace* CurrentCallTrace();

// Puts trace in place for the scope's lifetime and restores the one before
// it afterwards.
class CallTraceScope {
  public:
    explicit CallTraceScope(Trace* trace);
    ~CallTraceScope();
    CallTraceScope(const CallTraceScope&) = delete;
    CallTraceScope& operator=(const CallTraceScope&) = delete;

  private:
    Trace* m_previous;
};

}  // namespace pricing

#endif
