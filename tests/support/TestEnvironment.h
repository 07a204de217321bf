// The system parameters and the customer pricing context as tests set and
// read them: the parameters in force edited one member at a time, and the
// calling thread's environment as an export call makes it.
#ifndef TARVEL_TESTS_SUPPORT_TESTENVIRONMENT_H
#define TARVEL_TESTS_SUPPORT_TESTENVIRONMENT_H

#include <memory>
#include <vector>

#include "frame/CallEnvironment.h"
#include "frame/ParameterStore.h"
#include "pricing/LoadCustomerContext.h"

namespace tarvel_test {

// A copy of the parameters in force that replaces them (without a load:
// customer contexts are kept) when it goes, at the end of the statement that
// made it: Param()->m_costLevel = 3. One Param() per statement.
class ParamEdit {
  public:
    ParamEdit() : m_values(frame::CurrentParameters()->values) {}
    ~ParamEdit() { frame::ReplaceParameters(m_values); }
    ParamEdit(const ParamEdit&) = delete;
    ParamEdit& operator=(const ParamEdit&) = delete;
    pricing::SystemParameters* operator->() { return &m_values; }

  private:
    pricing::SystemParameters m_values;
};

inline ParamEdit Param() { return {}; }

// This thread's environment, brought up to the parameters in force as an
// export call brings it. The parameters it refers to are kept for the
// thread's lifetime, so that a dialog may hold it.
inline pricing::Environment Env() {
    thread_local std::vector<std::unique_ptr<frame::CallEnvironment>> held;
    held.push_back(std::make_unique<frame::CallEnvironment>());
    return held.back()->Env();
}

// This thread's customer pricing context, brought up to the parameters in force.
inline pricing::CustomerPricingContext& Context() { return Env().customer; }

// The context reset and given the system sequence, as a load leaves it.
inline void ResetContext() {
    pricing::Environment env = Env();
    pricing::ResetCustomerPricingContext(env.customer);
    pricing::UseSystemSequence(env.customer, env.params);
}

inline bool LoadContext(const char* customerNumber) {
    return pricing::LoadCustomerPricingContext(Env(), customerNumber);
}

}  // namespace tarvel_test

#endif
