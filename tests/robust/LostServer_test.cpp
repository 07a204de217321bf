// A PostgreSQL server that goes away: pricing calls whose connection is cut
// answer their failure value or, where the store could ask again on a new
// connection, their price; the next call reconnects in the same process; a
// load under a server restart stops with status 2 at a batch boundary, keeps
// every line before the offset it names, and a load from that offset
// finishes the job.
//
// Needs a server (TARVEL_TEST_PG). The restart needs a command that restarts
// it (TARVEL_TEST_PG_RESTART, run by the shell), which also cuts every other
// test's connections: CI runs that test on its own.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/PricingHarness.h"
#include "store/StoreFailure.h"
#include "tables/CItemDB.h"
#include "tarvel/tarvel.h"
#include "tests/robust/ItemLines.h"
#include "tests/robust/SampleLines.h"
#include "tests/support/TestFolder.h"
#include "tests/support/ToolProcess.h"

namespace tarvel_test {
namespace {

// Gives this test's connections an application name of their own, so that
// cutting them leaves other tests' connections alone; the old server string
// comes back at the end.
class OwnConnections {
  public:
    OwnConnections() {
        const char* conninfo = std::getenv("TARVEL_TEST_PG");
        m_saved = conninfo ? conninfo : "";
        m_name = "tarvel_cut_" + std::to_string(::getpid());
        setenv("TARVEL_TEST_PG", (m_saved + " application_name=" + m_name).c_str(), 1);
    }
    ~OwnConnections() { setenv("TARVEL_TEST_PG", m_saved.c_str(), 1); }
    OwnConnections(const OwnConnections&) = delete;
    OwnConnections& operator=(const OwnConnections&) = delete;

    // Ends every server process serving this test's connections; the number
    // ended, or -1 when the server could not be asked.
    int Cut() const {
        PGconn* conn = PQconnectdb(m_saved.c_str());
        int cut = -1;
        if (PQstatus(conn) == CONNECTION_OK) {
            const char* values[] = {m_name.c_str()};
            PGresult* r = PQexecParams(conn,
                                       "SELECT count(*) FILTER (WHERE pg_terminate_backend(pid)) "
                                       "FROM pg_stat_activity WHERE application_name = $1",
                                       1, nullptr, values, nullptr, nullptr, 0);
            if (PQresultStatus(r) == PGRES_TUPLES_OK) cut = std::atoi(PQgetvalue(r, 0, 0));
            PQclear(r);
        }
        PQfinish(conn);
        return cut;
    }

  private:
    std::string m_saved;
    std::string m_name;
};

// A sample order line priced as a host prices it, and the status of the
// store failure that made the call fail (0 none).
struct Priced {
    int status = 0;
    DefaultPriceData block{};
    int storeFailure = 0;
};

Priced Price(const tool::OrderLine& order) {
    Priced line;
    line.block = DefaultPriceBlock(order);
    line.status = DefaultPrice(&line.block);
    if (line.status != 0) line.storeFailure = store::LastStoreFailure().status;
    return line;
}

bool Same(const Priced& a, const Priced& b) {
    return a.status == b.status && std::memcmp(&a.block, &b.block, sizeof a.block) == 0;
}

TEST(LostServer, CutConnectionsDuringPricing) {
    if (!TestFolder::PostgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server reachable through TARVEL_TEST_PG";
    OwnConnections own;
    TestFolder folder("UTC", Store::kPostgres);
    fuzz::pricing_calls::Prepare(TARVEL_SOURCE_DIR);
    const std::vector<tool::OrderLine> orders = SampleOrderLines();
    std::vector<Priced> normal;
    for (const tool::OrderLine& order : orders) normal.push_back(Price(order));

    // Another thread cuts the connections at random moments while this one
    // prices the lines over and over.
    std::atomic<bool> cutting{true};
    std::atomic<int> cuts{0};
    std::thread cutter([&] {
        std::mt19937 random(20261213);
        for (int round = 0; round < 60; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
            if (int n = own.Cut(); n > 0) cuts += n;
        }
        cutting = false;
    });
    int priced = 0, failed = 0;
    while (cutting) {
        for (size_t n = 0; n < orders.size(); ++n) {
            Priced line = Price(orders[n]);
            if (Same(line, normal[n])) {
                ++priced;
                continue;
            }
            // A call whose connection was cut answers its failure value and
            // names the store's status; never another price.
            ++failed;
            EXPECT_EQ(line.status, -1) << orders[n].customer << " " << orders[n].item;
            EXPECT_EQ(line.storeFailure, recman::kIoError)
                << orders[n].customer << " " << orders[n].item;
        }
    }
    cutter.join();
    std::printf("cut connections: %d cuts, %d calls priced, %d answered the failure\n", cuts.load(),
                priced, failed);
    EXPECT_GT(cuts.load(), 0);
    // The next calls reconnect.
    for (size_t n = 0; n < orders.size(); ++n)
        EXPECT_TRUE(Same(Price(orders[n]), normal[n]))
            << orders[n].customer << " " << orders[n].item;
}

TEST(LostServer, LoadUnderARestartStopsWholeAndResumes) {
    const char* restart = std::getenv("TARVEL_TEST_PG_RESTART");
    if (!restart || !*restart || !TestFolder::PostgresAvailable())
        GTEST_SKIP() << "needs TARVEL_TEST_PG and TARVEL_TEST_PG_RESTART (a command that "
                        "restarts that server)";
    TestFolder folder("UTC", Store::kPostgres);
    constexpr int kItems = 40000;
    ItemFile file(kItems);
    folder.Write("items.txt", file.text);

    ToolChild load = StartTool({"load", "ITEM.DB", "items.txt"}, folder.path(), folder.path());
    WaitForFirstItems();
    ASSERT_EQ(std::system(restart), 0) << restart;
    ToolRun run = FinishTool(load);
    ASSERT_EQ(run.status, 1) << run.out << run.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.out, match,
                                  std::regex("^Error 2 Writing to Database: the store failed; "
                                             "nothing from offset ([0-9]+) on was applied\n$")))
        << run.out;
    const std::string offset = match[1];
    EXPECT_NE(run.err.find("resume with --offset " + offset + "\n"), std::string::npos) << run.err;
    const int stored = file.LinesBefore(static_cast<uint32_t>(std::stoul(offset)));
    ASSERT_GT(stored, 0) << offset << " is no line end";
    std::printf("server restart: %d of %d lines stored before it\n", stored, kItems);
    // This process's own connection was cut too: the next read makes a new
    // one.
    ExpectFirstItems(stored);
    run =
        RunTool({"load", "ITEM.DB", "items.txt", "--offset", offset}, folder.path(), folder.path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ExpectFirstItems(kItems);
}

}  // namespace
}  // namespace tarvel_test
