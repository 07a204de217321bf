// serve: the pricing service over HTTP and JSON (tools/serve/).
#include "tools/Commands.h"
#include "tools/serve/PricingService.h"
#include "tools/serve/ServeSettings.h"

namespace tool {

int RunServe(const Invocation& call) {
    serve::ServeSettings settings;
    int rc = serve::ReadSettings(call, settings);
    if (rc != kExitOk) return rc;
    return serve::RunPricingService(settings);
}

}  // namespace tool
