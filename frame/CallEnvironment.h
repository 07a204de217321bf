// The pricing environment of one export call (pricing/Environment.h). Every
// pricing and dialog export makes one on entry and hands its Env() down.
//
// Each host thread has its own customer pricing context, kept from call to
// call, so that threads never see each other's customer; within a thread,
// calls behave exactly as the calls of a single-threaded host: the context
// holds the customer priced last, and after a load of the system parameters
// (at start, or ReloadSystemParameters on any thread) the thread's next call
// starts from a reset context with the new system sequence.
#ifndef TARVEL_FRAME_CALLENVIRONMENT_H
#define TARVEL_FRAME_CALLENVIRONMENT_H

#include <memory>

#include "frame/ParameterStore.h"
#include "pricing/Environment.h"

namespace frame {

class CallEnvironment {
  public:
    // Takes the parameters in force, and brings this thread's customer
    // pricing context up to their load.
    CallEnvironment();
    CallEnvironment(const CallEnvironment&) = delete;
    CallEnvironment& operator=(const CallEnvironment&) = delete;

    // Valid while this object lives.
    pricing::Environment Env() const;

  private:
    std::shared_ptr<const PublishedParameters> m_params;
};

}  // namespace frame

#endif
