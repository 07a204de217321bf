// The pricing part: DefaultPrice and the single pricing exports, called as a
// host calls them, over the generated order lines.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "bench/Bench.h"
#include "bench/CallLog.h"
#include "bench/Measure.h"
#include "bench/Reference.h"
#include "bench/RoundTrips.h"
#include "bench/Table.h"
#include "frame/UserLevel.h"
#include "platform/recman/ReadCache.h"
#include "platform/recman/RecordManager.h"
#include "tables/CCustomerDB.h"
#include "tables/CItemUnitDB.h"
#include "tables/CPriceContractDB.h"
#include "tarvel/tarvel.h"
#include "tools/OrderList.h"
#include "tools/SampleFiles.h"
#include "tools/gen-data/Distributor.h"

namespace bench {

namespace {

// Fills a fixed-size text field: the format left-justifies text, pads it with spaces to N-1
// characters and cuts it at N-1, and snprintf ends the field with a NUL. For char[5], "AB" becomes
// "AB  " and "ABCDEFG" becomes "ABCD".
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%-*.*s", static_cast<int>(N - 1), static_cast<int>(N - 1),
                  text.c_str());
}

// Clears every byte of a request block, padding included, so that blocks
// compare byte for byte whatever store priced them.
template <class T>
void Clear(T& block) {
    std::memset(static_cast<void*>(&block), 0, sizeof block);
}

// The digest of what the exports answered: FNV-1a 64 over bytes, continued
// from hash.
constexpr uint64_t kFnvBasis = 14695981039346656037ULL;

// Each byte is XORed in and then multiplied by the 64-bit FNV prime. Unsigned overflow wraps
// modulo 2^64. Chaining is order-sensitive: hashing A then B differs from hashing B then A. A size
// of 0 returns hash unchanged.
uint64_t Fnv(const void* bytes, size_t size, uint64_t hash = kFnvBasis) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        hash ^= b[i];
        hash *= 1099511628211ULL;
    }
    return hash;
}

// The hash of one call's answer: its status and the blocks it filled, byte
// for byte (pointers in them must be cleared first: they differ by run).
template <class... Blocks>
uint64_t Answer(int status, const Blocks&... blocks) {
    // The status is hashed first. The fold expression then chains every block in argument order,
    // so (status, m, dev) and (status, dev, m) give different hashes.
    uint64_t hash = Fnv(&status, sizeof status);
    ((hash = Fnv(&blocks, sizeof blocks, hash)), ...);
    return hash;
}

// One export called on line i; when answer is not null, it receives the
// hash of the call's answer (Answer).
using Call = std::function<void(size_t i, uint64_t* answer)>;

// What a host knows of its customer when it calls a single method.
struct Party {
    // These stay empty for a customer that GetCustomer does not find.
    std::string chain, group, priceCode;
};

struct Figures {
    // ours comes from the timed pass of the exports; reference comes from replaying the logged
    // record manager calls of the second pass.
    Latency ours, reference;
    // The count that the reference reports through Mismatches() after its replay.
    size_t mismatches = 0;
    int64_t oursKb = 0;             // peak resident growth of our pass
    int64_t oursSqliteKb = 0;       // SQLite's peak heap growth in it
    int64_t referenceSqliteKb = 0;  // the same in the reference's replay
    double oursTrips = 0;           // server round trips per call (PostgreSQL)
    double referenceTrips = 0;
};

// SQLite's heap in use now, and its peak since the last call (which makes
// the peak the present figure), in KiB.
int64_t SqliteHeapKb(int64_t* peak) {
    sqlite3_int64 now = 0, highest = 0;
    // A reset flag of 1 makes SQLite set the high-water mark to the present usage after reading
    // it. The next call's peak therefore covers only what happened in between. Integer division
    // truncates: 2047 bytes give 1 KiB.
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &highest, 1);
    if (peak) *peak = highest / 1024;
    return now / 1024;
}

// Labels for DescribeLog. Every code not listed shares the single "other" row.
const char* OperationName(uint16_t op) {
    switch (op) {
        case recman::kGetEqual:
            return "get equal";
        case recman::kGetNext:
            return "get next";
        case recman::kGetPrevious:
            return "get previous";
        case recman::kGetGreater:
            return "get greater";
        case recman::kGetGreaterOrEqual:
            return "get greater or equal";
        case recman::kGetLessThan:
            return "get less than";
        case recman::kGetLessOrEqual:
            return "get less or equal";
        case recman::kGetFirst:
            return "get first";
        case recman::kGetLast:
            return "get last";
        case recman::kInsert:
            return "insert";
        case recman::kUpdate:
            return "update";
        case recman::kDelete:
            return "delete";
        default:
            return "other";
    }
}

// The logged calls per unit, by file and operation.
void DescribeLog(size_t units) {
    // Keyed by (file, operation label), so the rows print sorted by file and then by operation.
    // Each count is divided by units: 3000 logged calls over 1000 units print 3.00.
    std::map<std::pair<std::string, std::string>, size_t> counts;
    for (const LoggedCall& call : CallLog::Calls())
        ++counts[{CallLog::File(call.file), OperationName(call.operation)}];
    std::printf("  record manager calls per call: %.2f\n",
                static_cast<double>(CallLog::Calls().size()) / static_cast<double>(units));
    for (const auto& [what, count] : counts)
        std::printf("    %-12s %-22s %6.2f\n", what.first.c_str(), what.second.c_str(),
                    static_cast<double>(count) / static_cast<double>(units));
}

// Gives 0 instead of dividing by zero when no call was made. 250 trips over 100 calls give 2.50.
double PerCall(uint64_t total, size_t calls) {
    return calls ? static_cast<double>(total) / static_cast<double>(calls) : 0;
}

// Times count calls of call(i), then logs a second pass, keeping each
// call's answer, and replays it call by call straight on the storage.
bool Compare(size_t count, const Call& call, bool postgres, Figures& f,
             std::vector<uint64_t>& answers, std::string& error, bool describe = false) {
    // One slot per call. The same vector is reused for the reference's timings after the timed
    // pass.
    std::vector<int64_t> nanos(count);
    ResetPeak();
    const int64_t before = ResidentKb();
    int64_t sqlitePeak = 0;
    // Besides reading the baseline, this resets SQLite's high-water mark, so the peak read after
    // the loop belongs to this pass.
    const int64_t sqliteBefore = SqliteHeapKb(nullptr);
    uint64_t trips = RoundTrips();
    double cpu = ThreadCpuSeconds();
    Clock::time_point start = Clock::now();
    // The timed pass passes a null answer, so hashing costs nothing inside the timings.
    for (size_t i = 0; i < count; ++i) {
        Clock::time_point t0 = Clock::now();
        call(i, nullptr);
        nanos[i] = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
    }
    f.ours = Summarize(nanos, Seconds(start, Clock::now()), ThreadCpuSeconds() - cpu);
    f.oursTrips = PerCall(RoundTrips() - trips, count);
    f.oursKb = PeakResidentKb() - before;
    // This second read returns the peak since the baseline and resets the mark again.
    SqliteHeapKb(&sqlitePeak);
    f.oursSqliteKb = sqlitePeak - sqliteBefore;

    // The second pass is untimed and logged. It fills answers, and the digest is taken from these
    // answers.
    answers.assign(count, 0);
    CallLog::Start();
    for (size_t i = 0; i < count; ++i) {
        // The mark is set before each call, so the calls logged after it belong to line i.
        CallLog::MarkUnit();
        call(i, &answers[i]);
    }
    CallLog::Stop();
    if (describe) DescribeLog(count);
    std::vector<size_t> units = CallLog::Units();
    // Units holds the first log index of each call. Appending the total gives the end of the last
    // call, so call i replays the range [units[i], units[i+1]). With starts 0, 4, 9 and 12 calls
    // logged, the vector becomes 0, 4, 9, 12, and the third call replays 9 to 12.
    units.push_back(CallLog::Calls().size());
    {
        // The baseline is taken and the high-water mark reset before the reference is made and
        // opened, so its opening cost counts in referenceSqliteKb.
        const int64_t base = SqliteHeapKb(nullptr);
        std::unique_ptr<Reference> reference = MakeReference(postgres);
        if (!reference->Open()) {
            error = reference->Error();
            return false;
        }
        trips = RoundTrips();
        cpu = ThreadCpuSeconds();
        start = Clock::now();
        for (size_t i = 0; i < count; ++i) {
            Clock::time_point t0 = Clock::now();
            // Replay stops at the first call that fails and passes on the reference's error.
            if (!reference->Replay(units[i], units[i + 1], true)) {
                error = reference->Error();
                return false;
            }
            nanos[i] =
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
        }
        f.reference = Summarize(nanos, Seconds(start, Clock::now()), ThreadCpuSeconds() - cpu);
        f.referenceTrips = PerCall(RoundTrips() - trips, count);
        SqliteHeapKb(&sqlitePeak);
        f.referenceSqliteKb = sqlitePeak - base;
        f.mismatches = reference->Mismatches();
    }
    // Emptying the log makes the next export's units start again from index zero.
    CallLog::Clear();
    return true;
}

bool ReadOrders(const std::string& path, size_t limit, std::vector<tool::OrderLine>& orders,
                std::string& error) {
    // The whole file is read in binary and handed to ParseOrderList as one string.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!tool::ParseOrderList(text.str(), orders, error)) return false;
    if (orders.empty()) {
        error = path + " holds no order lines";
        return false;
    }
    // The stream repeats when it is shorter than asked.
    for (size_t i = 0; orders.size() < limit; ++i) orders.push_back(orders[i]);
    orders.resize(limit);
    return true;
}

// The data folder and the user, as a host's workstation has them.
void UseDataFolder(const std::string& work) {
    // With overwrite set to 1, these replace any values already in the environment. They are set
    // before ReloadSystemParameters, so the parameters are read with the work folder in place.
    setenv("QUILLON_PROFILE_LOCATION", work.c_str(), 1);
    setenv("QUILLON_DATABASE_LOCATION", work.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work + "/.config").c_str(), 1);
    setenv("TARVEL_UI", "none", 1);
    WriteUserLevel("SALESREP");
    ReloadSystemParameters();
}

// The answers alone: each call once, untimed, nothing logged.
void AnswerOnly(size_t count, const Call& call, std::vector<uint64_t>& answers) {
    // Used when only the digest is wanted. It gives the same answers as Compare's logged pass,
    // without timing or replay.
    answers.assign(count, 0);
    for (size_t i = 0; i < count; ++i) call(i, &answers[i]);
}

double ProcessCpuSeconds() {
    timespec t{};
    // The process CPU clock sums every thread, so ThreadedRate's CPU rate includes all its
    // workers.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Rate {
    double wall = 0;  // lines per second of wall time
    double cpu = 0;   // lines per second of the process's CPU time
};

// DefaultPrice over every line, shared out among threads (line i to thread
// i mod threads), each line priced alike on whatever thread.
Rate ThreadedRate(const std::vector<DefaultPriceData>& blocks, int threads) {
    const double cpu = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // Worker t takes lines t, t+threads, and so on. With 2 threads and 5 lines, thread 0
        // prices 0, 2, 4 and thread 1 prices 1, 3. blocks is shared read-only.
        workers.emplace_back([&, t] {
            for (size_t i = static_cast<size_t>(t); i < blocks.size();
                 i += static_cast<size_t>(threads)) {
                DefaultPriceData d;
                // DefaultPrice writes into its block, so each call works on a copy and blocks
                // stays as built for later passes.
                std::memcpy(static_cast<void*>(&d), &blocks[i], sizeof d);
                DefaultPrice(&d);
            }
        });
    }
    for (std::thread& w : workers) w.join();
    const double lines = static_cast<double>(blocks.size());
    // Both times include starting and joining the threads.
    return {lines / Seconds(start, Clock::now()), lines / (ProcessCpuSeconds() - cpu)};
}

// DefaultPrice alone: every line once (its digest, and the rate of this
// first pass, the cache cold), then rounds warm passes on one thread, each
// printed with its rate.
int WarmOnly(const std::vector<DefaultPriceData>& blocks, unsigned rounds) {
    // The digest chains one answer hash per line in line order.
    uint64_t digest = kFnvBasis;
    const double cpu = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    for (const DefaultPriceData& block : blocks) {
        DefaultPriceData d;
        std::memcpy(static_cast<void*>(&d), &block, sizeof d);
        const int status = DefaultPrice(&d);
        // The pointer is cleared before hashing, as the other calls do.
        d.itemUnit = nullptr;
        const uint64_t answer = Answer(status, d);
        digest = Fnv(&answer, sizeof answer, digest);
    }
    const double lines = static_cast<double>(blocks.size());
    std::printf("first pass, the cache cold: %.0f lines/s, %.0f lines/cpu-s\n",
                lines / Seconds(start, Clock::now()), lines / (ProcessCpuSeconds() - cpu));
    double best = 0;
    for (unsigned r = 0; r < rounds; ++r) {
        // Warm passes go through ThreadedRate with one thread, so they hash nothing and count only
        // pricing.
        const Rate one = ThreadedRate(blocks, 1);
        // The best pass is chosen by CPU rate, not by wall rate.
        best = std::max(best, one.cpu);
        std::printf("warm pass %u: %.0f lines/s, %.0f lines/cpu-s\n", r + 1, one.wall, one.cpu);
    }
    std::printf("best warm pass: %.0f lines/cpu-s\nresults digest: %016llx\n", best,
                static_cast<unsigned long long>(digest));
    return 0;
}

// The mismatch note is printed only when the reference disagreed at least once.
void Report(const char* name, const Figures& f) {
    PrintLatencyRow(name, f.ours, f.reference);
    if (f.mismatches) std::printf("  (the reference found otherwise in %zu calls)\n", f.mismatches);
}

}  // namespace

// Returns 1 when the orders cannot be read or a reference fails, 2 when options.only names no
// export, and 0 otherwise. In warmOnly mode it returns whatever WarmOnly gives.
int RunPricing(const Options& options) {
    std::string error;
    std::vector<tool::OrderLine> orders;
    if (!ReadOrders(options.data + "/" + tool::kSampleOrders, options.lines, orders, error)) {
        std::fprintf(stderr, "tarvel-bench: %s\n", error.c_str());
        return 1;
    }
    // This must come before InPostgres and before any table is opened, so that both see the work
    // folder.
    UseDataFolder(options.work);
    const bool postgres = InPostgres(options.work);
    // The answers of every export in the order measured, for the digest.
    uint64_t digest = kFnvBasis;
    std::vector<uint64_t> answers;
    // Hashes the raw bytes of the latest export's answers into the running digest. The digest
    // therefore depends on the order in which the exports are measured.
    auto take = [&] { digest = Fnv(answers.data(), answers.size() * sizeof answers[0], digest); };
    // In digest-only mode there is no timing and no replay. It returns false only when Compare
    // fails, and then error holds the reason.
    auto measure = [&](size_t count, const Call& call, Figures& f, bool describe) {
        if (options.digestOnly) {
            AnswerOnly(count, call, answers);
        } else if (!Compare(count, call, postgres, f, answers, error, describe)) {
            return false;
        }
        take();
        return true;
    };

    // Each line's request is built once here. Every call copies it, so each pass starts from the
    // same bytes.
    std::vector<DefaultPriceData> blocks(orders.size());
    for (size_t i = 0; i < orders.size(); ++i) {
        const tool::OrderLine& o = orders[i];
        DefaultPriceData& d = blocks[i];
        // The block is zeroed first, so fields left unset and all padding are zero and the hashes
        // match across stores.
        Clear(d);
        Put(d.customerNumber, o.customer);
        Put(d.itemNumber, o.item);
        Put(d.unit, o.unit);
        Put(d.lastPriceCode, o.lastPriceCode);
        d.lastPrice = static_cast<float>(o.lastPrice);
        d.lastCost = static_cast<float>(o.lastCost);
        // The flag is normalised to 1 or 0.
        d.lastMarginRequest = o.lastMargin ? 1 : 0;
        d.sequencePrice = -1;
        d.finalPrice = -1;
    }

    // A nonzero warmOnly is the number of warm rounds. Nothing is compared or logged in that mode.
    if (options.warmOnly) return WarmOnly(blocks, options.warmOnly);
    if (!options.digestOnly) {
        std::printf("\nPricing: %zu order lines, one call at a time on one core, tables in %s\n\n",
                    orders.size(), postgres ? "PostgreSQL" : "SQLite files");
        PrintLatencyHeader("export");
    }
    Figures price;
    // Each pass over the lines overwrites these. The last pass (the logged one, or AnswerOnly)
    // leaves the values that the method table at the end counts.
    std::vector<int> statuses(orders.size());
    std::vector<std::string> codes(orders.size());
    // An empty only selects every export.
    const bool measurePrice = options.only.empty() || options.only == "DefaultPrice";
    const Call defaultPrice = [&](size_t i, uint64_t* answer) {
        DefaultPriceData d;
        std::memcpy(static_cast<void*>(&d), &blocks[i], sizeof d);
        statuses[i] = DefaultPrice(&d);
        // Exactly 4 bytes are copied, whether or not methodCode holds a NUL among them.
        codes[i].assign(d.methodCode, 4);
        if (answer) {
            d.itemUnit = nullptr;
            *answer = Answer(statuses[i], d);
        }
    };
    // The || short-circuits: when DefaultPrice is not selected, compared is true and price keeps
    // its zeroed figures.
    const bool compared =
        !measurePrice || measure(orders.size(), defaultPrice, price, options.describe);
    if (!compared) {
        std::fprintf(stderr, "tarvel-bench: DefaultPrice reference: %s\n", error.c_str());
        return 1;
    }
    // Each export's round trips to the server, beside the reference's.
    std::vector<std::pair<std::string, Figures>> measured;
    if (measurePrice && !options.digestOnly) {
        Report("DefaultPrice", price);
        measured.emplace_back("DefaultPrice", price);
        // A snapshot taken before the warm passes, so the hit share printed below covers those
        // passes alone.
        const recman::ReadCacheCounters cache = recman::ReadCache::Instance().Counters();
        std::printf(
            "  (read cache %s: %llu hits, %llu misses, %llu files read whole, %llu files dropped, "
            "%.1f MiB held)\n",
            recman::ReadCache::Instance().Enabled() ? "on" : "off",
            static_cast<unsigned long long>(cache.hits),
            static_cast<unsigned long long>(cache.misses),
            static_cast<unsigned long long>(cache.images),
            static_cast<unsigned long long>(cache.invalidations),
            static_cast<double>(cache.bytes) / 1048576.0);
        // Only the presence of the variable matters, not its value.
        if (std::getenv("TARVEL_BENCH_CACHE_FILES")) {
            for (const auto& f : recman::ReadCache::Instance().Files())
                std::printf("    %-40s %9zu entries %9zu in its image %8.1f MiB\n", f.path.c_str(),
                            f.entries, f.imageRecords, static_cast<double>(f.bytes) / 1048576.0);
        }
        // The same lines again, now that the cache holds what they read.
        const Rate one = ThreadedRate(blocks, 1);
        const Rate two = ThreadedRate(blocks, 2);
        // The hit share uses the growth since the snapshot: 900 new hits and 100 new misses print
        // 90.0 %.
        const recman::ReadCacheCounters after = recman::ReadCache::Instance().Counters();
        std::printf(
            "  DefaultPrice again, the cache warm: 1 thread %.0f lines/s, %.0f lines/cpu-s"
            " (x %.2f the reference's /cpu-s); 2 threads %.0f lines/s (x %.2f), %.0f"
            " lines/cpu-s; %.1f %% of reads from the cache (%u cores)\n",
            one.wall, one.cpu, one.cpu / price.reference.perCpuSecond, two.wall,
            two.wall / one.wall, two.cpu,
            100.0 * static_cast<double>(after.hits - cache.hits) /
                static_cast<double>(after.hits - cache.hits + after.misses - cache.misses),
            std::thread::hardware_concurrency());
    }

    // What the single methods need: the customers' chains, groups and price
    // codes, the item units and the contracts of the lines.
    std::map<std::string, Party> parties;
    // Only units and contracts that are found are kept, in line order. Their counts can be below
    // n, and Round, ValidatePrice and ContractPrice run over these counts.
    std::vector<CItemUnit> units;
    std::vector<CPriceContract> contracts;
    {
        CCustomerDB customers;
        CItemUnitDB itemUnits;
        CPriceContractDB priceContracts;
        customers.Open();
        itemUnits.Open();
        priceContracts.Open();
        for (const tool::OrderLine& o : orders) {
            // operator[] adds an empty Party on a customer's first line.
            Party& p = parties[o.customer];
            CCustomer c;
            // The customer is looked up only while its price code is empty. A customer that is not
            // found, or whose price code is empty, is looked up again on its later lines. A return
            // of 0 means found.
            if (p.priceCode.empty() && customers.GetCustomer(o.customer.c_str(), c) == 0)
                p = {c.m_chainCode.str(), c.m_customerGroup.str(), c.m_priceCode.str()};
            CItemUnit u;
            if (itemUnits.GetItemUnit(u, o.item.c_str(), o.unit.c_str()) == 0) units.push_back(u);
            CPriceContract k;
            // The contract search uses the party's chain and group, which stay empty when the
            // customer was not found.
            if (priceContracts.FindContract(p.chain.c_str(), p.group.c_str(), o.customer.c_str(),
                                            o.item.c_str(), o.unit.c_str(), k) == 0)
                contracts.push_back(k);
        }
    }
    // Every customer of orders was already inserted by the loop above, so operator[] here adds
    // nothing.
    auto partyOf = [&](size_t i) -> const Party& { return parties[orders[i].customer]; };
    const size_t n = orders.size();
    // name is matched against options.only and printed. count is how many calls the export gets,
    // one per index from 0.
    struct Single {
        const char* name;
        size_t count;
        Call call;
    };
    // The exports are measured in this order, which also fixes their order in the digest.
    const Single singles[] = {
        {"MatrixPrice", n,
         [&](size_t i, uint64_t* answer) {
             MatrixPriceData m;
             DeviatedCostData dev;
             Clear(m);
             Clear(dev);
             Put(m.itemNumber, orders[i].item);
             Put(m.unit, orders[i].unit);
             // The price code comes from the customer record read above and is empty for an
             // unknown customer.
             Put(m.priceCode, partyOf(i).priceCode);
             const int status = MatrixPrice(&m, &dev);
             if (!answer) return;
             // Pointers into the data differ by run, so they are cleared before hashing. The timed
             // pass returns before this step.
             m.itemUnit = nullptr;
             *answer = Answer(status, m, dev);
         }},
        {"ContractPrice", contracts.size(),
         [&](size_t i, uint64_t* answer) {
             ContractPriceData c;
             DeviatedCostData dev;
             Clear(c);
             Clear(dev);
             // Call i prices the i-th contract found, not the i-th order line.
             c.contract = &contracts[i];
             const int status = ContractPrice(&c, &dev);
             if (!answer) return;
             c.itemUnit = nullptr;
             // Both pointers are cleared so that only data is hashed.
             c.contract = nullptr;
             *answer = Answer(status, c, dev);
         }},
        {"CalcSpecialPrice", n,
         [&](size_t i, uint64_t* answer) {
             SpecialPriceData s;
             Clear(s);
             Put(s.itemNumber, orders[i].item);
             Put(s.unit, orders[i].unit);
             Put(s.chainCode, partyOf(i).chain);
             Put(s.groupCode, partyOf(i).group);
             Put(s.customerNumber, orders[i].customer);
             const int status = CalcSpecialPrice(&s);
             if (answer) *answer = Answer(status, s);
         }},
        {"WhsMarkupPrice", n,
         [&](size_t i, uint64_t* answer) {
             WhsMarkupPriceData w;
             DeviatedCostData dev;
             Clear(w);
             Clear(dev);
             Put(w.itemNumber, orders[i].item);
             Put(w.unit, orders[i].unit);
             Put(w.chainCode, partyOf(i).chain);
             Put(w.groupCode, partyOf(i).group);
             Put(w.customerNumber, orders[i].customer);
             const int status = WhsMarkupPrice(&w, &dev);
             if (!answer) return;
             w.itemUnit = nullptr;
             *answer = Answer(status, w, dev);
         }},
        {"QuotePrice", n,
         [&](size_t i, uint64_t* answer) {
             QuotePriceData q;
             DeviatedCostData dev;
             Clear(q);
             Clear(dev);
             Put(q.itemNumber, orders[i].item);
             Put(q.unit, orders[i].unit);
             Put(q.customerNumber, orders[i].customer);
             Put(q.chainCode, partyOf(i).chain);
             Put(q.groupCode, partyOf(i).group);
             q.devCost = &dev;
             const int status = QuotePrice(&q);
             if (!answer) return;
             q.itemUnit = nullptr;
             // Of the three pointers, devCost pointed at the local dev. dev's own bytes are still
             // hashed, as the second block.
             q.devCost = nullptr;
             q.manualPrice = nullptr;
             *answer = Answer(status, q, dev);
         }},
        {"Round", units.size(),
         [&](size_t i, uint64_t* answer) {
             // The value to round is 1.3 times the unit's sales cost, so a cost of 10 gives 13
             // before Round. The hash covers the status and the value after the call.
             double value = units[i].m_salesCost * 1.3;
             const int status = Round(&units[i], &value);
             if (answer) *answer = Answer(status, value);
         }},
        {"GetDeviatedCostData", n,
         [&](size_t i, uint64_t* answer) {
             DeviatedCostData d;
             Clear(d);
             Put(d.customerNumber, orders[i].customer);
             Put(d.itemNumber, orders[i].item);
             Put(d.unit, orders[i].unit);
             const int status = GetDeviatedCostData(&d);
             if (answer) *answer = Answer(status, d);
         }},
        {"GetAllowanceData", n,
         [&](size_t i, uint64_t* answer) {
             AllowanceData a;
             Clear(a);
             Put(a.customerNumber, orders[i].customer);
             Put(a.itemNumber, orders[i].item);
             Put(a.unit, orders[i].unit);
             const int status = GetAllowanceData(&a);
             if (answer) *answer = Answer(status, a);
         }},
        {"ValidatePrice", units.size(),
         [&](size_t i, uint64_t* answer) {
             const CItemUnit& u = units[i];
             // The same 1.3 factor, computed in float because ValidatePrice takes a float value.
             float value = u.m_salesCost * 1.3f;
             const int status =
                 ValidatePrice(nullptr, &value, u.m_salesCost, u.m_costO, u.m_costI, 0, 'S', 0, 0);
             if (answer) *answer = Answer(status, value);
         }},
    };
    // known records whether options.only matched DefaultPrice or any single export.
    bool known = measurePrice;
    for (const Single& s : singles) {
        // With only set, every export except the named one is skipped, so at most one is measured.
        if (!options.only.empty() && options.only != s.name) continue;
        known = true;
        Figures f;
        if (!measure(s.count, s.call, f, false)) {
            std::fprintf(stderr, "tarvel-bench: %s reference: %s\n", s.name, error.c_str());
            return 1;
        }
        if (!options.digestOnly) {
            Report(s.name, f);
            measured.emplace_back(s.name, f);
        }
    }
    if (!known) {
        std::fprintf(stderr, "tarvel-bench: no export named %s\n", options.only.c_str());
        // An unknown export name gives exit status 2, apart from the status 1 used for failures.
        return 2;
    }
    // Round trips are printed only for PostgreSQL and only in timed runs.
    if (postgres && !options.digestOnly) {
        std::printf("\nRound trips to the server per call\n\n%-19s %7s | %9s | %5s\n", "export",
                    "tarvel", "reference", "x");
        for (const auto& [name, f] : measured)
            std::printf("%-19s %7.2f | %9.2f | %5s\n", name.c_str(), f.oursTrips, f.referenceTrips,
                        RatioText(f.oursTrips, f.referenceTrips, 0.01).c_str());
    }
    // Identical on every store that holds the same data.
    std::printf("\nresults digest: %016llx\n", static_cast<unsigned long long>(digest));
    // The memory and method tables need DefaultPrice's timed figures and its statuses and codes.
    if (!measurePrice || options.digestOnly) return 0;
    std::printf(
        "\nMemory of the process that priced the lines, above it before its first call (KiB):"
        "\nthe peak resident growth (what a host pays: the pool of open files and their caches"
        "\nincluded) and SQLite's peak heap growth, beside the reference's SQLite heap\n\n");
    std::printf("%-19s %10s %10s | %10s | %5s\n", "", "resident", "SQLite", "ref SQLite", "x");
    std::printf("%-19s %10lld %10lld | %10lld | %5s\n", "DefaultPrice",
                static_cast<long long>(price.oursKb), static_cast<long long>(price.oursSqliteKb),
                static_cast<long long>(price.referenceSqliteKb),
                RatioText(static_cast<double>(price.oursSqliteKb),
                          static_cast<double>(price.referenceSqliteKb), 1)
                    .c_str());
    std::map<std::string, size_t> methods;
    for (size_t i = 0; i < orders.size(); ++i)
        ++methods[statuses[i] == 0 ? gendata::PricingMethodOf(codes[i]) : "no item unit (-1)"];
    std::printf("\nHow DefaultPrice priced the order lines\n\n");
    for (const auto& [method, count] : methods)
        std::printf("%-18s %6.2f %%\n", method.c_str(),
                    100.0 * static_cast<double>(count) / static_cast<double>(orders.size()));
    return 0;
}

}  // namespace bench
