// One process loads update files with the tool while other processes price
// lines from the same data folder through the exports and read the same
// records through the table classes. No call fails beyond what the store
// documents, no record is read half-written (each carries fields that must
// agree), and no update is lost.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tables/CDevCostDB.h"
#include "tables/CItemUnitDB.h"
#include "tarvel/tarvel.h"
#include "tests/support/TestFolder.h"
#include "tests/support/ToolProcess.h"

namespace tarvel_test {
namespace {

constexpr int kUnits = 300;  // units every round rewrites; each round adds kAdded more
constexpr int kAdded = 50;
constexpr int kRounds = 6;
constexpr int kReaders = 3;

std::string ItemNumber(int i) {
    char number[16];
    std::snprintf(number, sizeof number, "CC%05d", i);
    return number;
}

// Unit i as round r writes it: every cost follows from the S cost, and the
// description names the round and the unit.
CItemUnit Unit(int i, int r) {
    CItemUnit unit;
    unit.m_itemNumber = ItemNumber(i).c_str();
    unit.m_unit = "CS";
    float s = static_cast<float>(r * 1000 + i + 1);
    unit.m_salesCost = s;
    unit.m_costO = s + 0.5f;
    unit.m_costI = s + 0.25f;
    unit.m_referencePrice = 2 * s;  // a reference markup of exactly 100%
    for (int j = 0; j < 10; ++j) unit.m_levelPrice[j] = s + static_cast<float>(j);
    unit.m_unitDescription = CString(("round " + std::to_string(r)).c_str());
    return unit;
}

// True when unit is whole: some round's unit i.
bool Whole(const CItemUnit& unit, int i) {
    int r = -1;
    if (std::sscanf(unit.m_unitDescription.c_str(), "round %d", &r) != 1) return false;
    CItemUnit expected = Unit(i, r);
    if (unit.m_salesCost != expected.m_salesCost || unit.m_costO != expected.m_costO ||
        unit.m_costI != expected.m_costI || unit.m_referencePrice != expected.m_referencePrice)
        return false;
    for (int j = 0; j < 10; ++j)
        if (unit.m_levelPrice[j] != expected.m_levelPrice[j]) return false;
    return true;
}

CDevCost DevCost(int i, int r) {
    CDevCost dev;
    dev.m_customerNumber = "C00001";
    dev.m_itemNumber = ItemNumber(i).c_str();
    dev.m_unit = "CS";
    float v = static_cast<float>(r * 1000 + i + 1);
    dev.m_costI = v;
    dev.m_costO = 2 * v;
    dev.m_costS = 3 * v;
    dev.m_bAmounts = true;
    for (int j = 0; j < 3; ++j) dev.m_amount[j] = v + static_cast<float>(j);
    return dev;
}

// Writes the update files of round r: every unit (and deviated cost) of
// that round.
void WriteRound(const TestFolder& folder, int r) {
    std::string units, devCosts;
    for (int i = 0; i < kUnits + r * kAdded; ++i) {
        CItemUnit unit = Unit(i, r);
        units += CItemUnitDB::FormatUpdateLine(unit, 1026);
        CDevCost dev = DevCost(i, r);
        devCosts += CDevCostDB::FormatUpdateLine(dev, 1026);
    }
    folder.Write("units" + std::to_string(r) + ".txt", units);
    folder.Write("devcost" + std::to_string(r) + ".txt", devCosts);
}

// What one reader process saw.
struct ReaderCounts {
    long calls = 0;        // export calls and table reads made
    long failed = 0;       // calls that failed other than as the store documents
    long locked = 0;       // table reads answered "file locked" (85)
    long halfWritten = 0;  // records read whose fields do not agree
};

// Prices lines and reads units until stopFd is closed (and at least 200 rounds).
ReaderCounts Read(int stopFd, unsigned seed) {
    std::mt19937 random(seed);
    ReaderCounts counts;
    for (long n = 0;; ++n) {
        pollfd stop{stopFd, POLLIN, 0};
        if (n >= 200 && poll(&stop, 1, 0) > 0) break;
        int i = static_cast<int>(random() % kUnits);
        std::string item = ItemNumber(i);
        item.resize(12, ' ');

        DefaultPriceData line{};
        std::memcpy(line.itemNumber, item.c_str(), 12);
        std::memcpy(line.unit, "CS ", 3);
        std::memcpy(line.customerNumber, "C00001", 6);
        line.sequencePrice = 0;  // item unit and percentages only
        ++counts.calls;
        if (DefaultPrice(&line) != 0)
            ++counts.failed;
        else if (line.refMarkupPct != 100.0f)
            ++counts.halfWritten;

        DeviatedCostData dev{};
        std::memcpy(dev.customerNumber, "C00001", 6);
        std::memcpy(dev.itemNumber, item.c_str(), 12);
        std::memcpy(dev.unit, "CS ", 3);
        ++counts.calls;
        if (GetDeviatedCostData(&dev) != 0) {
            ++counts.failed;
        } else if (dev.found && (dev.costO != 2 * dev.costI || dev.costS != 3 * dev.costI ||
                                 !dev.amountsFlag || dev.amount[2] != dev.costI + 2)) {
            ++counts.halfWritten;
        }

        CItemUnitDB units;
        CItemUnit unit;
        ++counts.calls;
        int rc = units.Open();
        if (rc == 0) rc = units.GetItemUnit(unit, item.c_str(), "CS");
        if (rc == 85)
            ++counts.locked;
        else if (rc != 0)
            ++counts.failed;
        else if (!Whole(unit, i))
            ++counts.halfWritten;
    }
    return counts;
}

TEST(ConcurrentUse, PricingWhileLoadingFailsNothingAndLosesNothing) {
    TestFolder folder;
    WriteRound(folder, 0);
    for (const char* table : {"ITEMUNIT.DB", "DEVCOST.DB"}) {
        std::string file = std::string(table) == "ITEMUNIT.DB" ? "units0.txt" : "devcost0.txt";
        ToolRun run = RunTool({"load", table, file}, folder.path(), folder.path());
        ASSERT_EQ(run.status, 0) << run.out << run.err;
    }
    {
        CItemUnitDB units;
        CItemUnit unit;
        ASSERT_EQ(units.Open(), 0);
        ASSERT_EQ(units.GetItemUnit(unit, ItemNumber(7).c_str(), "CS"), 0);
        ASSERT_TRUE(Whole(unit, 7));
    }

    int stop[2], results[2];
    ASSERT_EQ(pipe(stop), 0);
    ASSERT_EQ(pipe(results), 0);
    std::vector<pid_t> readers;
    for (int k = 0; k < kReaders; ++k) {
        pid_t pid = fork();
        if (pid == 0) {
            close(stop[1]);
            ReaderCounts counts = Read(stop[0], 100 + static_cast<unsigned>(k));
            _exit(write(results[1], &counts, sizeof counts) == sizeof counts ? 0 : 1);
        }
        readers.push_back(pid);
    }
    close(stop[0]);
    close(results[1]);

    for (int r = 1; r <= kRounds; ++r) {
        WriteRound(folder, r);
        ToolRun run = RunTool({"load", "ITEMUNIT.DB", "units" + std::to_string(r) + ".txt"},
                              folder.path(), folder.path());
        EXPECT_EQ(run.status, 0) << "round " << r << ": " << run.out << run.err;
        run = RunTool({"load", "DEVCOST.DB", "devcost" + std::to_string(r) + ".txt"}, folder.path(),
                      folder.path());
        EXPECT_EQ(run.status, 0) << "round " << r << ": " << run.out << run.err;
    }
    close(stop[1]);

    ReaderCounts total;
    for (int k = 0; k < kReaders; ++k) {
        ReaderCounts counts;
        ASSERT_EQ(read(results[0], &counts, sizeof counts), static_cast<ssize_t>(sizeof counts));
        total.calls += counts.calls;
        total.failed += counts.failed;
        total.locked += counts.locked;
        total.halfWritten += counts.halfWritten;
    }
    close(results[0]);
    for (pid_t pid : readers) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::printf("concurrent use: %ld calls, %ld locked answers\n", total.calls, total.locked);
    EXPECT_EQ(total.failed, 0);
    EXPECT_EQ(total.halfWritten, 0);

    // Every line of the last round is there.
    CItemUnitDB units;
    CDevCostDB devCosts;
    ASSERT_EQ(units.Open(), 0);
    ASSERT_EQ(devCosts.Open(), 0);
    for (int i = 0; i < kUnits + kRounds * kAdded; ++i) {
        CItemUnit unit;
        ASSERT_EQ(units.GetItemUnit(unit, ItemNumber(i).c_str(), "CS"), 0) << i;
        EXPECT_EQ(unit.m_salesCost, Unit(i, kRounds).m_salesCost) << i;
        CDevCost dev;
        ASSERT_EQ(devCosts.FindDevCost("C00001", ItemNumber(i).c_str(), "CS", dev), 0) << i;
        EXPECT_EQ(dev.m_costI, DevCost(i, kRounds).m_costI) << i;
    }
}

}  // namespace
}  // namespace tarvel_test
