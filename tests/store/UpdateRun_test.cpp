// The update-run driver: lines applied in batches, each batch one
// transaction, progress reported only for what is stored for good.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tables/CControlDB.h"
#include "tests/support/TestFolder.h"

namespace {

constexpr int kBatch = CBtrieveDB::kLinesPerCommit;

std::string Key(int n) {
    char key[32];
    std::snprintf(key, sizeof key, "BENCH.LINE.%05d", n);
    return key;
}

// An update file of count integer settings, each line the same length.
std::string ControlLines(int count) {
    std::string text;
    for (int n = 0; n < count; ++n) {
        CControl c;
        c.m_strKey = Key(n).c_str();
        c.m_type = 'I';
        c.m_nValue = n;
        text += CControlDB::FormatUpdateLine(c, 0);
    }
    return text;
}

size_t LineLength() { return ControlLines(1).size(); }

int Stored(int n) {
    CControlDB table;
    CControl record;
    if (table.Open() != 0) return -1;
    return table.GetValue(record, Key(n).c_str());
}

// Whether another process finds setting n stored (it sees only what is
// committed).
bool StoredForGood(int n) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(Stored(n) == 0 ? 0 : 1);
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class UpdateRun : public ::testing::Test {
  protected:
    tarvel_test::TestFolder folder;
};

TEST_F(UpdateRun, ReportsProgressAtEachCommitOfWhatIsStoredForGood) {
    const int lines = 2 * kBatch + 7;
    const std::string path = folder.Write("CONTROL.txt", ControlLines(lines));
    CControlDB table;
    ASSERT_TRUE(table.OpenUpdateFile(path.c_str(), 0, 1026, true));
    std::vector<uint32_t> reported;
    bool durable = true;
    table.RunUpdate([&](uint32_t done, uint32_t last) {
        reported.push_back(done);
        const int before = static_cast<int>(done / LineLength());  // lines wholly read
        durable = durable && StoredForGood(before - 1);
        EXPECT_LE(done, last + 1);
    });
    EXPECT_TRUE(durable) << "a line reported applied was not committed";
    const uint32_t size = static_cast<uint32_t>(lines * LineLength());
    EXPECT_EQ(reported,
              (std::vector<uint32_t>{static_cast<uint32_t>(kBatch * LineLength()),
                                     static_cast<uint32_t>(2 * kBatch * LineLength()), size}));
    EXPECT_TRUE(table.GetMessages().IsEmpty());
    for (int n : {0, kBatch - 1, kBatch, lines - 1}) EXPECT_EQ(Stored(n), 0) << n;
}

TEST_F(UpdateRun, InsideTheCallersTransactionNothingIsCommitted) {
    const std::string path = folder.Write("CONTROL.txt", ControlLines(12));
    CControlDB table;
    ASSERT_TRUE(table.OpenUpdateFile(path.c_str(), 0, 1026, true));
    ASSERT_EQ(table.BeginTransaction(), 0);
    int reports = 0;
    table.RunUpdate([&](uint32_t, uint32_t) { ++reports; });
    EXPECT_EQ(reports, 12) << "one report per line: nothing is committed by the run";
    EXPECT_EQ(Stored(11), 0);
    ASSERT_EQ(table.AbortTransaction(), 0);
    EXPECT_EQ(Stored(0), recman::kKeyNotFound);
    EXPECT_EQ(Stored(11), recman::kKeyNotFound);
}

// A control table whose store loses the open batch once, at the line of
// setting `at`, and that notes each time it applies that line.
class LosingControlDB : public CControlDB {
  public:
    explicit LosingControlDB(int at) : m_at(at) {}
    void ProcessUpdateRecord(char firstChar) override {
        CControlDB::ProcessUpdateRecord(firstChar);
        if (GetOffset() != static_cast<uint32_t>((m_at + 1) * LineLength())) return;
        AddMessageF("applied line %d", m_at);
        if (!m_lost) {
            m_lost = true;
            AbortTransaction();
        }
    }

  private:
    int m_at;
    bool m_lost = false;
};

TEST_F(UpdateRun, ABatchThatCannotBeCommittedIsAppliedAgainLineByLine) {
    const int lines = kBatch + 20;
    const std::string path = folder.Write("CONTROL.txt", ControlLines(lines));
    LosingControlDB table(kBatch + 3);
    ASSERT_TRUE(table.OpenUpdateFile(path.c_str(), 0, 1026, true));
    std::vector<uint32_t> reported;
    table.RunUpdate([&](uint32_t done, uint32_t) { reported.push_back(done); });
    // The first batch commits; the second is lost and applied line by line.
    ASSERT_EQ(reported.size(), 1u + 20u);
    EXPECT_EQ(reported.front(), kBatch * LineLength());
    EXPECT_EQ(reported.back(), lines * LineLength());
    ASSERT_EQ(table.GetMessageCount(), 1);
    EXPECT_EQ(table.GetMessages().GetHead().str(), "applied line " + std::to_string(kBatch + 3));
    for (int n = 0; n < lines; ++n) ASSERT_EQ(Stored(n), 0) << n;
}

}  // namespace
