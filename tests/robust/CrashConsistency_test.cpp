// Loads killed (SIGKILL) at random moments lose nothing: after every kill
// each table opens and passes the store's integrity check, every line the
// loading process reported applied is there and whole, and a load started
// again from the reported offset finishes the job. Kills land in loads into
// SQLite files, in loads that replace their table (--rebuild), and in loads
// into a PostgreSQL store (when a server is reachable through TARVEL_TEST_PG):
// 100 kills a run on files, 20 more on the server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/recman/Backend.h"
#include "tables/CControlDB.h"
#include "tables/CItemDB.h"
#include "tests/robust/ItemLines.h"
#include "tests/support/TestFolder.h"
#include "tests/support/ToolProcess.h"

namespace tarvel_test {
namespace {

// A killed run has reported at most a couple of commits, so this many lines
// outlast the kills however fast the machine is.
constexpr int ItemsFor(int kills) {
    return std::max(20000, 2 * (kills + 4) * CBtrieveDB::kLinesPerCommit);
}

// No run of kills may take longer than this; the number reached is reported.
constexpr auto kTimeLimit = std::chrono::seconds(150);

// Applies ITEM.DB's update file from offset (replacing the table first with
// rebuild) in a child process that writes to progressFd each offset the run
// reports as stored for good (a line end). Returns the child's id.
pid_t StartLoad(const std::string& file, uint32_t offset, bool rebuild, int progressFd) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    CItemDB table;
    if (!table.OpenUpdateFile(file.c_str(), offset, 1026, rebuild)) _exit(3);
    if (!rebuild && table.Open() != 0 && table.Create("ITEM.DB") != 0) _exit(4);
    table.RunUpdate([&](uint32_t done, uint32_t) {
        if (write(progressFd, &done, sizeof done) != sizeof done) _exit(5);
    });
    _exit(table.GetMessageCount() == 0 ? 0 : 6);
}

// A load run in a child and killed after delay (or when it ends first):
// the last offset it reported (0 for none), and whether the kill landed.
struct Killed {
    uint32_t reached = 0;
    bool landed = false;
};

Killed KillLoad(const std::string& file, uint32_t offset, bool rebuild,
                std::chrono::microseconds delay) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t child = StartLoad(file, offset, rebuild, fds[1]);
    close(fds[1]);
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    Killed killed;
    for (uint32_t reached; read(fds[0], &reached, sizeof reached) == sizeof reached;)
        killed.reached = reached;
    close(fds[0]);
    killed.landed = WIFSIGNALED(status);
    return killed;
}

// The time from a load's start to its first report.
std::chrono::microseconds FirstReport(const std::string& file, uint32_t offset, bool rebuild) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    auto started = std::chrono::steady_clock::now();
    pid_t child = StartLoad(file, offset, rebuild, fds[1]);
    close(fds[1]);
    uint32_t reached = 0;
    (void)!read(fds[0], &reached, sizeof reached);
    auto took = std::chrono::steady_clock::now() - started;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(fds[0]);
    return std::chrono::duration_cast<std::chrono::microseconds>(took);
}

void LoadControl(TestFolder& folder) {
    std::string control = "SLS_CONTROL.SEQ" + std::string(15, ' ') + "I00007 \n";
    CControlDB table;
    ASSERT_EQ(table.Create("CONTROL.DB"), 0);
    folder.Write("control.txt", control);
    ASSERT_TRUE(table.OpenUpdateFile("control.txt", 0, 1026, false));
    table.RunUpdate();
    ASSERT_EQ(table.GetMessageCount(), 0);
}

// Every table of the folder opens and is sound.
void ExpectTablesSound(const TestFolder& folder) {
    if (!folder.UsesPostgres()) {
        for (const char* name : {"ITEM.DB", "CONTROL.DB"})
            EXPECT_EQ(recman::CheckSqliteIntegrity(name), recman::kSuccess) << name;
    }
    CControlDB control;
    EXPECT_EQ(control.Open(), 0);
    CControl setting;
    EXPECT_EQ(control.GetValue(setting, "SLS_CONTROL.SEQ"), 0);
}

// Items first to first + count - 1 are stored whole.
void ExpectItems(CItemDB& items, int first, int count, int every = 1) {
    for (int i = first; i < first + count; ++i) {
        if ((i - first) % every == 0 || i == first + count - 1) {
            ASSERT_EQ(CheckTestItem(items, i), 0) << "item " << i;
        }
    }
}

// Kills loads of one update file into ITEM.DB `kills` times; each load
// resumes from the last offset reported. Returns the kills that landed.
int KillLoads(TestFolder& folder, int kills) {
    const int count = ItemsFor(kills);
    ItemFile file(count);
    const std::string path = folder.Write("items.txt", file.text);
    const auto scale = FirstReport(path, 0, false);
    std::mt19937 random(20240611);
    uint32_t offset = 0;
    int applied = 0;  // lines reported stored for good
    int landed = 0;
    int checked = 0;  // lines already checked after an earlier kill
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    bool rebuild = false;
    while (landed < kills && std::chrono::steady_clock::now() < deadline) {
        // A machine that got faster since the first report can finish the
        // file before the kills are done: the next round replaces the table.
        if (applied >= count) {
            offset = 0;
            applied = 0;
            checked = 0;
            rebuild = true;
        }
        // Mostly in the middle of writing lines: up to a little more than the
        // time to the first commit.
        Killed killed = KillLoad(path, offset, rebuild, scale * (random() % 120) / 100);
        if (killed.reached != 0) rebuild = false;
        if (killed.reached != 0) {
            applied = file.LinesBefore(killed.reached);
            EXPECT_GT(applied, 0) << killed.reached << " is no line end";
            offset = killed.reached;
        }
        if (killed.landed) ++landed;

        SCOPED_TRACE("after kill " + std::to_string(landed) + ", " + std::to_string(applied) +
                     " lines applied");
        ExpectTablesSound(folder);
        // The lines reported since the last kill are there whole, and so is
        // every 37th before them; none is missing (the count). Lines after
        // the last report are there whole or not at all.
        CItemDB items;
        EXPECT_EQ(items.Open(), 0);
        ExpectItems(items, checked, applied - checked);
        ExpectItems(items, 0, checked, 37);
        checked = applied;
        int stored = static_cast<int>(items.GetRecordCount());
        EXPECT_GE(stored, applied);
        ExpectItems(items, applied, stored - applied);
        if (::testing::Test::HasFailure()) break;
    }
    std::printf("killed loads (%s): %d kills survived, %d of %d lines stored before the last\n",
                folder.UsesPostgres() ? "PostgreSQL" : "files", landed, applied, count);

    // The tool finishes the job from the last offset reported.
    ToolRun run = RunTool({"load", "ITEM.DB", "items.txt", "--offset", std::to_string(offset)},
                          folder.path(), folder.path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    ExpectTablesSound(folder);
    CItemDB items;
    EXPECT_EQ(items.Open(), 0);
    ExpectItems(items, 0, count);
    EXPECT_EQ(items.GetRecordCount(), static_cast<uint32_t>(count));
    return landed;
}

TEST(CrashConsistency, KilledLoadsLoseNothingAndResumeFromTheirOffset) {
    constexpr int kKills = 80;
    TestFolder folder("UTC", Store::kFiles);
    LoadControl(folder);
    EXPECT_EQ(KillLoads(folder, kKills), kKills);
}

TEST(CrashConsistency, KilledLoadsIntoAServerLoseNothing) {
    if (!TestFolder::PostgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server reachable through TARVEL_TEST_PG";
    constexpr int kKills = 20;
    TestFolder folder("UTC", Store::kPostgres);
    LoadControl(folder);
    EXPECT_EQ(KillLoads(folder, kKills), kKills);
}

// A load that replaces its table, killed before its first commit or after:
// the table is the old one whole, or the new one holding at least what the
// load reported, whole and nothing of the old. A killed replacement is then
// finished (from the offset reported, or from the start with --rebuild), and
// the next kill lands in a replacement by the other item set.
TEST(CrashConsistency, KilledRebuildsLeaveTheOldTableOrTheNew) {
    constexpr int kKills = 20;
    constexpr int kCount = 3000;
    TestFolder folder("UTC", Store::kFiles);
    LoadControl(folder);
    const ItemFile sets[2] = {ItemFile(kCount), ItemFile(kCount, 500000)};
    const std::string paths[2] = {folder.Write("a.txt", sets[0].text),
                                  folder.Write("b.txt", sets[1].text)};
    const int firsts[2] = {0, 500000};
    {
        CItemDB table;
        ASSERT_TRUE(table.OpenUpdateFile(paths[0].c_str(), 0, 1026, true));
        table.RunUpdate();
        ASSERT_EQ(table.GetMessageCount(), 0);
    }
    int holds = 0;  // the set the table holds whole
    const auto scale = 3 * FirstReport(paths[1], 0, true);
    std::mt19937 random(20261213);
    int landed = 0, old = 0, replaced = 0;
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    while (landed < kKills && std::chrono::steady_clock::now() < deadline) {
        const int next = 1 - holds;
        Killed killed = KillLoad(paths[next], 0, true, scale * (random() % 100) / 100);
        if (killed.landed) ++landed;
        SCOPED_TRACE("after kill " + std::to_string(landed));
        ExpectTablesSound(folder);
        CItemDB items;
        ASSERT_EQ(items.Open(), 0);
        const int stored = static_cast<int>(items.GetRecordCount());
        const int reported = killed.reached ? sets[next].LinesBefore(killed.reached) : 0;
        CItem probe;
        const bool oldThere = items.GetItem(TestItem(firsts[holds]).m_itemNumber, probe) == 0;
        if (oldThere && reported == 0) {
            // Killed before the new table took the old one's place.
            ++old;
            ASSERT_EQ(stored, kCount);
            ExpectItems(items, firsts[holds], kCount, 7);
            continue;
        }
        ++replaced;
        ASSERT_FALSE(oldThere) << "the old table's records beside the new one's";
        ASSERT_GE(stored, reported);
        ExpectItems(items, firsts[next], stored);
        // Finishing the replacement.
        std::vector<std::string> args = {"load", "ITEM.DB", next ? "b.txt" : "a.txt"};
        if (killed.reached != 0) {
            args.insert(args.end(), {"--offset", std::to_string(killed.reached)});
        } else {
            args.push_back("--rebuild");
        }
        ToolRun run = RunTool(args, folder.path(), folder.path());
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        CItemDB whole;
        ASSERT_EQ(whole.Open(), 0);
        ASSERT_EQ(whole.GetRecordCount(), static_cast<uint32_t>(kCount));
        ExpectItems(whole, firsts[next], kCount, 7);
        holds = next;
    }
    std::printf("killed rebuilds: %d kills survived, %d left the old table, %d the new\n", landed,
                old, replaced);
    EXPECT_EQ(landed, kKills);
}

}  // namespace
}  // namespace tarvel_test
