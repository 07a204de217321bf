// The pricing environment: everything a pricing call or a dialog reads
// besides its request block and the tables. The export frame owns one per
// host thread and hands it down; nothing below the frame keeps state of its
// own between calls.
//
//   params    the system parameters in force when the call began (never
//             changed during the call, whatever a reload on another thread
//             does);
//   customer  the customer pricing context of the calling thread: the
//             customer priced last on this thread and its working sequence.
//             Pricing reloads it when another customer comes, and cost-plus
//             pricing may lower its markup (see SequenceWalk.h).
//
// The tables themselves need no place here: the record manager keeps the
// open files, read transactions and write transaction of each thread apart.
#ifndef TARVEL_PRICING_ENVIRONMENT_H
#define TARVEL_PRICING_ENVIRONMENT_H

#include "pricing/CustomerContext.h"
#include "pricing/SystemParameters.h"

namespace pricing {

struct Environment {
    const SystemParameters& params;
    CustomerPricingContext& customer;
};

}  // namespace pricing

#endif
