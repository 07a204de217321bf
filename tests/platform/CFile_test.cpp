// CFile's read-ahead of files opened for reading: reads of any size and
// seeks give the file's bytes exactly as unbuffered reads would.
#include "platform/CFile.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestFolder.h"

namespace {

// Bytes that differ from offset to offset, across several read-ahead blocks.
std::string Pattern(size_t size) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
    return text;
}

std::string ReadSome(CFile& file, unsigned count) {
    std::string out(count, '\0');
    out.resize(file.Read(out.data(), count));
    return out;
}

TEST(CFileReadAhead, ReadsAndSeeksGiveTheFilesBytes) {
    tarvel_test::TestFolder folder;
    const std::string bytes = Pattern(300000);
    const std::string path = folder.Write("update.txt", bytes);
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));

    size_t at = 0;
    for (; at < 1000; ++at) ASSERT_EQ(ReadSome(file, 1), bytes.substr(at, 1)) << at;
    // Larger than a read-ahead block, starting inside one.
    EXPECT_EQ(ReadSome(file, 150000), bytes.substr(at, 150000));
    at += 150000;
    // Back from where the reader stands, not from where the descriptor does.
    EXPECT_EQ(file.Seek(-500, CFile::current), static_cast<int64_t>(at - 500));
    at -= 500;
    EXPECT_EQ(ReadSome(file, 10), bytes.substr(at, 10));
    at += 10;
    EXPECT_EQ(file.Seek(0, CFile::current), static_cast<int64_t>(at));
    EXPECT_EQ(file.Seek(299990, CFile::begin), 299990);
    EXPECT_EQ(ReadSome(file, 100), bytes.substr(299990)) << "short only at the end";
    EXPECT_EQ(ReadSome(file, 1), "");
    // A failing seek leaves the reader where it was.
    EXPECT_EQ(file.Seek(5, CFile::begin), 5);
    EXPECT_EQ(ReadSome(file, 3), bytes.substr(5, 3));
    EXPECT_EQ(file.Seek(-100, CFile::begin), -1);
    EXPECT_EQ(ReadSome(file, 3), bytes.substr(8, 3));
    EXPECT_EQ(file.GetLength(), bytes.size());
}

// Line readers peek a byte and give it back, and a run goes back to where
// its batch began: moves inside the block read ahead, to its ends and past
// them, wherever they land, give the file's bytes.
TEST(CFileReadAhead, MovesWithinAndAcrossBlocks) {
    tarvel_test::TestFolder folder;
    const std::string bytes = Pattern(200000);
    const std::string path = folder.Write("update.txt", bytes);
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    int64_t at = 65530;
    ASSERT_EQ(file.Seek(at, CFile::begin), at);
    for (; at < 65550; ++at) {
        ASSERT_TRUE(ReadSome(file, 2) == bytes.substr(static_cast<size_t>(at), 2)) << at;
        ASSERT_EQ(file.Seek(-1, CFile::current), at + 1) << at;
    }
    // A walk of reads and moves of every size: lcg picks the next step.
    uint32_t lcg = 12345;
    auto next = [&lcg](uint32_t bound) {
        lcg = lcg * 1103515245u + 12345u;
        return (lcg >> 8) % bound;
    };
    for (int step = 0; step < 3000; ++step) {
        const uint32_t kind = next(4);
        if (kind == 0) {
            const auto count = static_cast<unsigned>(next(3) == 0 ? next(70000) : next(40));
            const size_t from = static_cast<size_t>(at);
            const std::string expected = from < bytes.size() ? bytes.substr(from, count) : "";
            const std::string got = ReadSome(file, count);
            ASSERT_TRUE(got == expected) << "step " << step << " at " << at << ": " << got.size()
                                         << " bytes, not the " << expected.size() << " expected";
            at += static_cast<int64_t>(expected.size());
        } else {
            const int64_t span = next(2) == 0 ? 70 : 140000;
            const int64_t offset =
                static_cast<int64_t>(next(static_cast<uint32_t>(span))) - span / 2;
            const bool relative = kind == 1;
            const int64_t target = relative ? at + offset : at + offset < 0 ? 0 : at + offset;
            const int64_t got =
                file.Seek(relative ? offset : target, relative ? CFile::current : CFile::begin);
            if (target < 0) {
                ASSERT_EQ(got, -1) << step;
            } else {
                ASSERT_EQ(got, target) << step;
                at = target;
            }
        }
    }
}

TEST(CFileReadAhead, AFileOpenedForWritingIsNotReadAhead) {
    tarvel_test::TestFolder folder;
    const std::string path = folder.Write("data.bin", Pattern(5000));
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeReadWrite));
    EXPECT_EQ(ReadSome(file, 10), Pattern(10));
    ASSERT_TRUE(file.Write("WRITTEN", 7));  // right after the 10 bytes read
    file.Close();
    std::string expected = Pattern(5000);
    expected.replace(10, 7, "WRITTEN");
    EXPECT_EQ(tarvel_test::TestFolder::Read(path), expected);
}

}  // namespace
