// The table base class: open state, positions, record counts and the start
// of an update run, seen through the control table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/CBtrieveDB.h"
#include "tables/CControlDB.h"
#include "tests/support/ControlLines.h"
#include "tests/support/TestFolder.h"

using namespace tarvel_test;

namespace {

class TableBase : public ::testing::Test {
  protected:
    void SetUp() override {
        ApplyControlLines(
            folder, FlagLine("A.ONE", true) + FlagLine("B.TWO", true) + FlagLine("C.THREE", true));
    }

    // The key of the record a keyed step returns (status 0), or the status.
    static std::string Step(CControlDB& table, bool first) {
        uint8_t image[CControlDB::kRecordLength];
        uint8_t key[256] = {};
        uint16_t length = sizeof image;
        int rc =
            first ? table.GetFirst(image, &length, key, 0) : table.GetNext(image, &length, key, 0);
        if (rc != 0) return "status " + std::to_string(rc);
        std::string name(reinterpret_cast<char*>(image), 30);
        return name.substr(0, name.find(' '));
    }

    static bool Has(const char* key) {
        CControlDB table;
        CControl record;
        return table.Open() == 0 && table.GetValue(record, key) == 0;
    }

    TestFolder folder;
};

// Two objects on the same file keep their own positions.
TEST_F(TableBase, TwoObjectsReadIndependently) {
    CControlDB a, b;
    ASSERT_EQ(a.Open(), 0);
    ASSERT_EQ(b.Open(), 0);
    EXPECT_EQ(Step(a, true), "A.ONE");
    EXPECT_EQ(Step(a, false), "B.TWO");
    EXPECT_EQ(Step(b, true), "A.ONE");
    EXPECT_EQ(Step(a, false), "C.THREE");
    EXPECT_EQ(Step(b, false), "B.TWO");
    EXPECT_EQ(Step(a, false), "status 9");
}

TEST_F(TableBase, OpenCloseAndCounts) {
    CControlDB table;
    EXPECT_EQ(table.Close(), 3);
    EXPECT_EQ(table.GetRecordCount(), 1u);  // closed: the count cannot be read
    EXPECT_EQ(Step(table, true), "status 3");

    ASSERT_EQ(table.Open(), 0);
    EXPECT_STREQ(table.GetPath(), "CONTROL.DB");
    EXPECT_EQ(table.Open(), 0);  // already open under that path
    EXPECT_EQ(table.GetRecordCount(), 3u);

    EXPECT_EQ(table.Close(), 0);
    EXPECT_FALSE(table.IsOpen());
    EXPECT_EQ(table.Close(), 3);
    EXPECT_STREQ(table.GetPath(), "");

    CControlDB missing;
    EXPECT_NE(missing.Open("NOSUCH.DB"), 0);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_STREQ(missing.GetPath(), "");
}

// An update file that holds nothing from the start offset on is refused
// before anything happens, even with the rebuild option.
TEST_F(TableBase, UpdateFileWithNothingToReadIsRefused) {
    std::string text = FlagLine("D.FOUR", true);
    std::string path = folder.Write("update.txt", text);
    for (uint32_t offset :
         {static_cast<uint32_t>(text.size()), static_cast<uint32_t>(text.size() + 5)}) {
        CControlDB table;
        ASSERT_EQ(table.Open(), 0);
        EXPECT_FALSE(table.OpenUpdateFile(path.c_str(), offset, 1026, true));
    }
    std::string empty = folder.Write("empty.txt", "");
    CControlDB table;
    EXPECT_FALSE(table.OpenUpdateFile(empty.c_str(), 0, 1026, true));
    EXPECT_FALSE(table.OpenUpdateFile(folder.File("none.txt").c_str(), 0, 1026, true));

    EXPECT_TRUE(Has("A.ONE"));
    EXPECT_TRUE(Has("C.THREE"));
    EXPECT_FALSE(Has("D.FOUR"));
}

// The rebuild option replaces the table by the update file's records.
TEST_F(TableBase, RebuildReplacesTheTable) {
    auto messages = ApplyControlLines(folder, FlagLine("D.FOUR", true), 0, true);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(Has("A.ONE"));
    EXPECT_TRUE(Has("D.FOUR"));
    CControlDB table;
    ASSERT_EQ(table.Open(), 0);
    EXPECT_EQ(table.GetRecordCount(), 1u);
}

}  // namespace
