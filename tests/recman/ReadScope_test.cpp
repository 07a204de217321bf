// Read scopes: inside one, each file read shows one state until the scope
// ends; writes, transactions and stop still behave as outside.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/recman/Engine.h"
#include "platform/recman/RecordManager.h"
#include "tests/recman/RecmanTestSupport.h"

namespace {

using namespace tarvel_test;

const std::string kDefinition = Definition(8, 0, {{{1, 4}}});

std::string Key(int n) { return NumberedRecord(n).substr(0, 4); }

class ReadScopeTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped()) return;
        path = folder().File("ITEM.DB");
        ASSERT_EQ(Create(path, kDefinition), kSuccess);
        ASSERT_EQ(reader.Open(path), kSuccess);
        ASSERT_EQ(reader.Insert(NumberedRecord(1)), kSuccess);
    }

    // Inserts record n from another process and waits until it is committed.
    void InsertElsewhere(int n) {
        const pid_t child = Fork([&]() -> int {
            Block b;
            return b.Open(path) == kSuccess && b.Insert(NumberedRecord(n)) == kSuccess ? 0 : 1;
        });
        ASSERT_EQ(ExitCode(child), 0);
    }

    std::string path;
    Block reader;
};

TEST_P(ReadScopeTest, AScopeSeesOneStateAndTheNextScopeTheNewOne) {
    {
        recman::ReadScope scope;
        ASSERT_EQ(reader.Get(kGetEqual, 0, Key(1)).status, kSuccess);
        InsertElsewhere(2);
        if (!postgres()) {  // a server's store reads what is committed, scope or not
            // Not yet: the file shows the state of the scope's first read.
            EXPECT_EQ(reader.Get(kGetEqual, 0, Key(2)).status, kKeyNotFound);
            EXPECT_EQ(reader.Count(), 1u);
            {
                recman::ReadScope inner;  // nested: the outer scope's state holds
            }
            EXPECT_EQ(reader.Get(kGetEqual, 0, Key(2)).status, kKeyNotFound);
        }
    }
    // Outside a scope every read sees what is committed.
    EXPECT_EQ(reader.Get(kGetEqual, 0, Key(2)).status, kSuccess);
    InsertElsewhere(3);
    EXPECT_EQ(reader.Get(kGetEqual, 0, Key(3)).status, kSuccess);
    recman::ReadScope next;
    EXPECT_EQ(reader.Count(), 3u);
}

TEST_P(ReadScopeTest, WritesInsideAScopeAreStoredAtOnce) {
    recman::ReadScope scope;
    ASSERT_EQ(reader.Get(kGetEqual, 0, Key(1)).status, kSuccess);
    // A write of its own, and a process transaction.
    ASSERT_EQ(reader.Insert(NumberedRecord(2)), kSuccess);
    ASSERT_EQ(reader.Get(kGetEqual, 0, Key(1)).status, kSuccess);
    ASSERT_EQ(reader.Update("0001new."), kSuccess);
    ASSERT_EQ(Global(kBeginTransaction), kSuccess);
    ASSERT_EQ(reader.Insert(NumberedRecord(3)), kSuccess);
    ASSERT_EQ(Global(kEndTransaction), kSuccess);
    EXPECT_EQ(reader.Get(kGetEqual, 0, Key(3)).status, kSuccess);

    // Another process sees all of it while the scope still lives.
    const pid_t child = Fork([&]() -> int {
        Block b;
        if (b.Open(path) != kSuccess) return 1;
        if (b.Count() != 3) return 2;
        return b.Get(kGetEqual, 0, Key(1)).record == "0001new." ? 0 : 3;
    });
    EXPECT_EQ(ExitCode(child), 0);
}

TEST_P(ReadScopeTest, StopEndsTheScopesReads) {
    recman::ReadScope scope;
    ASSERT_EQ(reader.Get(kGetEqual, 0, Key(1)).status, kSuccess);
    ASSERT_EQ(Global(kStop), kSuccess);
    EXPECT_EQ(reader.Get(kGetEqual, 0, Key(1)).status, kFileNotOpen);
    InsertElsewhere(2);
    Block again;
    ASSERT_EQ(again.Open(path), kSuccess);
    EXPECT_EQ(again.Get(kGetEqual, 0, Key(2)).status, kSuccess);
}

// A table closed in a scope is parked, and its next open in a later scope
// takes the block back: as a new open, seeing what is committed now.
TEST_P(ReadScopeTest, ATableClosedInAScopeIsTakenBackAsANewOpen) {
    auto parked = [] { return recman::Counters().parkedPositionBlocks; };
    const size_t open = recman::Counters().openPositionBlocks;
    const size_t parks = postgres() ? 0 : 1;  // a server's tables are looked up at every open
    Block copy;
    {
        recman::ReadScope scope;
        TableBlock t;
        ASSERT_EQ(t.Open(path), kSuccess);
        ASSERT_EQ(t.Get(kGetEqual, 0, Key(1)).status, kSuccess);
        std::memcpy(copy.pb, t.pb, sizeof copy.pb);
        ASSERT_EQ(t.Close(), kSuccess);
        EXPECT_EQ(parked(), parks);
        EXPECT_EQ(recman::Counters().openPositionBlocks, open);
        EXPECT_EQ(copy.Get(kGetEqual, 0, Key(1)).status, kFileNotOpen) << "closed for copies too";
    }
    InsertElsewhere(2);
    {
        TableBlock outside;  // outside a scope a table opens through the entry point
        ASSERT_EQ(outside.Open(path), kSuccess);
        EXPECT_EQ(parked(), parks);
        ASSERT_EQ(outside.Block::Close(), kSuccess);
    }
    for (int round = 0; round < 2; ++round) {
        recman::ReadScope scope;
        TableBlock t;
        ASSERT_EQ(t.Open(path), kSuccess);
        EXPECT_EQ(parked(), 0u);
        Block fresh;
        ASSERT_EQ(fresh.Open(path), kSuccess);
        EXPECT_EQ(t.Get(kGetNext, 0).status, fresh.Get(kGetNext, 0).status) << "no position";
        EXPECT_EQ(t.Position(), fresh.Position()) << "no current record";
        EXPECT_EQ(t.Get(kGetEqual, 0, Key(2)).status, kSuccess);
        ASSERT_EQ(fresh.Close(), kSuccess);
    }
    EXPECT_EQ(parked(), parks);
    ASSERT_EQ(Global(kReset), kSuccess);
    EXPECT_EQ(parked(), 0u) << "reset closes parked blocks too";
}

// Opening a path again in a later scope finds the file now at the path,
// though scopes look a path up again only when its folder has changed.
TEST_P(ReadScopeTest, ALaterScopeOpensTheFileNowAtThePath) {
    {
        recman::ReadScope scope;
        TableBlock b;
        ASSERT_EQ(b.Open(path), kSuccess);
        ASSERT_EQ(b.Get(kGetEqual, 0, Key(1)).status, kSuccess);
    }
    // Replaced by another process, and then by this one.
    const pid_t child = Fork([&]() -> int {
        Block c;
        if (Create(path, kDefinition) != kSuccess || c.Open(path) != kSuccess) return 1;
        return c.Insert(NumberedRecord(7)) == kSuccess ? 0 : 2;
    });
    ASSERT_EQ(ExitCode(child), 0);
    {
        recman::ReadScope scope;
        TableBlock b;
        ASSERT_EQ(b.Open(path), kSuccess);
        EXPECT_EQ(b.Get(kGetEqual, 0, Key(1)).status, kKeyNotFound);
        EXPECT_EQ(b.Get(kGetEqual, 0, Key(7)).status, kSuccess);
    }
    ASSERT_EQ(Create(path, kDefinition), kSuccess);
    recman::ReadScope scope;
    TableBlock b;
    ASSERT_EQ(b.Open(path), kSuccess);
    EXPECT_EQ(b.Count(), 0u);
}

// A data folder replaced at its path (the folder above it renamed and made
// anew): later scopes read the file now at the path, and see what other
// processes commit to it, though the old folder's notifications tell
// nothing of it.
TEST_P(ReadScopeTest, AFolderReplacedAtItsPathIsWatchedAnew) {
    if (postgres()) GTEST_SKIP() << "a server's tables do not live in the folder";
    const std::string site = folder().File("site"), file = site + "/data/ITEM.DB";
    auto makeSite = [&](const std::string& record) {
        ASSERT_EQ(::mkdir(site.c_str(), 0777), 0);
        ASSERT_EQ(::mkdir((site + "/data").c_str(), 0777), 0);
        ASSERT_EQ(Create(file, kDefinition), kSuccess);
        const pid_t child = Fork([&]() -> int {
            Block b;
            return b.Open(file) == kSuccess && b.Insert(record) == kSuccess ? 0 : 1;
        });
        ASSERT_EQ(ExitCode(child), 0);
    };
    auto readInScope = [&]() {
        recman::ReadScope scope;
        TableBlock b;
        return b.Open(file) == kSuccess ? b.Get(kGetEqual, 0, Key(1)).record : "";
    };
    makeSite("0001old.");
    for (int i = 0; i < 3; ++i) ASSERT_EQ(readInScope(), "0001old.");  // and kept in the cache

    ASSERT_EQ(::rename(site.c_str(), (site + ".old").c_str()), 0);
    makeSite("0001new.");
    EXPECT_EQ(readInScope(), "0001new.");
    const pid_t child = Fork([&]() -> int {
        Block b;
        if (b.Open(file) != kSuccess || b.Get(kGetEqual, 0, Key(1)).status != kSuccess) return 1;
        return b.Update("0001two.") == kSuccess ? 0 : 2;
    });
    ASSERT_EQ(ExitCode(child), 0);
    EXPECT_EQ(readInScope(), "0001two.");
}

// A host in its data folder opens its files by relative names: what another
// process commits to them is seen by the next scope, cached reads or not.
TEST_P(ReadScopeTest, ChangesToAFileOpenedByARelativeNameAreSeen) {
    ASSERT_EQ(::chdir(folder().path().c_str()), 0);
    auto readInScope = [&]() {
        recman::ReadScope scope;
        TableBlock b;
        return b.Open("ITEM.DB") == kSuccess ? b.Get(kGetEqual, 0, Key(1)).record : "";
    };
    ASSERT_EQ(readInScope(), NumberedRecord(1));
    for (int round = 0; round < 3; ++round) {
        const std::string record = "0001r" + std::to_string(round) + "..";
        const pid_t child = Fork([&]() -> int {
            Block b;
            if (b.Open(path) != kSuccess || b.Get(kGetEqual, 0, Key(1)).status != kSuccess)
                return 1;
            return b.Update(record) == kSuccess ? 0 : 2;
        });
        ASSERT_EQ(ExitCode(child), 0);
        EXPECT_EQ(readInScope(), record) << "round " << round;
    }
}

// A relative path names a file of the current folder, whichever it is now.
TEST_P(ReadScopeTest, ARelativePathFollowsTheCurrentFolder) {
    const std::string other = folder().File("other");
    ASSERT_EQ(::mkdir(other.c_str(), 0777), 0);
    if (postgres()) folder().AddStore(other);
    ASSERT_EQ(Create(other + "/ITEM.DB", kDefinition), kSuccess);
    {
        recman::ReadScope scope;
        TableBlock b;
        ASSERT_EQ(b.Open("ITEM.DB"), kSuccess);
        EXPECT_EQ(b.Count(), 1u);
    }
    ASSERT_EQ(::chdir(other.c_str()), 0);
    {
        recman::ReadScope scope;
        TableBlock b;
        ASSERT_EQ(b.Open("ITEM.DB"), kSuccess);
        EXPECT_EQ(b.Count(), 0u);
    }
    ASSERT_EQ(::chdir(folder().path().c_str()), 0);
}

TARVEL_ON_EVERY_STORE(ReadScopeTest);

}  // namespace
