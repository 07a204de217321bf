/*
 * Keeps the service's counters behind one mutex. Handler threads add to them through CountRequest,
 * CountError and CountLines, and Render takes the same lock to write them all in the Prometheus
 * text format. Latency is stored per bucket, not cumulatively, and is summed only when rendered.
 * The std::map keys keep the output sorted by route and status, so each scrape lists the series in
 * the same order. The read cache's figures are not stored here; Render asks the cache for them on
 * each call.
 */
#include "tools/serve/Metrics.h"

#include <cstdio>

#include "platform/recman/ReadCache.h"

namespace serve {

namespace {

// Prints up to nine significant digits with no trailing zeros: 0.0005 prints as "0.0005", 1 as "1"
// and 2.5 as "2.5".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

void Header(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + " " + help + "\n";
    out += std::string("# TYPE ") + name + " " + type + "\n";
}

}  // namespace

void Metrics::CountRequest(const std::string& route, int status, double seconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_requests[{route, status}];
    Latency& latency = m_latency[route];
    ++latency.count;
    latency.sum += seconds;
    // Only the first bucket whose bound holds the time is counted. For example, 0.003 s goes to
    // the 0.005 bucket alone. A time over 10 s goes to no bucket and shows only in count, which is
    // the +Inf line.
    for (std::size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i]) {
            ++latency.buckets[i];
            break;
        }
}

void Metrics::CountError(const std::string& kind) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_errors[kind];
}

void Metrics::CountLines(std::uint64_t lines) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines += lines;
}

std::string Metrics::Render() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string out;
    Header(out, "tarvel_http_requests_total", "counter", "Requests answered, by route and status.");
    for (const auto& [key, count] : m_requests)
        out += "tarvel_http_requests_total{route=\"" + key.first + "\",status=\"" +
               std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";

    Header(out, "tarvel_http_request_duration_seconds", "histogram",
           "Time from a request's headers to the end of its response, by route.");
    for (const auto& [route, latency] : m_latency) {
        std::string label = "route=\"" + route + "\"";
        // Turns the per-bucket counts into the cumulative ones the format asks for. For example, 2
        // requests in the 0.001 bucket and 3 in the 0.005 bucket render as le 0.001 = 2 and le
        // 0.005 = 5.
        std::uint64_t cumulative = 0;
        for (std::size_t i = 0; i < kBuckets.size(); ++i) {
            cumulative += latency.buckets[i];
            out += "tarvel_http_request_duration_seconds_bucket{" + label + ",le=\"" +
                   Number(kBuckets[i]) + "\"} " + std::to_string(cumulative) + "\n";
        }
        out += "tarvel_http_request_duration_seconds_bucket{" + label + ",le=\"+Inf\"} " +
               std::to_string(latency.count) + "\n";
        out +=
            "tarvel_http_request_duration_seconds_sum{" + label + "} " + Number(latency.sum) + "\n";
        out += "tarvel_http_request_duration_seconds_count{" + label + "} " +
               std::to_string(latency.count) + "\n";
    }

    Header(out, "tarvel_http_errors_total", "counter",
           "Requests refused or failed, by the kind their error body names.");
    for (const auto& [kind, count] : m_errors)
        out += "tarvel_http_errors_total{kind=\"" + kind + "\"} " + std::to_string(count) + "\n";

    Header(out, "tarvel_lines_priced_total", "counter", "Order lines priced.");
    out += "tarvel_lines_priced_total " + std::to_string(m_lines) + "\n";

    // Read from the cache's single instance while this object's lock is held.
    recman::ReadCacheCounters cache = recman::ReadCache::Instance().Counters();
    Header(out, "tarvel_read_cache_hits_total", "counter",
           "Record reads answered from the record manager's read cache.");
    out += "tarvel_read_cache_hits_total " + std::to_string(cache.hits) + "\n";
    Header(out, "tarvel_read_cache_misses_total", "counter",
           "Record reads the read cache could not answer.");
    out += "tarvel_read_cache_misses_total " + std::to_string(cache.misses) + "\n";
    Header(out, "tarvel_read_cache_invalidations_total", "counter",
           "Files whose cached reads were dropped on a change.");
    out += "tarvel_read_cache_invalidations_total " + std::to_string(cache.invalidations) + "\n";
    Header(out, "tarvel_read_cache_bytes", "gauge", "Bytes the read cache holds.");
    out += "tarvel_read_cache_bytes " + std::to_string(cache.bytes) + "\n";
    return out;
}

}  // namespace serve
