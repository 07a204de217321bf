/*
 * Hands out one function-local static mutex, created on first use.
 */
#include "tools/serve/ExportCalls.h"

namespace serve {

std::mutex& ExportMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace serve
