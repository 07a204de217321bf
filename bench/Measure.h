// What the benchmark measures with: a clock, latency summaries and the
// process's resident memory.
#ifndef TARVEL_BENCH_MEASURE_H
#define TARVEL_BENCH_MEASURE_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// CPU time this thread has used (user and system), in seconds.
double ThreadCpuSeconds();

// Per-call times of a pass over some calls, summarised.
struct Latency {
    size_t calls = 0;
    double medianUs = 0;
    double p99Us = 0;
    double perSecond = 0;     // calls over the pass's wall time
    double perCpuSecond = 0;  // calls over the CPU time the pass used: the rate of one
                              // core of its own, whatever else the machine runs
};

// Times (nanoseconds, one per call), the wall time and the CPU time of the pass.
Latency Summarize(std::vector<int64_t> nanos, double seconds, double cpuSeconds);

// Resident memory of this process in KiB: now (VmRSS) and the peak since the
// start or the last ResetPeak (VmHWM); 0 when /proc cannot be read.
int64_t ResidentKb();
int64_t PeakResidentKb();
// Makes the peak the present size (Linux: /proc/self/clear_refs); false
// when the system does not allow it (the peak then counts from the start).
bool ResetPeak();

}  // namespace bench

#endif
