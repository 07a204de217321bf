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
