// Neutral answers of the pricing entry points that are not written yet: each
// ends normally (0) having found nothing, with the block's found flags
// cleared and every other field as the host left it. One function per
// section; each goes when its method is written in its own file.
#include "pricing/PricingEntryPoints.h"

namespace pricing {
}  // namespace pricing
