// tarvel-serve-load: many clients pricing through a running `tarvel serve`.
//
//   tarvel-serve-load snapshot PORT ORDERS OUT [--lines N] [--batch B]
//       prices the first N order lines of ORDERS (an order list) once, B
//       lines a request, and writes each line's answer, one a line, to OUT
//   tarvel-serve-load run PORT ORDERS BEFORE AFTER [--lines N] [--batch B]
//                         [--clients C] [--seconds S]
//       C clients send batch requests of B of those lines for S seconds,
//       each as fast as it is answered; every answered line must be the one
//       of snapshot BEFORE or of snapshot AFTER (taken before and after an
//       update). Prints requests, lines, errors, lines a second and the
//       median and 99th percentile of a request's time; exits 1 on any
//       error or an answer from neither snapshot (the first few of which
//       it shows beside the snapshots' answers).
//
// tools/run-serve-load.sh builds it, starts the service and applies the
// update files while it runs.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/OrderList.h"
#include "tools/ParseCommandLine.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int port = 0;
    std::string orders;
    size_t lines = 100000;
    size_t batch = 100;
    unsigned clients = 32;
    unsigned seconds = 60;
};

// The digest of a line's answer. A line's error names its place in the
// batch ("lines[34].unit"), which is no part of the answer: the number is
// left out.
uint64_t Digest(std::string_view text) {
    uint64_t hash = 1469598103934665603ull;
    const bool isError = text.compare(0, 9, "{\"error\":") == 0;
    bool inPlace = false;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (inPlace && c >= '0' && c <= '9') continue;
        inPlace = isError && (c == '[' || (inPlace && c != ']'));
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

// The request objects of the order lines, as JSON texts.
bool ReadLines(const Options& options, std::vector<std::string>& lines) {
    std::ifstream in(options.orders, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<tool::OrderLine> orders;
    std::string error;
    if (!in || !tool::ParseOrderList(text.str(), orders, error) || orders.empty()) {
        std::fprintf(stderr, "tarvel-serve-load: cannot read %s %s\n", options.orders.c_str(),
                     error.c_str());
        return false;
    }
    for (size_t i = 0; i < options.lines && i < orders.size(); ++i) {
        const tool::OrderLine& o = orders[i];
        lines.push_back(nlohmann::json{
            {"customer", o.customer},
            {"item", o.item},
            {"unit", o.unit},
            {"lastPrice", o.lastPrice},
            {"lastCost", o.lastCost},
            {"lastPriceCode", o.lastPriceCode},
            {"lastMargin",
             o.lastMargin}}.dump());
    }
    return true;
}

// The objects of a batch answer {"lines":[{...},...]}, as texts, in order.
std::vector<std::string_view> AnswerLines(std::string_view body) {
    std::vector<std::string_view> objects;
    size_t start = body.find('[');
    if (start == std::string_view::npos) return objects;
    int depth = 0;
    bool inString = false;
    size_t open = 0;
    for (size_t i = start + 1; i < body.size(); ++i) {
        char c = body[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            if (depth++ == 0) open = i;
        } else if (c == '}' && --depth == 0) {
            objects.push_back(body.substr(open, i - open + 1));
        }
    }
    return objects;
}

std::string BatchBody(const std::vector<std::string>& lines, size_t first, size_t count) {
    std::string body = "{\"lines\":[";
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) body += ',';
        body += lines[(first + k) % lines.size()];
    }
    return body + "]}";
}

httplib::Client Connect(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    client.set_write_timeout(60, 0);
    client.set_keep_alive(true);
    return client;
}

int Snapshot(const Options& options, const std::string& out) {
    std::vector<std::string> lines;
    if (!ReadLines(options, lines)) return 2;
    httplib::Client client = Connect(options.port);
    std::ofstream file(out);
    for (size_t first = 0; first < lines.size(); first += options.batch) {
        size_t count = std::min(options.batch, lines.size() - first);
        auto answer = client.Post("/v1/prices", BatchBody(lines, first, count), "application/json");
        if (!answer || answer->status != 200) {
            std::fprintf(stderr, "tarvel-serve-load: batch at line %zu failed\n", first);
            return 1;
        }
        std::vector<std::string_view> objects = AnswerLines(answer->body);
        if (objects.size() != count) return 1;
        for (std::string_view object : objects) file << object << '\n';
    }
    return file ? 0 : 1;
}

bool ReadSnapshot(const std::string& path, std::vector<std::string>& answers,
                  std::vector<uint64_t>& digests) {
    std::ifstream in(path);
    for (std::string answer; std::getline(in, answer);) {
        digests.push_back(Digest(answer));
        answers.push_back(std::move(answer));
    }
    return !digests.empty();
}

// An answer from neither snapshot, kept to be shown.
struct Stray {
    size_t line;
    std::string answer;
};

struct ClientTally {
    std::vector<double> seconds;  // one per answered request
    uint64_t lines = 0, errors = 0, neither = 0, before = 0, after = 0;
    std::vector<Stray> strays;  // the first few
};

int Run(const Options& options, const std::string& beforePath, const std::string& afterPath) {
    std::vector<std::string> lines;
    std::vector<uint64_t> before, after;
    std::vector<std::string> beforeText, afterText;
    if (!ReadLines(options, lines) || !ReadSnapshot(beforePath, beforeText, before) ||
        !ReadSnapshot(afterPath, afterText, after) || before.size() != lines.size() ||
        after.size() != lines.size()) {
        std::fprintf(stderr, "tarvel-serve-load: the snapshots do not match the order lines\n");
        return 2;
    }
    size_t changed = 0;
    for (size_t i = 0; i < lines.size(); ++i) changed += before[i] != after[i];

    std::vector<ClientTally> tallies(options.clients);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(options.seconds);
    std::vector<std::thread> clients;
    for (unsigned c = 0; c < options.clients; ++c)
        clients.emplace_back([&, c] {
            ClientTally& tally = tallies[c];
            httplib::Client client = Connect(options.port);
            // Clients start spread over the lines and step through them.
            size_t first = lines.size() * c / options.clients;
            while (Clock::now() < end) {
                std::string body = BatchBody(lines, first, options.batch);
                Clock::time_point sent = Clock::now();
                auto answer = client.Post("/v1/prices", body, "application/json");
                double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
                std::vector<std::string_view> objects;
                if (answer && answer->status == 200) objects = AnswerLines(answer->body);
                if (objects.size() != options.batch) {
                    ++tally.errors;
                    continue;
                }
                tally.seconds.push_back(seconds);
                for (size_t k = 0; k < objects.size(); ++k) {
                    size_t i = (first + k) % lines.size();
                    uint64_t digest = Digest(objects[k]);
                    if (digest == before[i])
                        ++tally.before;
                    else if (digest == after[i])
                        ++tally.after;
                    else if (++tally.neither <= 3)
                        tally.strays.push_back({i, std::string(objects[k])});
                }
                tally.lines += objects.size();
                first = (first + options.batch) % lines.size();
            }
        });
    for (std::thread& client : clients) client.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    ClientTally all;
    for (const ClientTally& t : tallies) {
        all.seconds.insert(all.seconds.end(), t.seconds.begin(), t.seconds.end());
        all.lines += t.lines;
        all.errors += t.errors;
        all.neither += t.neither;
        all.before += t.before;
        all.after += t.after;
        all.strays.insert(all.strays.end(), t.strays.begin(), t.strays.end());
    }
    std::sort(all.seconds.begin(), all.seconds.end());
    auto percentile = [&](double p) {
        return all.seconds.empty()
                   ? 0.0
                   : all.seconds[std::min(all.seconds.size() - 1,
                                          static_cast<size_t>(p * all.seconds.size()))];
    };
    std::printf("order lines: %zu, of which the update changes %zu\n", lines.size(), changed);
    std::printf("clients %u, batch %zu lines, %.1f s\n", options.clients, options.batch, elapsed);
    std::printf("requests %zu, lines %" PRIu64 ", errors %" PRIu64 "\n", all.seconds.size(),
                all.lines, all.errors);
    std::printf("answers as before the update %" PRIu64 ", as after %" PRIu64 ", neither %" PRIu64
                "\n",
                all.before, all.after, all.neither);
    std::printf("throughput %.0f lines/s, %.1f requests/s\n", all.lines / elapsed,
                all.seconds.size() / elapsed);
    std::printf("request time p50 %.2f ms, p99 %.2f ms\n", percentile(0.5) * 1000,
                percentile(0.99) * 1000);
    for (size_t k = 0; k < all.strays.size() && k < 3; ++k) {
        const Stray& stray = all.strays[k];
        std::printf("line %zu %s\n  answered %s\n  before   %s\n  after    %s\n", stray.line,
                    lines[stray.line].c_str(), stray.answer.c_str(), beforeText[stray.line].c_str(),
                    afterText[stray.line].c_str());
    }
    return all.errors == 0 && all.neither == 0 ? 0 : 1;
}

// Adds the options both commands take.
void Common(CLI::App* command, Options& options) {
    command->add_option("PORT", options.port, "the service's port on 127.0.0.1")
        ->required()
        ->check(CLI::Range(1, 65535));
    command->add_option("ORDERS", options.orders, "the order list")->required();
    command->add_option("--lines", options.lines, "the first N order lines")
        ->check(CLI::PositiveNumber);
    command->add_option("--batch", options.batch, "lines a request")->check(CLI::PositiveNumber);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string out, before, after;
    CLI::App app("Many clients pricing through a running `tarvel serve`.", "tarvel-serve-load");
    app.require_subcommand(1);
    CLI::App* snapshot = app.add_subcommand("snapshot", "each line's answer, once, to OUT");
    Common(snapshot, options);
    snapshot->add_option("OUT", out, "the snapshot file")->required();
    CLI::App* run = app.add_subcommand("run", "clients checked against two snapshots");
    Common(run, options);
    run->add_option("BEFORE", before, "the snapshot before the update")->required();
    run->add_option("AFTER", after, "the snapshot after the update")->required();
    run->add_option("--clients", options.clients, "clients at once")->check(CLI::PositiveNumber);
    run->add_option("--seconds", options.seconds, "how long")->check(CLI::PositiveNumber);
    if (std::optional<int> stop = tool::ParseOrStop(app, argc, argv)) return *stop;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return run->parsed() ? Run(options, before, after) : Snapshot(options, out);
}
