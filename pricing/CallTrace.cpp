/*
 * Holds one trace pointer per thread; scopes save the previous pointer and restore it, so they
 * nest.
 */
#include "pricing/CallTrace.h"

namespace pricing {

namespace {
thread_local Trace* t_callTrace = nullptr;
}  // namespace

Trace* CurrentCallTrace() { return t_callTrace; }

CallTraceScope::CallTraceScope(Trace* trace) : m_previous(t_callTrace) { t_callTrace = trace; }

CallTraceScope::~CallTraceScope() { t_callTrace = m_previous; }

}  // namespace pricing
