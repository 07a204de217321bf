// Ctrl-C (SIGINT) or SIGTERM ends `tarvel load` at a batch boundary: the tool
// names the offset to resume from and exits 1; every line before that offset
// is stored whole and none after it, and a load from that offset finishes the
// job.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "tables/CItemDB.h"
#include "tests/robust/ItemLines.h"
#include "tests/support/TestFolder.h"
#include "tests/support/ToolProcess.h"

namespace tarvel_test {
namespace {

constexpr int kItems = 40000;

class InterruptedLoad : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedLoad, EndsAtABatchBoundaryAndResumes) {
    TestFolder folder;
    ItemFile file(kItems);
    folder.Write("items.txt", file.text);

    ToolChild load = StartTool({"load", "ITEM.DB", "items.txt"}, folder.path(), folder.path());
    // Signal once the first batch is stored, while lines are still coming.
    WaitForFirstItems();
    ASSERT_EQ(kill(load.pid, GetParam()), 0);
    ToolRun run = FinishTool(load);
    ASSERT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out, "");  // no line gave a message

    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.err, match, std::regex("resume with --offset ([0-9]+)\n")))
        << run.err;
    const uint32_t offset = static_cast<uint32_t>(std::stoul(match[1]));
    const int stored = file.LinesBefore(offset);
    ASSERT_GT(stored, 0) << offset << " is no line end";
    ASSERT_LT(stored, kItems) << "the load ended before the signal";
    EXPECT_EQ(stored % CBtrieveDB::kLinesPerCommit, 0);
    ExpectFirstItems(stored);

    run = RunTool({"load", "ITEM.DB", "items.txt", "--offset", match[1]}, folder.path(),
                  folder.path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ExpectFirstItems(kItems);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedLoad, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& param) {
                             return param.param == SIGINT ? "SIGINT" : "SIGTERM";
                         });

}  // namespace
}  // namespace tarvel_test
