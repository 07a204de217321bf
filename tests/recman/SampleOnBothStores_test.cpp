// The sample data set on SQLite files and on a PostgreSQL store: every
// sample order line prices to the same request block, byte for byte, from
// either; and on either store, pricing processes that run while another
// process loads update files see every item unit whole (as it was before a
// line or after it), and the load loses nothing.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/UserLevel.h"
#include "platform/recman/Engine.h"
#include "platform/recman/ReadCache.h"
#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tables/CItemUnitDB.h"
#include "tarvel/tarvel.h"
#include "tests/recman/RecmanTestSupport.h"
#include "tests/support/TestFolder.h"
#include "tests/support/UpdateFiles.h"
#include "tools/SampleFiles.h"

namespace {

using namespace tarvel_test;
using tarvel_test::Store;
using tarvel_test::TestFolder;

const std::string kSample = TARVEL_SOURCE_DIR "/data/sample";

struct OrderLine {
    std::string customer, item, unit, lastPriceCode;
    float lastPrice = 0;
    float lastCost = 0;
    bool lastMargin = false;
};

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The request part of every sample order line (customer | item | unit |
// last price | last cost | last price code | last margin | ...).
std::vector<OrderLine> SampleOrders() {
    std::vector<OrderLine> lines;
    std::istringstream in(TestFolder::Read(kSample + "/" + tool::kSampleOrders));
    for (std::string text; std::getline(in, text);) {
        if (Trim(text).empty() || Trim(text)[0] == '#') continue;
        std::vector<std::string> f;
        std::istringstream fields(text);
        for (std::string field; std::getline(fields, field, '|');) f.push_back(Trim(field));
        if (f.size() < 7) continue;
        lines.push_back({f[0], f[1], f[2], f[5], std::stof(f[3]), std::stof(f[4]), f[6] == "Y"});
    }
    return lines;
}

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::memset(field, ' ', N - 1);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
    field[N - 1] = '\0';
}

// A line priced as a host prices it; the status goes into the last slot
// of the result so that one comparison covers both.
struct Priced {
    DefaultPriceData block;
    int status;
    bool operator==(const Priced& other) const {
        return status == other.status && std::memcmp(&block, &other.block, sizeof block) == 0;
    }
};

Priced Price(const OrderLine& line) {
    Priced p;
    std::memset(&p, 0, sizeof p);
    DefaultPriceData& d = p.block;
    Put(d.customerNumber, line.customer);
    Put(d.itemNumber, line.item);
    Put(d.unit, line.unit);
    Put(d.lastPriceCode, line.lastPriceCode);
    d.lastPrice = line.lastPrice;
    d.lastCost = line.lastCost;
    d.lastMarginRequest = line.lastMargin ? 1 : 0;
    d.sequencePrice = -1;
    d.finalPrice = -1;
    p.status = DefaultPrice(&d);
    return p;
}

std::vector<Priced> PriceAll(const std::vector<OrderLine>& lines) {
    std::vector<Priced> priced;
    for (const OrderLine& line : lines) priced.push_back(Price(line));
    return priced;
}

// Makes dir the data folder (the library moves into it) with the sample
// loaded, for a user who sees costs.
void UseSampleFolder(const std::string& dir) {
    std::filesystem::current_path(dir);
    for (const tool::SampleFile& sample : tool::kSampleFiles) {
        EXPECT_EQ(tarvel_test::LoadUpdateFile(sample.table, kSample + "/" + sample.file),
                  std::vector<std::string>())
            << sample.table;
    }
    setenv("QUILLON_PROFILE_LOCATION", dir.c_str(), 1);
    setenv("QUILLON_DATABASE_LOCATION", dir.c_str(), 1);
    ASSERT_TRUE(WriteUserLevel("SALESREP"));
    ReloadSystemParameters();
}

std::string Describe(const Priced& p) {
    return "status " + std::to_string(p.status) + " final " + std::to_string(p.block.finalPrice) +
           " sequence " + std::to_string(p.block.sequencePrice) + " code '" +
           std::string(p.block.methodCode, strnlen(p.block.methodCode, 4)) + "'";
}

TEST(SampleOnBothStores, EveryOrderLinePricesAlikeFromFilesAndFromPostgreSQL) {
    if (!TestFolder::PostgresAvailable()) {
        GTEST_SKIP() << "no PostgreSQL server reachable through TARVEL_TEST_PG";
    }
    TestFolder folder("UTC", Store::kFiles);
    const std::string server = folder.File("server");
    std::filesystem::create_directory(server);
    folder.AddStore(server);
    const std::vector<OrderLine> lines = SampleOrders();
    ASSERT_GT(lines.size(), 20u);

    UseSampleFolder(folder.path());
    const std::vector<Priced> fromFiles = PriceAll(lines);
    UseSampleFolder(server);
    const std::vector<Priced> fromServer = PriceAll(lines);
    Global(kReset);

    size_t priced = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(fromFiles[i] == fromServer[i])
            << lines[i].customer << " " << lines[i].item << " " << lines[i].unit << ": files "
            << Describe(fromFiles[i]) << ", server " << Describe(fromServer[i]);
        priced += fromFiles[i].status == 0 && fromFiles[i].block.finalPrice > 0;
    }
    EXPECT_GT(priced, lines.size() / 2) << "the sample prices most lines";
}

// Pricing beside a load, on one store.
class LoadWhilePricing : public StoreTest {};

// Update lines for the item units of the order lines: as they are, and with
// every cost one more.
void WriteUnitVersions(const std::vector<OrderLine>& lines, const std::string& asTheyAre,
                       const std::string& dearer) {
    CItemUnitDB units;
    ASSERT_EQ(units.Open(), 0);
    std::string a;
    std::string b;
    for (const OrderLine& line : lines) {
        CItemUnit unit;
        if (units.GetItemUnit(unit, line.item.c_str(), line.unit.c_str()) != 0) continue;
        a += CItemUnitDB::FormatUpdateLine(unit, tool::kSampleVersion);
        for (float* cost : {&unit.m_costA, &unit.m_costI, &unit.m_costO, &unit.m_salesCost}) {
            *cost += 1.0f;
        }
        b += CItemUnitDB::FormatUpdateLine(unit, tool::kSampleVersion);
    }
    std::ofstream(asTheyAre) << a;
    std::ofstream(dearer) << b;
}

// Every record of a table of the current folder, in physical order.
std::vector<std::string> Records(const char* fileName) {
    std::unique_ptr<CBtrieveDB> table = FindTable(fileName)->make();
    EXPECT_EQ(table->Open(fileName), 0);
    std::vector<std::string> records;
    std::vector<uint8_t> buffer(FindTable(fileName)->maxRecordLength);
    for (int rc = 0, first = 1;; first = 0) {
        uint16_t length = static_cast<uint16_t>(buffer.size());
        rc = first ? table->StepFirst(buffer.data(), &length)
                   : table->StepNext(buffer.data(), &length);
        if (rc != 0) {
            EXPECT_EQ(rc, recman::kEndOfFile);
            break;
        }
        records.emplace_back(reinterpret_cast<const char*>(buffer.data()), length);
    }
    return records;
}

TEST_P(LoadWhilePricing, PricersSeeWholeRecordsAndTheLoadLosesNothing) {
    constexpr int kPricers = 3;
    constexpr int kLoads = 24;
    const std::vector<OrderLine> lines = SampleOrders();
    UseSampleFolder(folder().path());
    const std::string asTheyAre = folder().File("units-a.txt");
    const std::string dearer = folder().File("units-b.txt");
    WriteUnitVersions(lines, asTheyAre, dearer);
    const std::vector<std::string> unitsBefore = Records("ITEMUNIT.DB");

    // What each line prices to with the one version and with the other.
    const std::vector<Priced> priceA = PriceAll(lines);
    ASSERT_EQ(tarvel_test::LoadUpdateFile("ITEMUNIT.DB", dearer), std::vector<std::string>());
    const std::vector<Priced> priceB = PriceAll(lines);
    ASSERT_EQ(tarvel_test::LoadUpdateFile("ITEMUNIT.DB", asTheyAre), std::vector<std::string>());
    ASSERT_TRUE(PriceAll(lines) == priceA);
    size_t differing = 0;
    for (size_t i = 0; i < lines.size(); ++i) differing += !(priceA[i] == priceB[i]);
    ASSERT_GT(differing, lines.size() / 2) << "the two versions must tell apart";

    // The pricers go on until the loader is done (their pipe closes), and
    // one round after that.
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    Signal started;
    std::vector<pid_t> pricers;
    for (int n = 0; n < kPricers; ++n) {
        pricers.push_back(Fork([&]() -> int {
            ::close(done[1]);
            ReloadSystemParameters();
            started.Send();
            for (bool last = false; !last;) {
                pollfd p{done[0], POLLIN, 0};
                last = ::poll(&p, 1, 0) > 0;
                const std::vector<Priced> now = PriceAll(lines);
                for (size_t i = 0; i < lines.size(); ++i) {
                    if (!(now[i] == priceA[i]) && !(now[i] == priceB[i])) return 10;
                }
            }
            return 0;
        }));
    }
    ::close(done[0]);
    for (int n = 0; n < kPricers; ++n) ASSERT_TRUE(started.Wait());
    for (int n = 0; n < kLoads; ++n) {
        ASSERT_EQ(tarvel_test::LoadUpdateFile("ITEMUNIT.DB", n % 2 == 0 ? dearer : asTheyAre),
                  std::vector<std::string>())
            << "load " << n;
    }
    ::close(done[1]);
    for (pid_t pricer : pricers) EXPECT_EQ(ExitCode(pricer), 0);

    EXPECT_EQ(Records("ITEMUNIT.DB"), unitsBefore) << "every unit as it was, in its place";
    EXPECT_TRUE(PriceAll(lines) == priceA);
}

TARVEL_ON_EVERY_STORE(LoadWhilePricing);

}  // namespace

// A writer process changes a record of each table (one table a round, the
// tables in turn) and tells the pricing process through a pipe; that
// process's next read scope, as every pricing call reads, must see the
// change, whatever it had read of the table before.
class ReadsStayFresh : public StoreTest {
  protected:
    // A record of a table and a byte of it outside every key.
    struct Target {
        std::string file;
        std::string key;
        size_t at = 0;
        Block reader;
    };

    // The first record of each table by key 0, with the last byte of its
    // fixed part that no key segment covers.
    static bool Choose(Target& t) {
        if (t.reader.Open(t.file) != kSuccess) return false;
        const Read stat = t.reader.Stat();
        const Read first = t.reader.Get(kGetFirst, 0);
        if (stat.status != kSuccess || first.status != kSuccess) return false;
        const size_t length = Get16(stat.record, 0);
        std::vector<bool> keyed(length, false);
        for (size_t d = 16; d + 16 <= stat.record.size(); d += 16) {
            const size_t position = Get16(stat.record, d), size = Get16(stat.record, d + 2);
            for (size_t i = 0; i < size && position - 1 + i < length; ++i)
                keyed[position - 1 + i] = true;
        }
        for (size_t i = length; i-- > 0;) {
            if (!keyed[i]) {
                t.at = i;
                t.key = first.key;
                return true;
            }
        }
        return false;
    }

    // The byte the writer puts in round (never the one before it).
    static char Mark(int round, size_t tables) {
        return static_cast<char>('A' + (round / static_cast<int>(tables)) % 26);
    }
};

TEST_P(ReadsStayFresh, EveryChangeCommittedBeforeAReadScopeIsSeenInIt) {
    UseSampleFolder(folder().path());
    std::vector<std::unique_ptr<Target>> targets;
    for (const tool::SampleFile& sample : tool::kSampleFiles) {
        auto t = std::make_unique<Target>();
        t->file = sample.table;
        if (Choose(*t)) targets.push_back(std::move(t));
    }
    ASSERT_GE(targets.size(), 15u);
    const size_t n = targets.size();
    constexpr int kRounds = 10000;

    int changed[2], done[2];
    ASSERT_EQ(::pipe(changed), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t writer = Fork([&]() -> int {
        for (int round = 0; round < kRounds; ++round) {
            const Target& t = *targets[static_cast<size_t>(round) % n];
            Block b;
            Read r = b.Open(t.file) == kSuccess ? b.Get(kGetEqual, 0, t.key) : Read{-1, "", ""};
            if (r.status != kSuccess) return 2;
            r.record[t.at] = Mark(round, n);
            if (b.Update(r.record) != kSuccess) return 3;
            char c = 0;
            if (::write(changed[1], &round, sizeof round) != sizeof round) return 4;
            if (::read(done[0], &c, 1) != 1) return 5;
        }
        return 0;
    });
    const uint64_t hitsBefore = recman::ReadCache::Instance().Counters().hits;
    int stale = 0;
    for (int round = 0; round < kRounds; ++round) {
        int told = -1;
        ASSERT_EQ(::read(changed[0], &told, sizeof told), static_cast<ssize_t>(sizeof told));
        ASSERT_EQ(told, round);
        {
            recman::ReadScope call;
            Target& t = *targets[static_cast<size_t>(round) % n];
            const Read r = t.reader.Get(kGetEqual, 0, t.key);
            if (r.status != kSuccess || r.record[t.at] != Mark(round, n)) ++stale;
            // And a table that did not change, from the cache where it may be.
            Target& other = *targets[static_cast<size_t>(round + 1) % n];
            EXPECT_EQ(other.reader.Get(kGetEqual, 0, other.key).status, kSuccess);
        }
        ASSERT_EQ(::write(done[1], "x", 1), 1);
    }
    EXPECT_EQ(ExitCode(writer), 0);
    EXPECT_EQ(stale, 0) << "of " << kRounds << " rounds";
    if (recman::ReadCache::Instance().Enabled()) {  // the cache was in use
        EXPECT_GT(recman::ReadCache::Instance().Counters().hits, hitsBefore);
    }
    for (int fd : {changed[0], changed[1], done[0], done[1]}) ::close(fd);
}

TARVEL_ON_EVERY_STORE(ReadsStayFresh);
