// How the service's threads reach the exports and the table classes.
#ifndef TARVEL_TOOLS_SERVE_EXPORTCALLS_H
#define TARVEL_TOOLS_SERVE_EXPORTCALLS_H

#include <mutex>

namespace serve {

// Held around every call into the library: the calls are made one at a time.
std::mutex& ExportMutex();

}  // namespace serve

#endif
