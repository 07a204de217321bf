/*
 * Gives each export call the parameters in force together with this thread's customer pricing
 * context. That context is reset whenever a newer parameter load has been published since the
 * thread last used it.
 */
#include "frame/CallEnvironment.h"

namespace frame {

namespace {

struct ThreadState {
    pricing::CustomerPricingContext customer;
    uint64_t load = 0;  // the load the context was last reset for
};

ThreadState& State() {
    thread_local ThreadState state;
    return state;
}

}  // namespace

CallEnvironment::CallEnvironment() : m_params(CurrentParameters()) {
    ThreadState& state = State();
    if (state.load != m_params->load) {
        pricing::ResetCustomerPricingContext(state.customer);
        pricing::UseSystemSequence(state.customer, m_params->values);
        state.load = m_params->load;
    }
}

pricing::Environment CallEnvironment::Env() const {
    return pricing::Environment{m_params->values, State().customer};
}

}  // namespace frame
