// The service's counters, written in the Prometheus text format (version
// 0.0.4): requests by route and status, the time requests took as a
// histogram by route, refused requests by kind, order lines priced, and the
// record manager's read cache.
#ifndef TARVEL_TOOLS_SERVE_METRICS_H
#define TARVEL_TOOLS_SERVE_METRICS_H

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace serve {

class Metrics {
  public:
    // The upper bounds of the latency histogram's buckets, in seconds.
    static constexpr std::array<double, 14> kBuckets = {
        0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};

    // One answered request: its route (a pattern, never the raw path, so that
    // the label set stays small), its status and the seconds it took.
    void CountRequest(const std::string& route, int status, double seconds);
    // One refused or failed request, by the kind its error body names.
    void CountError(const std::string& kind);
    void CountLines(std::uint64_t lines);

    // Every counter in the text format, the read cache's with them.
    std::string Render() const;

  private:
    struct Latency {
        std::array<std::uint64_t, kBuckets.size()> buckets{};  // not cumulative
        std::uint64_t count = 0;
        double sum = 0;
    };

    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, int>, std::uint64_t> m_requests;
    std::map<std::string, Latency> m_latency;
    std::map<std::string, std::uint64_t> m_errors;
    std::uint64_t m_lines = 0;
};

}  // namespace serve

#endif
