// The price book's speed beside the benchmark's DefaultPrice, in one run on
// one loaded data folder: DefaultPrice over the order lines, one call at a
// time, then one customer's price book over every item unit with one worker
// and with two. Rates are lines per second of wall time; the ratios are
// what to read (the machine's speed cancels out).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "frame/UserLevel.h"
#include "tarvel/tarvel.h"
#include "tools/LinePricing.h"
#include "tools/OrderList.h"
#include "tools/SampleFiles.h"
#include "tools/desk/BookSelection.h"
#include "tools/desk/PriceBook.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The CPU time of the whole process (every thread) so far.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A pass's best lines a second of wall time, and of CPU time (all threads).
struct Rate {
    double wall = 0;
    double cpu = 0;
    void Keep(size_t lines, Clock::time_point start, double cpuStart) {
        wall = std::max(wall, static_cast<double>(lines) / Seconds(start));
        cpu = std::max(cpu, static_cast<double>(lines) / (CpuSeconds() - cpuStart));
    }
};

// The order lines, at most limit.
bool ReadOrderLines(const std::string& path, size_t limit, std::vector<tool::OrderLine>* orders) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !tool::ParseOrderList(text.str(), *orders, error) || orders->empty()) {
        std::fprintf(stderr, "tarvel-bench: cannot read the order lines of %s %s\n", path.c_str(),
                     error.c_str());
        return false;
    }
    if (orders->size() > limit) orders->resize(limit);
    return true;
}

// DefaultPrice over the order lines, one call at a time, each block filled
// as the price book fills its own (LinePricing.h); lines a second.
void DefaultPriceRate(const std::vector<tool::OrderLine>& orders, Rate* rate) {
    const Clock::time_point start = Clock::now();
    const double cpu = CpuSeconds();
    for (const tool::OrderLine& o : orders) {
        tool::PriceLine({o.customer, o.item, o.unit, static_cast<float>(o.lastPrice),
                         static_cast<float>(o.lastCost), o.lastPriceCode, o.lastMargin, false},
                        false);
    }
    rate->Keep(orders.size(), start, cpu);
}

// The price book of plan with workers; lines a second.
void BookRate(const desk::BookPlan& plan, int workers, Rate* rate) {
    desk::BookOptions options;
    options.workers = workers;
    size_t priced = 0;
    const Clock::time_point start = Clock::now();
    const double cpu = CpuSeconds();
    desk::PriceBook(plan, options,
                    [&](const desk::BookLine& line) { priced += line.priced.status == 0; });
    rate->Keep(plan.LineCount(), start, cpu);
    if (priced != plan.LineCount())
        std::printf("  (%zu of %zu lines found no item unit)\n", plan.LineCount() - priced,
                    plan.LineCount());
}

}  // namespace

int RunBook(const Options& options) {
    std::vector<tool::OrderLine> orders;
    if (!ReadOrderLines(options.data + "/" + tool::kSampleOrders, options.lines, &orders)) return 1;
    setenv("QUILLON_PROFILE_LOCATION", options.work.c_str(), 1);
    setenv("QUILLON_DATABASE_LOCATION", options.work.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (options.work + "/.config").c_str(), 1);
    setenv("TARVEL_UI", "none", 1);
    WriteUserLevel("SALESREP");
    ReloadSystemParameters();

    // The customer of the first order line: one who buys.
    desk::BookSelection selection;
    selection.customers = {orders.front().customer};
    desk::BookPlan plan;
    std::string error = desk::PlanBook(selection, &plan);
    if (!error.empty()) {
        std::fprintf(stderr, "tarvel-bench: %s\n", error.c_str());
        return 1;
    }

    std::printf(
        "\nPrice book of customer %s: %zu item units, beside DefaultPrice over %zu order lines\n\n",
        plan.customers.front().c_str(), plan.units.size(), orders.size());
    // Three rounds, the passes taking turns; each pass's best round counts,
    // so that a burst of other work on the machine spoils no figure alone.
    Rate warm, reference, one, two;
    DefaultPriceRate(orders, &warm);  // the files opened once, the pages read
    for (int round = 0; round < kRounds; ++round) {
        DefaultPriceRate(orders, &reference);
        BookRate(plan, 1, &one);
        BookRate(plan, 2, &two);
    }
    std::printf(
        "| pass (best of %d) | lines/s | x | lines/cpu-s | x |\n|---|---:|---:|---:|---:|\n",
        kRounds);
    std::printf("| DefaultPrice, order lines, one at a time | %.0f | 1.00 | %.0f | 1.00 |\n",
                reference.wall, reference.cpu);
    std::printf("| price book, 1 worker | %.0f | %.2f of DefaultPrice | %.0f | %.2f |\n", one.wall,
                one.wall / reference.wall, one.cpu, one.cpu / reference.cpu);
    std::printf("| price book, 2 workers | %.0f | %.2f of 1 worker | %.0f | %.2f of 1 worker |\n",
                two.wall, two.wall / one.wall, two.cpu, two.cpu / one.cpu);
    std::ifstream load("/proc/loadavg");
    std::string one1, five, fifteen;
    load >> one1 >> five >> fifteen;
    std::printf(
        "\nload average after the passes: %s %s %s (lines/cpu-s counts every thread's time: 2 "
        "workers\n"
        "near 1.00 of 1 worker there means the pool costs little and wall time scales with free "
        "cores)\n",
        one1.c_str(), five.c_str(), fifteen.c_str());
    return 0;
}

}  // namespace bench
