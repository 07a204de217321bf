/*
 * Gathers the figures the benchmark reports: per-thread CPU time from getrusage, latency
 * percentiles from a pass's per-call times, and resident memory from /proc/self/status, whose peak
 * can be reset through /proc/self/clear_refs.
 */
#include "bench/Measure.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

namespace {

// Finds the line that starts with the field and a colon. For example, "VmRSS:   12345 kB" gives
// 12345, because stoll skips the spaces and stops at " kB". A missing field gives 0.
int64_t StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::stoll(line.substr(length + 1));
    }
    return 0;
}

}  // namespace

double ThreadCpuSeconds() {
    struct rusage usage {};
    if (getrusage(RUSAGE_THREAD, &usage) != 0) return 0;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Latency Summarize(std::vector<int64_t> nanos, double seconds, double cpuSeconds) {
    Latency l;
    l.calls = nanos.size();
    if (nanos.empty()) return l;
    auto at = [&](double share) {
        // Rounds to the nearest index of the sorted order: with 101 times, 0.99 * 100 + 0.5 = 99.5
        // gives index 99. nth_element reorders only the local copy.
        size_t i = static_cast<size_t>(share * static_cast<double>(nanos.size() - 1) + 0.5);
        std::nth_element(nanos.begin(), nanos.begin() + static_cast<long>(i), nanos.end());
        return static_cast<double>(nanos[i]) / 1000.0;
    };
    l.medianUs = at(0.5);
    l.p99Us = at(0.99);
    l.perSecond = seconds > 0 ? static_cast<double>(nanos.size()) / seconds : 0;
    l.perCpuSecond = cpuSeconds > 0 ? static_cast<double>(nanos.size()) / cpuSeconds : 0;
    return l;
}

int64_t ResidentKb() { return StatusKb("VmRSS"); }

int64_t PeakResidentKb() { return StatusKb("VmHWM"); }

bool ResetPeak() {
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace bench
