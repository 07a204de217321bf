// A trace that hands every note on to an outer trace, indented by two
// blanks: the notes of a method that another pricing function calls stand
// under the caller's own. And Note, which notes only when there is a trace.
#ifndef TARVEL_PRICING_INDENTTRACE_H
#define TARVEL_PRICING_INDENTTRACE_H

#include "pricing/Trace.h"

namespace pricing {

class IndentTrace : public Trace {
  public:
    explicit IndentTrace(Trace* outer) : m_outer(outer) {}
    // This trace when there is an outer one, else null (nothing is noted).
    Trace* Get() { return m_outer ? this : nullptr; }

  protected:
    void Write(std::string_view note) override {
        m_outer->Note("  %.*s", static_cast<int>(note.size()), note.data());
    }

  private:
    Trace* m_outer;
};

// Notes on trace (printf rules) when there is one; nothing is formatted
// without.
template <class... Args>
void Note(Trace* trace, const char* format, Args... args) {
    if (trace) trace->Note(format, args...);
}

}  // namespace pricing

#endif
