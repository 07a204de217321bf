// The parameter store: the system parameters in force, shared by every
// thread of the host. A load (CPriceDLL::LoadSystemParameters) builds a new
// set and publishes it whole; a call that began before sees the old set to
// its end, a call that begins after sees the new one, and no call ever sees
// part of each.
//
// Each published set carries the number of the load it came from. A thread
// whose customer pricing context was made under an earlier load resets it
// at the start of its next call (CallEnvironment.h), as the load itself
// reset the one context of a single-threaded host.
#ifndef TARVEL_FRAME_PARAMETERSTORE_H
#define TARVEL_FRAME_PARAMETERSTORE_H

#include <cstdint>
#include <memory>

#include "pricing/SystemParameters.h"

namespace frame {

struct PublishedParameters {
    pricing::SystemParameters values;
    uint64_t load = 0;  // the load that made them: 0 before the first
};

// The set in force. Never null: before the first load, the defaults.
std::shared_ptr<const PublishedParameters> CurrentParameters();

// Publishes values as the result of a new load: every thread's customer
// pricing context is reset at its next call.
void PublishLoadedParameters(const pricing::SystemParameters& values);

// Replaces the values in force without a load (tools and tests that set a
// parameter): customer pricing contexts are kept, as they were when a
// parameter was changed in place.
void ReplaceParameters(const pricing::SystemParameters& values);

}  // namespace frame

#endif
