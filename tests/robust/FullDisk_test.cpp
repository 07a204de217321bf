// A load into a data folder whose file system fills up: the load names status
// 18 and the offset to resume from, every line before that offset is stored
// whole and none after it, the table passes its integrity check, and once
// there is room again the load resumes from that offset and finishes.
//
// The file system is a small tmpfs mounted for the test, which needs root;
// without it the test skips itself.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>

#include "platform/recman/Backend.h"
#include "tables/CItemDB.h"
#include "tests/robust/ItemLines.h"
#include "tests/support/TestFolder.h"
#include "tests/support/ToolProcess.h"

namespace tarvel_test {
namespace {

constexpr int kItems = 6000;

// A tmpfs of the given size mounted at a fresh folder while the object lives.
class SmallDisk {
  public:
    explicit SmallDisk(std::string path) : m_path(std::move(path)) {
        if (::mkdir(m_path.c_str(), 0755) != 0) return;
        m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    bool Grow() { return ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_REMOUNT, "size=32m") == 0; }

  private:
    std::string m_path;
    bool m_mounted = false;
};

// Items 0 to count - 1 are stored whole and no other record is there.
void ExpectItemsExactly(const std::string& table, int count) {
    EXPECT_EQ(recman::CheckSqliteIntegrity(table), recman::kSuccess);
    CItemDB items;
    ASSERT_EQ(items.Open(table.c_str()), 0);
    EXPECT_EQ(items.GetRecordCount(), static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) ASSERT_EQ(CheckTestItem(items, i), 0) << "item " << i;
}

TEST(FullDisk, LoadStopsWholeAndResumesOnceThereIsRoom) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    TestFolder folder("UTC", Store::kFiles);
    SmallDisk disk(folder.File("disk"));
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs could be mounted here";
    ItemFile file(kItems);
    folder.Write("items.txt", file.text);
    const std::string table = folder.File("disk/ITEM.DB");

    ToolRun run =
        RunTool({"--data", "disk", "load", "ITEM.DB", "items.txt"}, folder.path(), folder.path());
    ASSERT_EQ(run.status, 1) << run.out << run.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.out, match,
                                  std::regex("^Error 18 Writing to Database: the disk is full; "
                                             "nothing from offset ([0-9]+) on was applied\n$")))
        << run.out;
    const std::string offset = match[1];
    EXPECT_NE(run.err.find("resume with --offset " + offset + "\n"), std::string::npos) << run.err;
    const int stored = file.LinesBefore(static_cast<uint32_t>(std::stoul(offset)));
    ASSERT_GE(stored, 0) << offset << " is no line end";
    ASSERT_LT(stored, kItems) << "the disk did not fill";
    ExpectItemsExactly(table, stored);
    std::printf("full disk: %d of %d lines stored when the disk filled\n", stored, kItems);

    ASSERT_TRUE(disk.Grow());
    run = RunTool({"--data", "disk", "load", "ITEM.DB", "items.txt", "--offset", offset},
                  folder.path(), folder.path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ExpectItemsExactly(table, kItems);
}

}  // namespace
}  // namespace tarvel_test
