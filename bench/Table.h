// The benchmark's printed rows: each figure beside its reference and their
// ratio.
#ifndef TARVEL_BENCH_TABLE_H
#define TARVEL_BENCH_TABLE_H

#include <cstdio>
#include <string>

#include "bench/Measure.h"

namespace bench {

// "x ours / reference" of a time, "x ours / reference" of a rate: above 1 a
// time is longer, below 1 a rate is lower than the reference's.
inline double Ratio(double ours, double reference) { return reference > 0 ? ours / reference : 0; }

// Columns: calls; median and 99th percentile wall time of one call; calls
// per second of wall time and per second of the CPU time used (one core);
// the same for the reference; ratios.
inline void PrintLatencyHeader(const char* what) {
    std::printf("%-19s %7s | %7s %7s %8s %8s | %7s %7s %8s %8s | %5s %5s %5s\n", what, "calls",
                "median", "p99", "calls/s", "/cpu-s", "median", "p99", "calls/s", "/cpu-s", "x med",
                "x p99", "x cpu");
    std::printf("%-19s %7s | %7s %7s %8s %8s | %7s %7s %8s %8s | %5s %5s %5s\n", "", "", "us", "us",
                "", "", "us", "us", "", "", "", "", "");
}

// A ratio, or "-" beside a reference of next to nothing (a call that mostly
// needs no record: its reference issues nothing).
inline std::string RatioText(double ours, double reference, double least) {
    if (reference < least) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", Ratio(ours, reference));
    return text;
}

inline void PrintLatencyRow(const std::string& name, const Latency& ours, const Latency& ref) {
    std::printf("%-19s %7zu | %7.1f %7.1f %8.0f %8.0f | %7.1f %7.1f %8.0f %8.0f | %5s %5s %5s\n",
                name.c_str(), ours.calls, ours.medianUs, ours.p99Us, ours.perSecond,
                ours.perCpuSecond, ref.medianUs, ref.p99Us, ref.perSecond, ref.perCpuSecond,
                RatioText(ours.medianUs, ref.medianUs, 0.5).c_str(),
                RatioText(ours.p99Us, ref.p99Us, 0.5).c_str(),
                RatioText(ours.perCpuSecond, ref.perCpuSecond, 0).c_str());
}

}  // namespace bench

#endif
