// A load killed (SIGKILL) at random moments loses nothing: after every kill
// each table file opens and passes the store's integrity check, every line
// the loading process reported applied is there and whole, and a load
// started again from the reported offset finishes the job.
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
#include "tests/robust/ToolProcess.h"
#include "tests/support/TestFolder.h"

namespace tarvel_test {
namespace {

constexpr int kKills = 25;
// A run reports after each commit (every CBtrieveDB::kLinesPerCommit lines)
// and is killed before it can commit twice more, so this many lines outlast
// every kill however fast the machine is.
constexpr int kItems = std::max(20000, 2 * (kKills + 4) * CBtrieveDB::kLinesPerCommit);

// Applies ITEM.DB's update file from offset in a child process that writes
// to progressFd each offset the run reports as stored for good (a line end).
// Returns the child's id.
pid_t StartLoad(const std::string& file, uint32_t offset, int progressFd) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    CItemDB table;
    if (!table.OpenUpdateFile(file.c_str(), offset, 1026, false)) _exit(3);
    if (table.Open() != 0 && table.Create("ITEM.DB") != 0) _exit(4);
    table.RunUpdate([&](uint32_t done, uint32_t) {
        if (write(progressFd, &done, sizeof done) != sizeof done) _exit(5);
    });
    _exit(table.GetMessageCount() == 0 ? 0 : 6);
}

// Every table file of the folder opens and is sound.
void ExpectTablesSound() {
    for (const char* name : {"ITEM.DB", "CONTROL.DB"}) {
        EXPECT_EQ(recman::CheckSqliteIntegrity(name), recman::kSuccess) << name;
    }
    CControlDB control;
    EXPECT_EQ(control.Open(), 0);
    CControl setting;
    EXPECT_EQ(control.GetValue(setting, "SLS_CONTROL.SEQ"), 0);
}

TEST(CrashConsistency, KilledLoadsLoseNothingAndResumeFromTheirOffset) {
    TestFolder folder;
    {
        std::string control = "SLS_CONTROL.SEQ" + std::string(15, ' ') + "I00007 \n";
        CControlDB table;
        ASSERT_EQ(table.Create("CONTROL.DB"), 0);
        folder.Write("control.txt", control);
        ASSERT_TRUE(table.OpenUpdateFile("control.txt", 0, 1026, false));
        table.RunUpdate();
        ASSERT_EQ(table.GetMessageCount(), 0);
    }
    std::string update;
    std::vector<uint32_t> lineEnd;  // the offset after each line
    for (int i = 0; i < kItems; ++i) {
        CItem item = Item(i);
        update += CItemDB::FormatUpdateLine(item, 1026);
        lineEnd.push_back(static_cast<uint32_t>(update.size()));
    }
    std::string file = folder.Write("items.txt", update);

    std::mt19937 random(20240611);
    uint32_t offset = 0;
    int applied = 0;  // lines reported stored for good
    int kills = 0;
    int checked = 0;  // lines already checked after an earlier kill
    // The number of lines stored up to offset `reached`, a line end.
    auto linesUpTo = [&](uint32_t reached) {
        auto end = std::lower_bound(lineEnd.begin(), lineEnd.end(), reached);
        EXPECT_TRUE(end != lineEnd.end() && *end == reached) << reached << " is no line end";
        return static_cast<int>(end - lineEnd.begin()) + 1;
    };
    while (kills < kKills && applied < kItems) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        auto started = std::chrono::steady_clock::now();
        pid_t child = StartLoad(file, offset, fds[1]);
        close(fds[1]);
        // Wait for its first report, then kill it after a random share of
        // the time that took: mostly in the middle of writing lines.
        uint32_t reached = 0;
        if (read(fds[0], &reached, sizeof reached) == sizeof reached) applied = linesUpTo(reached);
        auto took = std::chrono::steady_clock::now() - started;
        std::this_thread::sleep_for(took * (random() % 90) / 100);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Reports made between the first and the kill count too.
        while (read(fds[0], &reached, sizeof reached) == sizeof reached)
            applied = linesUpTo(reached);
        close(fds[0]);
        offset = applied > 0 ? lineEnd[static_cast<size_t>(applied - 1)] : 0;
        if (WIFSIGNALED(status)) ++kills;

        SCOPED_TRACE("after kill " + std::to_string(kills) + ", " + std::to_string(applied) +
                     " lines applied");
        ExpectTablesSound();
        // The lines reported since the last kill are there whole, and so is
        // every 37th before them; none is missing (the count). Lines after
        // the last report are there whole or not at all.
        CItemDB items;
        ASSERT_EQ(items.Open(), 0);
        for (int i = 0; i < applied; ++i) {
            if (i < checked && i % 37 != 0) continue;
            ASSERT_EQ(CheckTestItem(items, i), 0) << "item " << i;
        }
        checked = applied;
        int stored = static_cast<int>(items.GetRecordCount());
        ASSERT_GE(stored, applied);
        for (int i = applied; i < stored; ++i) ASSERT_EQ(CheckTestItem(items, i), 0) << "item " << i;
    }
    EXPECT_EQ(kills, kKills);
    std::printf("crash consistency: %d kills survived, %d of %d lines stored before the last\n",
                kills, applied, kItems);

    // The tool finishes the job from the last offset reported.
    ToolRun run = RunTool({"load", "ITEM.DB", "items.txt", "--offset", std::to_string(offset)},
                          folder.path(), folder.path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    ExpectTablesSound();
    CItemDB items;
    ASSERT_EQ(items.Open(), 0);
    for (int i = 0; i < kItems; ++i) ASSERT_EQ(CheckTestItem(items, i), 0) << "item " << i;
    EXPECT_EQ(items.GetRecordCount(), static_cast<uint32_t>(kItems));
}

}  // namespace
}  // namespace tarvel_test
