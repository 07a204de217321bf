// What `tarvel serve` is told on its command line: where it listens, who may
// call it and the bounds it holds every request to.
#ifndef TARVEL_TOOLS_SERVE_SERVESETTINGS_H
#define TARVEL_TOOLS_SERVE_SERVESETTINGS_H

#include <cstddef>
#include <string>

#include "tools/Command.h"

namespace serve {

struct ServeSettings {
    std::string address = "127.0.0.1";
    int port = 8080;                     // 0: any free port (printed when listening)
    std::string token;                   // the bearer token every caller must present; "" none
    unsigned threads = 32;               // connections served at once
    std::size_t maxBodyBytes = 1 << 20;  // a larger request body is refused (413)
    std::size_t maxLines = 1000;         // order lines in one batch request
    unsigned timeoutSeconds = 10;        // reading a request, writing a response
    unsigned idleSeconds = 5;            // a kept-alive connection without a request
};

// Whether address names this machine's loopback interface only (127.0.0.0/8,
// ::1, localhost).
bool IsLoopback(const std::string& address);

// Reads the command's options into settings. The token comes from the file
// named by --token-file (never from the command line), which must be a
// regular file that neither its group nor others may read or write; an
// address other than loopback is refused without one. Returns kExitOk, or
// the usage status after printing what was wrong.
int ReadSettings(const tool::Invocation& call, ServeSettings& settings);

}  // namespace serve

#endif
