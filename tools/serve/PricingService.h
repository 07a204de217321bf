// The pricing service's life: listen, serve requests on a pool of threads
// until SIGTERM or SIGINT, then finish the requests in flight and stop.
#ifndef TARVEL_TOOLS_SERVE_PRICINGSERVICE_H
#define TARVEL_TOOLS_SERVE_PRICINGSERVICE_H

#include "tools/serve/ServeSettings.h"

namespace serve {

// Serves on settings.address and settings.port from the data folder the
// library has loaded. Once listening it prints "listening on http://HOST:PORT"
// (the port chosen when settings.port is 0) on standard output. Returns
// tool::kExitOk after a signal stopped it and every request in flight was
// answered, tool::kExitUsage when it cannot listen there.
int RunPricingService(const ServeSettings& settings);

}  // namespace serve

#endif
