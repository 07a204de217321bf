#include "tools/Commands.h"
namespace tool {
int RunAudit(const Invocation& call) { return UsageError(call, "not yet"); }
}  // namespace tool
