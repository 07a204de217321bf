// The round trips this process makes to a PostgreSQL server: every libpq
// call that sends statements and waits for their answer (an execution, a
// prepare, a command, a pipeline's sync) is counted. tarvel-bench is linked
// with --wrap for each of them (CMakeLists.txt).
#ifndef TARVEL_BENCH_ROUNDTRIPS_H
#define TARVEL_BENCH_ROUNDTRIPS_H

#include <cstdint>

namespace bench {

// Round trips since the process started.
uint64_t RoundTrips();

}  // namespace bench

#endif
