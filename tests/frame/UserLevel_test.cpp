// The scrambled user level of the profile.
#include "frame/UserLevel.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ProfileFile.h"
#include "tests/support/TestFolder.h"

namespace {

// Worked out by hand from the reading rule and the key 4B 9D 2E 71.
TEST(UserLevel, KnownVectors) {
    EXPECT_STREQ(ScrambleStatus("SUPERSALES"), "YuKxkWxW>jrEMu]H`hTC");
    EXPECT_STREQ(ScrambleStatus("SALESREP"), "YuPsiUvU<XpCJrSH");
    EXPECT_STREQ(UnscrambleStatus("YuKxkWxW>jrEMu]H`hTC"), "SUPERSALES");
    // Only bits 4-5 of a pair's second letter carry data: other filler
    // letters read the same.
    EXPECT_STREQ(UnscrambleStatus("YqPqiQvQ<QpAJqSA"), "SALESREP");
}

TEST(UserLevel, RoundTripOfAnyText) {
    std::string every;
    for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
    for (const std::string& text : {std::string("SALESMNGR"), std::string("salesrep"), every}) {
        CString stored = ScrambleStatus(CString(text));
        EXPECT_EQ(stored.GetLength(), 2 * static_cast<int>(text.size()));
        for (int i = 0; i < stored.GetLength(); ++i) {
            unsigned char ch = static_cast<unsigned char>(stored[i]);
            EXPECT_TRUE(ch > ' ' && ch < 127 && ch != '"') << "not printable at " << i;
        }
        EXPECT_EQ(std::string(UnscrambleStatus(stored)), text);
    }
}

TEST(UserLevel, EmptyAndOddValues) {
    EXPECT_STREQ(ScrambleStatus(""), "");
    EXPECT_STREQ(UnscrambleStatus(""), "");
    // A value cut short or with a letter added gives no level at all.
    EXPECT_STREQ(UnscrambleStatus("YuPsiUvU<XpCJrS"), "");
    EXPECT_STREQ(UnscrambleStatus("YuPsiUvU<XpCJrSHA"), "");
}

TEST(UserLevel, LevelsOfTheStatusTexts) {
    EXPECT_EQ(CostLevelForStatus("SUPERSALES"), 3);
    EXPECT_EQ(CostLevelForStatus("SALESMNGR"), 2);
    EXPECT_EQ(CostLevelForStatus("SALESREP"), 1);
    for (const char* other : {"", "Salesrep", "SALESREP ", "SUPER"})
        EXPECT_EQ(CostLevelForStatus(other), 0) << other;
}

TEST(UserLevel, WriteUserLevelStoresTheScrambledText) {
    tarvel_test::TestFolder folder;
    ASSERT_TRUE(WriteUserLevel("SALESREP"));
    EXPECT_EQ(tarvel_test::TestFolder::Read(folder.File("config/Holmvark/Corvanta.ini")),
              "[Generic]\nStatus=YuPsiUvU<XpCJrSH\n");
}

}  // namespace
