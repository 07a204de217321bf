// Replacing a table by an empty one (an update run with the rebuild option)
// goes through the record manager's create, which puts the new file in
// place in one step: a create that fails leaves the old table whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "store/FileDefinition.h"
#include "tables/CControlDB.h"
#include "tests/support/ControlLines.h"
#include "tests/support/TestFolder.h"

using namespace tarvel_test;

namespace {

// A control table whose file the record manager refuses to create: its
// definition has no keys (status 25, nothing made).
class UncreatableControlDB : public CControlDB {
  public:
    int Create(const char* path) override {
        return CreateFromDefinition(*this, path, {kRecordLength, 1024, 0}, {}, 0);
    }
};

bool Has(const char* key) {
    CControlDB table;
    CControl record;
    return table.Open() == 0 && table.GetValue(record, key) == 0;
}

class ReplaceTable : public ::testing::TestWithParam<Store> {
  protected:
    void SetUp() override {
        if (GetParam() == Store::kPostgres && !TestFolder::PostgresAvailable())
            GTEST_SKIP() << "no PostgreSQL server reachable through TARVEL_TEST_PG";
        m_folder = std::make_unique<TestFolder>("UTC", GetParam());
        ApplyControlLines(*m_folder, FlagLine("A.ONE", true) + FlagLine("B.TWO", true));
        m_update = m_folder->Write("update.txt", FlagLine("C.THREE", true));
    }

    // The old table, whole: both its settings, nothing of the update file.
    static void ExpectOldTable() {
        EXPECT_TRUE(Has("A.ONE"));
        EXPECT_TRUE(Has("B.TWO"));
        EXPECT_FALSE(Has("C.THREE"));
        CControlDB table;
        ASSERT_EQ(table.Open(), 0);
        EXPECT_EQ(table.GetRecordCount(), 2u);
    }

    std::unique_ptr<TestFolder> m_folder;
    std::string m_update;
};

TEST_P(ReplaceTable, ACreateTheRecordManagerRefusesLeavesTheOldTable) {
    UncreatableControlDB table;
    ASSERT_EQ(table.Open(), 0);
    EXPECT_FALSE(table.OpenUpdateFile(m_update.c_str(), 0, 1026, true));
    EXPECT_FALSE(table.IsOpen());
    ExpectOldTable();
}

// The record manager cannot make the new file beside the old one.
TEST_P(ReplaceTable, ACreateInAFolderThatCannotBeWrittenLeavesTheOldTable) {
    if (m_folder->UsesPostgres()) GTEST_SKIP() << "the tables do not live in the folder";
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    ASSERT_EQ(::chmod(m_folder->path().c_str(), 0555), 0);
    CControlDB table;
    const bool opened = table.OpenUpdateFile(m_update.c_str(), 0, 1026, true);
    ::chmod(m_folder->path().c_str(), 0755);
    EXPECT_FALSE(opened);
    ExpectOldTable();
}

// The rebuild itself: the new, empty table takes the old one's place.
TEST_P(ReplaceTable, ACreateThatSucceedsReplacesTheTable) {
    CControlDB table;
    ASSERT_TRUE(table.OpenUpdateFile(m_update.c_str(), 0, 1026, true));
    EXPECT_TRUE(table.IsOpen());
    EXPECT_EQ(table.GetRecordCount(), 0u);
    table.RunUpdate();
    EXPECT_TRUE(table.GetMessages().IsEmpty());
    EXPECT_FALSE(Has("A.ONE"));
    EXPECT_TRUE(Has("C.THREE"));
}

std::string StoreName(const ::testing::TestParamInfo<Store>& store) {
    return store.param == Store::kFiles ? "Files" : "PostgreSQL";
}

INSTANTIATE_TEST_SUITE_P(Stores, ReplaceTable, ::testing::Values(Store::kFiles, Store::kPostgres),
                         StoreName);

}  // namespace
