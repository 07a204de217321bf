// Files read whole into memory: an image answers every seek exactly as the
// file does, and a table read whole never answers with data older than the
// last commit of any process.
#include "platform/recman/FileImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/recman/Arena.h"
#include "platform/recman/Backend.h"
#include "platform/recman/Engine.h"
#include "platform/recman/ReadCache.h"
#include "platform/recman/RecordPacking.h"
#include "platform/recman/SqliteSql.h"
#include "tests/recman/RecmanTestSupport.h"

namespace {

using namespace tarvel_test;

TEST(RecordPacking, GivesBackEveryRecordAndShrinksPaddedOnes) {
    std::mt19937 random(7);
    // Mostly runs; and mostly literals, some longer than a token holds.
    const std::string blanks = {' ', ' ', ' ', '\0', '\0', 'A', 'z', '\x7f', '\x80', '\xff'};
    const std::string text =
        std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghij") + std::string(" \0", 2);
    for (size_t length : {0u, 1u, 2u, 17u, 63u, 64u, 65u, 129u, 300u, 4000u}) {
        for (int round = 0; round < 40; ++round) {
            const std::string& alphabet = round % 2 ? text : blanks;
            std::string record(length, ' ');
            for (char& c : record) c = alphabet[random() % alphabet.size()];
            std::string packed, unpacked;
            recman::PackRecord(record, &packed);
            recman::UnpackRecord(packed, record.size(), &unpacked);
            ASSERT_EQ(unpacked, record) << "length " << length;
        }
    }
    std::string padded = "ITEM-1" + std::string(90, ' ') + std::string(40, '\0') + "X";
    std::string packed;
    recman::PackRecord(padded, &packed);
    EXPECT_LT(packed.size(), 20u);
}

// An image's arrays come from its arena while it has room, then from the
// heap; sealed, it keeps only the pages it gave out.
TEST(Arena, GivesRoomUntilFullThenTheHeapServes) {
    recman::Arena arena;
    if (!arena.Map(3 * recman::kLargePage)) GTEST_SKIP() << "no arena (address sanitizer)";
    using Words = std::vector<uint64_t, recman::ArenaAllocator<uint64_t>>;
    Words first{recman::ArenaAllocator<uint64_t>(&arena)};
    first.reserve(recman::kLargePage / sizeof(uint64_t));
    EXPECT_TRUE(arena.Holds(first.data()));
    for (uint64_t n = 0; n < first.capacity(); ++n) first.push_back(n);
    Words second{recman::ArenaAllocator<uint64_t>(&arena)};
    second.assign(recman::kLargePage / sizeof(uint64_t), 7);  // the next 2 MiB
    EXPECT_TRUE(arena.Holds(second.data()));
    first.push_back(1);  // would double past the room left: moves to the heap, whole
    EXPECT_FALSE(arena.Holds(first.data()));
    for (uint64_t n = 0; n + 1 < first.size(); ++n) ASSERT_EQ(first[n], n);
    EXPECT_EQ(second.back(), 7u);
    arena.Seal();
    EXPECT_LT(arena.Mapped(), 2 * recman::kLargePage + 4096);
    EXPECT_TRUE(arena.Holds(second.data()));
}

// A file of 24-byte records with a unique key, a key with duplicates, and a
// descending key with duplicates on an integer and a string.
class FileImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend = recman::MakeSqliteBackend();
        const std::string definition =
            Definition(24, 0,
                       {{{1, 6}},
                        {{7, 2, kKeyDuplicates | kKeyModifiable}},
                        {{9, 2, kKeyDuplicates | kKeyModifiable | kKeyDescending, kKeyTypeInteger},
                         {11, 3, kKeyDuplicates | kKeyModifiable}}});
        ASSERT_EQ(recman::ParseFileDefinition(reinterpret_cast<const uint8_t*>(definition.data()),
                                              definition.size(), &layout),
                  kSuccess);
        ASSERT_EQ(backend->Create(folder.File("IMAGE.DB"), layout), kSuccess);
        ASSERT_EQ(backend->Open(folder.File("IMAGE.DB"), &file), kSuccess);
    }

    std::string Record(int unique, std::mt19937& random) {
        char text[32];
        std::snprintf(text, sizeof text, "%06d%c%c", unique, 'A' + static_cast<int>(random() % 4),
                      'a' + static_cast<int>(random() % 3));
        std::string record(text, 8);
        const auto number = static_cast<int16_t>(static_cast<int>(random() % 7) - 3);
        record.append(reinterpret_cast<const char*>(&number), 2);
        record.append(random() % 2 ? "xy " : "xz ");
        record.resize(24, random() % 2 ? ' ' : '\0');
        return record;
    }

    std::vector<recman::Bytes> Keys(const std::string& record) {
        std::vector<recman::Bytes> keys;
        for (const recman::Key& key : layout.keys)
            keys.push_back(
                recman::EncodeRecordKey(key, reinterpret_cast<const uint8_t*>(record.data())));
        return keys;
    }

    TestFolder folder;
    std::unique_ptr<recman::Backend> backend;
    recman::FileLayout layout;
    std::unique_ptr<recman::BackendFile> file;
};

TEST_F(FileImageTest, AnswersEverySeekAsTheFileDoes) {
    std::mt19937 random(11);
    std::vector<int64_t> positions;
    for (int n = 0; n < 300; ++n) {
        const std::string record = Record(n * 3, random);
        int64_t pos = 0;
        std::vector<int64_t> seqs;
        ASSERT_EQ(file->Insert(record, Keys(record), &pos, &seqs), kSuccess);
        positions.push_back(pos);
    }
    // Deletes leave gaps; updates move records to the end of new duplicate
    // groups, so that key order is not insertion order.
    for (int n = 0; n < 300; n += 7) ASSERT_EQ(file->Delete(positions[n]), kSuccess);
    for (int n = 3; n < 300; n += 5) {
        if (n % 7 == 0) continue;  // deleted
        const std::string record = Record(n * 3, random);
        std::vector<int64_t> seqs;
        ASSERT_EQ(file->Update(positions[n], record, Keys(record), &seqs), kSuccess);
    }

    // Every seek from every stored place, and from values between them.
    std::vector<std::pair<recman::Bytes, int64_t>> places[3];
    for (int path = 0; path < 3; ++path) {
        recman::Row row;
        for (Status st = file->Find(path, recman::Seek::kFirst, "", 0, &row); st == kSuccess;
             st = file->Find(path, recman::Seek::kAfter, row.key, row.seq, &row))
            places[path].push_back({row.key, row.seq});
        places[path].push_back({"", 0});
        places[path].push_back({std::string(1, '\xff'), 0});
        for (int n = 0; n < 50; ++n) {
            recman::Bytes between = places[path][random() % (places[path].size() - 2)].first;
            between.back() = static_cast<char>(between.back() + 1);
            places[path].push_back({between, static_cast<int64_t>(random() % 5)});
        }
    }
    uint64_t count = 0;
    ASSERT_EQ(file->Count(&count), kSuccess);
    // Told the count, an image takes its memory at once; told too few or
    // too many records, it takes more as it goes, or gives back the rest.
    // An image of one key path reads only that path's keys.
    Status status = kIoError;
    std::shared_ptr<const recman::FileImage> image;
    size_t compared = 0;
    const std::pair<uint64_t, uint64_t> reads[] = {{0, ~uint64_t{0}},
                                                   {count, ~uint64_t{0}},
                                                   {count / 3, ~uint64_t{0}},
                                                   {count * 8, ~uint64_t{0}},
                                                   {count, 0b001},
                                                   {count, 0b010},
                                                   {count, 0b100}};
    for (const auto& [told, paths] : reads) {
        SCOPED_TRACE(told);
        SCOPED_TRACE(paths);
        image = recman::FileImage::Read(*file, paths, 1 << 20, &status, told);
        ASSERT_EQ(status, kSuccess);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Records(), count);
        EXPECT_LT(image->Size(), size_t{1} << 20);
        for (int path = 0; path < 3; ++path) {
            if ((paths >> path & 1) == 0) continue;
            for (const auto& [key, seq] : places[path]) {
                for (int how = 0; how < recman::sql::kSeekKinds; ++how) {
                    recman::Row fromFile, fromImage;
                    const auto seek = static_cast<recman::Seek>(how);
                    const Status want = file->Find(path, seek, key, seq, &fromFile);
                    ASSERT_EQ(image->Find(path, seek, key, seq, &fromImage), want)
                        << "path " << path << " seek " << how;
                    ++compared;
                    if (want != kSuccess) continue;
                    ASSERT_EQ(fromImage.pos, fromFile.pos);
                    ASSERT_EQ(fromImage.data, fromFile.data);
                    ASSERT_EQ(fromImage.key, fromFile.key);
                    ASSERT_EQ(fromImage.seq, fromFile.seq);
                }
            }
        }
    }
    EXPECT_GT(compared, 20000u);

    // An image holds the key paths asked for, and one that would not fit is
    // not made.
    image = recman::FileImage::Read(*file, 0b010, 1 << 20, &status);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->Covers(0));
    EXPECT_TRUE(image->Covers(1));
    EXPECT_FALSE(image->Covers(2));
    EXPECT_FALSE(recman::FileImage::Read(*file, ~uint64_t{0}, 4096, &status));
    EXPECT_EQ(status, kSuccess);
}

// A table read whole, changed by another process between two scopes: the
// next scope reads the change.
class FileImageFreshness : public StoreTest {};

TEST_P(FileImageFreshness, ATableReadWholeSeesEveryCommit) {
    const std::string path = folder().File("WHOLE.DB");
    ASSERT_EQ(Create(path, Definition(8, 0, {{{1, 4}}})), 0);
    Block writer;
    ASSERT_EQ(writer.Open(path), 0);
    for (int n = 0; n < 1000; ++n) ASSERT_EQ(writer.Insert(NumberedRecord(n)), 0);
    ASSERT_EQ(writer.Close(), 0);

    Block reader;
    ASSERT_EQ(reader.Open(path), 0);
    const uint64_t imagesBefore = recman::ReadCache::Instance().Counters().images;
    for (int round = 0; round < 20; ++round) {
        {
            recman::ReadScope scope;  // enough reads that miss to read the file whole
            for (int n = 0; n < 200; ++n) {
                const Read r = reader.Get(kGetEqual, 0, NumberedRecord(n * 4 + 1).substr(0, 4));
                ASSERT_EQ(r.status, 0);
            }
        }
        // Another process changes a record, adds one and deletes one.
        const pid_t child = Fork([&] {
            Block b;
            if (b.Open(path) != 0) return 1;
            std::string changed = NumberedRecord(round);
            changed[7] = static_cast<char>('a' + round);
            if (b.Get(kGetEqual, 0, changed.substr(0, 4)).status != 0) return 2;
            if (b.Update(changed) != 0) return 3;
            if (b.Insert(NumberedRecord(2000 + round)) != 0) return 4;
            if (b.Get(kGetEqual, 0, NumberedRecord(980 + round).substr(0, 4)).status != 0) return 5;
            return b.Delete() == 0 ? 0 : 6;
        });
        ASSERT_EQ(ExitCode(child), 0);
        recman::ReadScope scope;
        const Read changed = reader.Get(kGetEqual, 0, NumberedRecord(round).substr(0, 4));
        ASSERT_EQ(changed.status, 0);
        EXPECT_EQ(changed.record[7], 'a' + round) << "round " << round;
        EXPECT_EQ(reader.Get(kGetEqual, 0, NumberedRecord(2000 + round).substr(0, 4)).status, 0);
        EXPECT_EQ(reader.Get(kGetEqual, 0, NumberedRecord(980 + round).substr(0, 4)).status,
                  kKeyNotFound);
    }
    EXPECT_GE(recman::ReadCache::Instance().Counters().images, imagesBefore + 20);
}

// Threads read one table whole and share its image while the table
// changes under them: each read answers the record of its key, whole.
TEST(FileImageThreads, ThreadsShareATableReadWholeWhileItChanges) {
    TestFolder folder;
    const std::string path = folder.File("SHARED.DB");
    ASSERT_EQ(Create(path, Definition(8, 0, {{{1, 4}}})), 0);
    {
        Block writer;
        ASSERT_EQ(writer.Open(path), 0);
        for (int n = 0; n < 2000; ++n) ASSERT_EQ(writer.Insert(NumberedRecord(n)), 0);
        ASSERT_EQ(writer.Close(), 0);
    }
    const uint64_t imagesBefore = recman::ReadCache::Instance().Counters().images;
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            Block reader;
            if (reader.Open(path) != 0) return wrong.store(1000);
            std::mt19937 random(static_cast<unsigned>(t));
            while (!stop.load()) {
                recman::ReadScope scope;
                for (int i = 0; i < 100; ++i) {
                    const int n = static_cast<int>(random() % 2000);
                    const Read r = reader.Get(kGetEqual, 0, NumberedRecord(n).substr(0, 4));
                    if (r.status != 0 || r.record.substr(0, 4) != NumberedRecord(n).substr(0, 4))
                        ++wrong;
                }
            }
            reader.Close();
        });
    }
    Block writer;
    ASSERT_EQ(writer.Open(path), 0);
    for (int round = 0; round < 30; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::string changed = NumberedRecord(round * 7);
        ASSERT_EQ(writer.Get(kGetEqual, 0, changed.substr(0, 4)).status, 0);
        changed[7] = '!';
        ASSERT_EQ(writer.Update(changed), 0);
    }
    stop = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(recman::ReadCache::Instance().Counters().images, imagesBefore);
}

// What a thread's files held in the cache goes back to the memory limit
// when the thread ends, and its session with it: the threads after it have
// the room to read tables whole again.
TEST(FileImageThreads, AThreadThatEndsGivesBackWhatItsFilesHeld) {
    TestFolder folder;
    const std::string path = folder.File("ENDS.DB");
    ASSERT_EQ(Create(path, Definition(8, 0, {{{1, 4}}})), 0);
    const uint64_t before = recman::ReadCache::Instance().Counters().bytes;
    std::thread([&] {  // (a thread's session keeps the files it opened)
        Block writer;
        ASSERT_EQ(writer.Open(path), 0);
        for (int n = 0; n < 1000; ++n) ASSERT_EQ(writer.Insert(NumberedRecord(n)), 0);
    })
        .join();
    for (int thread = 0; thread < 3; ++thread) {
        uint64_t held = 0;
        int found = 0;
        std::thread([&] {
            Block reader;
            if (reader.Open(path) != 0) return;
            recman::ReadScope scope;
            for (int n = 0; n < 1000; ++n)
                found += reader.Get(kGetEqual, 0, NumberedRecord(n).substr(0, 4)).status == 0;
            held = recman::ReadCache::Instance().Counters().bytes;
        }).join();
        EXPECT_EQ(found, 1000);
        EXPECT_GT(held, before) << "thread " << thread;
        EXPECT_EQ(recman::ReadCache::Instance().Counters().bytes, before) << "thread " << thread;
    }
}

TARVEL_ON_EVERY_STORE(FileImageFreshness);

}  // namespace
