// The record manager across processes and across changes to the files
// themselves: shared connections that must notice a replaced file, readers
// beside a writer, locks that answer at once, and forked children.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/recman/Engine.h"
#include "platform/recman/RecordManager.h"
#include "tests/recman/RecmanTestSupport.h"
#include "tests/support/TestFolder.h"

namespace {

using namespace tarvel_test;

// Eight-byte records with one key: a single string segment at byte 1, four bytes long, so the key
// of NumberedRecord(12) is "0012".
const std::string kDefinition = Definition(8, 0, {{{1, 4}}});

// Adds nothing to StoreTest, so each test here runs once per back end.
class RecordManagerFilesTest : public StoreTest {};

TEST_P(RecordManagerFilesTest, ConnectionsAreSharedButNeverServeAReplacedFile) {
    const std::string path = folder().File("ITEM.DB");
    const std::string other = folder().File("OTHER.DB");
    ASSERT_EQ(Create(path, kDefinition), kSuccess);
    ASSERT_EQ(Create(other, kDefinition), kSuccess);
    Block b;
    ASSERT_EQ(b.Open(other), kSuccess);
    ASSERT_EQ(b.Insert(NumberedRecord(1)), kSuccess);
    ASSERT_EQ(b.Insert(NumberedRecord(2)), kSuccess);
    ASSERT_EQ(b.Close(), kSuccess);

    // Opening again and again reuses one connection.
    const uint64_t before = recman::Counters().filesOpened;
    // Each round opens, inserts and closes. The connection made by the first open must outlive the
    // close for the counter check below to hold.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(b.Open(path), kSuccess);
        ASSERT_EQ(b.Insert(NumberedRecord(10 + i)), kSuccess);
        ASSERT_EQ(b.Close(), kSuccess);
    }
    // Three opens of one path add exactly one to filesOpened, e.g. 5 before gives 6 after.
    EXPECT_EQ(recman::Counters().filesOpened, before + 1);

    // Creating the table again empties it, so an open through the kept connection must count zero
    // records.
    if (postgres()) {
        // Another program creates the file anew.
        ASSERT_EQ(Create(path, kDefinition), kSuccess);
        ASSERT_EQ(b.Open(path), kSuccess);
        EXPECT_EQ(b.Count(), 0u);
        ASSERT_EQ(b.Close(), kSuccess);
    } else {
        // Another program renames a different file over it.
        std::filesystem::rename(other, path);
        // The file at the path now holds OTHER.DB's records 1 and 2, not the three inserted
        // earlier. A count of 2 shows the open did not serve the replaced file.
        ASSERT_EQ(b.Open(path), kSuccess);
        EXPECT_EQ(b.Count(), 2u);
        EXPECT_EQ(b.Get(kGetFirst, 0).record, NumberedRecord(1));
        ASSERT_EQ(b.Close(), kSuccess);

        // ... or deletes it.
        std::filesystem::remove(path);
        // With the file gone the open fails instead of falling back on the kept connection.
        EXPECT_EQ(b.Open(path), kFileNotFound);
    }

    // The same relative name in another current folder is another file.
    for (const char* sub : {"one", "two"}) {
        std::filesystem::create_directory(folder().File(sub));
        // On PostgreSQL each subfolder must be added as a store before files can be created in it.
        if (postgres()) folder().AddStore(folder().File(sub));
    }
    for (const char* sub : {"one", "two"}) {
        std::filesystem::current_path(folder().File(sub));
        ASSERT_EQ(Create("ITEM.DB", kDefinition), kSuccess);
        ASSERT_EQ(b.Open("ITEM.DB"), kSuccess);
        // The record number is the folder name's first character, so "one" and "two" leave
        // different records in their files.
        ASSERT_EQ(b.Insert(NumberedRecord(sub[0])), kSuccess);
        ASSERT_EQ(b.Close(), kSuccess);
    }
    // Going back to "one" last checks that a relative name resolves to the current folder's file
    // each time, not the last one opened.
    for (const char* sub : {"one", "two", "one"}) {
        std::filesystem::current_path(folder().File(sub));
        ASSERT_EQ(b.Open("ITEM.DB"), kSuccess);
        EXPECT_EQ(b.Count(), 1u);
        EXPECT_EQ(b.Get(kGetFirst, 0).record, NumberedRecord(sub[0])) << sub;
        ASSERT_EQ(b.Close(), kSuccess);
    }
    // Restores the current folder so that later tests do not resolve relative names inside the
    // subfolders.
    std::filesystem::current_path(folder().path());
}

TEST_P(RecordManagerFilesTest, ReadersNeverSeeHalfATransaction) {
    // 40 batches of 5 make 200 records, each batch one transaction.
    constexpr int kBatch = 5;
    constexpr int kBatches = 40;
    const std::string path = folder().File("LOG.DB");
    ASSERT_EQ(Create(path, kDefinition), kSuccess);

    // Both pipes exist before the forks, so parent and children share them. Each child sends one
    // byte on ready and takes one byte from go.
    Signal ready;
    Signal go;
    auto reader = [&]() -> int {
        Block b;
        if (b.Open(path) != kSuccess) return 10;
        ready.Send();
        go.Wait();
        uint32_t seen = 0;
        // The round bound stops a reader that never sees all 200 records. It then exits with 15.
        for (int rounds = 0; seen < kBatch * kBatches && rounds < 1000000; ++rounds) {
            const Read stat = b.Stat();
            if (stat.status != kSuccess) return 11;
            seen = Get32(stat.record, 6);
            // A count that is not a multiple of 5 means part of a transaction was visible.
            if (seen % kBatch != 0) return 12;
            // Whatever the last record is, the batch before it is complete.
            const Read last = b.Get(kGetLast, 0);
            // An empty file has no last record and nothing to check yet.
            if (last.status == kEndOfFile) continue;
            if (last.status != kSuccess) return 13;
            const int n = std::stoi(last.record.substr(0, 4));
            // Checks the records of the last record's batch that come before it. For n = 13 these
            // are 10, 11 and 12, all inserted in the same transaction.
            for (int k = n - n % kBatch; k < n; ++k) {
                if (b.Get(kGetEqual, 0, NumberedRecord(k).substr(0, 4)).status != kSuccess)
                    return 14;
            }
        }
        return seen == kBatch * kBatches ? 0 : 15;
    };
    const pid_t first = Fork(reader);
    const pid_t second = Fork(reader);
    // The writer starts only after both readers have opened the file.
    ready.Wait();
    ready.Wait();
    go.Send();
    go.Send();

    Block writer;
    ASSERT_EQ(writer.Open(path), kSuccess);
    for (int batch = 0; batch < kBatches; ++batch) {
        ASSERT_EQ(Global(kBeginTransaction), kSuccess);
        for (int i = 0; i < kBatch; ++i)
            ASSERT_EQ(writer.Insert(NumberedRecord(batch * kBatch + i)), kSuccess);
        ASSERT_EQ(Global(kEndTransaction), kSuccess);
    }
    EXPECT_EQ(ExitCode(first), 0);
    EXPECT_EQ(ExitCode(second), 0);
}

TEST_P(RecordManagerFilesTest, ABusyFileAnswersAtOnceAndHidesUncommittedWork) {
    const std::string path = folder().File("BUSY.DB");
    ASSERT_EQ(Create(path, kDefinition), kSuccess);
    Block b;
    ASSERT_EQ(b.Open(path), kSuccess);
    ASSERT_EQ(b.Insert(NumberedRecord(1)), kSuccess);

    Signal holding;
    Signal release;
    const pid_t child = Fork([&]() -> int {
        Block c;
        if (c.Open(path) != kSuccess) return 10;
        if (Global(kBeginTransaction) != kSuccess) return 11;
        if (c.Insert(NumberedRecord(2)) != kSuccess) return 12;
        holding.Send();
        release.Wait();
        return Global(kEndTransaction) == kSuccess ? 0 : 13;
    });
    // From here the child holds an open transaction with record 2 inserted but not committed.
    ASSERT_TRUE(holding.Wait());

    const auto start = std::chrono::steady_clock::now();
    // Writes outside a transaction fail with kRecordLocked at once.
    EXPECT_EQ(b.Insert(NumberedRecord(3)), kRecordLocked);
    ASSERT_EQ(b.Get(kGetEqual, 0, "0001").status, kSuccess);
    EXPECT_EQ(b.Update("0001new."), kRecordLocked);
    EXPECT_EQ(b.Delete(), kRecordLocked);
    // A transaction of this process meets the same lock. It is aborted so nothing stays pending.
    ASSERT_EQ(Global(kBeginTransaction), kSuccess);
    EXPECT_EQ(b.Insert(NumberedRecord(3)), kRecordLocked);
    ASSERT_EQ(Global(kAbortTransaction), kSuccess);
    // The whole sequence of refused writes must take under half a second, so none of them waited.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500))
        << "nothing waits for the lock";
    // The child's uncommitted record 2 is hidden, and the count is still 1.
    EXPECT_EQ(b.Get(kGetEqual, 0, "0002").status, kKeyNotFound);
    EXPECT_EQ(b.Count(), 1u);

    release.Send();
    ASSERT_EQ(ExitCode(child), 0);
    // Once the child commits, record 2 is visible and this process can write again, which gives
    // three records.
    EXPECT_EQ(b.Get(kGetEqual, 0, "0002").status, kSuccess);
    EXPECT_EQ(b.Insert(NumberedRecord(3)), kSuccess);
    EXPECT_EQ(b.Count(), 3u);
}

// Opening a file while another connection closes it (the last one to close
// folds the log into the file) or opens it first (and rebuilds the log's
// index) finds it busy for a moment only. Readers wait that out; only writes
// answer a busy file at once.
TEST_P(RecordManagerFilesTest, ReadersWaitOutAFileBeingOpenedOrClosed) {
    const std::string path = folder().File("SHARED.DB");
    ASSERT_EQ(Create(path, kDefinition), kSuccess);
    {
        Block b;
        ASSERT_EQ(b.Open(path), kSuccess);
        for (int n = 1; n <= 50; ++n) ASSERT_EQ(b.Insert(NumberedRecord(n)), kSuccess);
        ASSERT_EQ(b.Close(), kSuccess);
    }
    constexpr int kThreads = 8;
    constexpr int kRounds = 150;
    std::atomic<int> failed{0};
    std::atomic<int> lastStatus{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // 8 threads of 150 rounds each. Each round opens, reads and closes, then resets, so the
        // thread's connection opens and closes the file again every round.
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                Block b;
                int status = b.Open(path);
                if (status == kSuccess)
                    status =
                        b.Get(kGetEqual, 0, NumberedRecord(1 + (t + r) % 50).substr(0, 4)).status;
                b.Close();
                Global(kReset);  // the thread's connection closes
                // Counts every failed round and keeps the last failing status for the message.
                if (status != kSuccess) {
                    ++failed;
                    lastStatus = status;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failed.load(), 0) << "last status " << lastStatus.load();
}

TEST_P(RecordManagerFilesTest, ReplacingAFileAnotherProcessHasOpen) {
    const std::string path = folder().File("ITEM.DB");
    ASSERT_EQ(Create(path, kDefinition), kSuccess);

    Signal opened;
    Signal replaced;
    const pid_t child = Fork([&]() -> int {
        Block c;
        if (c.Open(path) != kSuccess || c.Insert(NumberedRecord(1)) != kSuccess) return 10;
        opened.Send();
        replaced.Wait();
        // Its old connection goes; closing it must leave the new file and
        // its journal alone.
        if (Global(kStop) != kSuccess) return 11;
        // After stop, the child's reopen must find the new file holding only the parent's record
        // 7.
        if (c.Open(path) != kSuccess) return 12;
        if (c.Count() != 1) return 13;
        if (c.Get(kGetFirst, 0).record != NumberedRecord(7)) return 14;
        return 0;
    });
    ASSERT_TRUE(opened.Wait());

    // Replaces the file while the child still holds a connection to the old one.
    ASSERT_EQ(Create(path, kDefinition), kSuccess);
    Block b;
    ASSERT_EQ(b.Open(path), kSuccess);
    ASSERT_EQ(b.Insert(NumberedRecord(7)), kSuccess);  // stays in the journal while b is open
    replaced.Send();
    EXPECT_EQ(ExitCode(child), 0);
    // The parent still counts one record after the child's stop has closed its old connection.
    EXPECT_EQ(b.Count(), 1u);
    Block fresh;
    // Reset closes this process's blocks, so the fresh open must find record 7 outside the closed
    // connection.
    Global(kReset);
    ASSERT_EQ(fresh.Open(path), kSuccess);
    EXPECT_EQ(fresh.Get(kGetFirst, 0).record, NumberedRecord(7));
}

TEST_P(RecordManagerFilesTest, AForkedChildStartsWithNothingOpen) {
    const std::string path = folder().File("ITEM.DB");
    ASSERT_EQ(Create(path, kDefinition), kSuccess);
    Block b;
    ASSERT_EQ(b.Open(path), kSuccess);
    ASSERT_EQ(b.Insert(NumberedRecord(1)), kSuccess);
    ASSERT_EQ(Global(kBeginTransaction), kSuccess);
    ASSERT_EQ(b.Insert(NumberedRecord(2)), kSuccess);

    const pid_t child = Fork([&]() -> int {
        // The child inherits the parent's block bytes, but the block reads as not open in the
        // child.
        if (b.Get(kGetFirst, 0).status != kFileNotOpen) return 10;
        // The parent's open transaction does not carry over, so ending one in the child is an
        // error.
        if (Global(kEndTransaction) != kTransactionError) return 11;
        Block mine;
        if (mine.Open(path) != kSuccess) return 12;
        if (mine.Count() != 1) return 13;  // the parent's transaction is not ours
        return 0;
    });
    EXPECT_EQ(ExitCode(child), 0);
    // The parent's transaction is still its own and commits after the child exits, which makes
    // record 2 count.
    ASSERT_EQ(Global(kEndTransaction), kSuccess);
    EXPECT_EQ(b.Count(), 2u);
}

// Runs every test of this suite on both the files back end and the PostgreSQL back end.
TARVEL_ON_EVERY_STORE(RecordManagerFilesTest);

}  // namespace
