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

inline void PrintLatencyHeader(const char* what) {
    std::printf("%-18s %8s | %9s %9s %10s | %9s %9s %10s | %6s %6s %6s\n", what, "calls",
                "median", "p99", "calls/s", "ref med", "ref p99", "ref/s", "x med", "x p99",
                "x rate");
    std::printf("%-18s %8s | %9s %9s %10s | %9s %9s %10s | %6s %6s %6s\n", "", "", "us", "us",
                "", "us", "us", "", "", "", "");
}

inline void PrintLatencyRow(const std::string& name, const Latency& ours, const Latency& ref) {
    std::printf("%-18s %8zu | %9.1f %9.1f %10.0f | %9.1f %9.1f %10.0f | %6.2f %6.2f %6.2f\n",
                name.c_str(), ours.calls, ours.medianUs, ours.p99Us, ours.perSecond, ref.medianUs,
                ref.p99Us, ref.perSecond, Ratio(ours.medianUs, ref.medianUs),
                Ratio(ours.p99Us, ref.p99Us), Ratio(ours.perSecond, ref.perSecond));
}

}  // namespace bench

#endif
