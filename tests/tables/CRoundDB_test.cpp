// ROUND.DB: rounding rules from update lines, deletes and the lookups.
#include "tables/CRoundDB.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/tables/UpdateFileTestUtil.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::RawRecord;
using tarvel_test::RewriteRaw;

namespace {

// A record line: code, description, increment (five columns and a sign), ceiling.
std::string RuleLine(char code, const char* description, int magnitude, char sign, char ceiling) {
    // The line is 19 bytes: code at 0, description 1-10 (cut or padded to 10), five-digit
    // increment 11-15, sign 16, ceiling letter 17 and the line feed at 18; 32 bytes leave room for
    // the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%c%-10.10s%5d%c%c\n", code, description, magnitude, sign,
                  ceiling);
    return text;
}

class RoundTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(rules.Create("ROUND.DB"), 0); }

    tarvel_test::TestFolder folder;
    CRoundDB rules;
};

TEST_F(RoundTable, LinesBecomeRules) {
    struct Case {
        std::string line;
        char code;
        int32_t increment;
        bool ceiling;
    };
    // clang-format off
    const Case cases[] = {
        {RuleLine('a', "Nickels", 5, ' ', 'y'), 'A', 5, true},  // code upper, ceiling either case
        {RuleLine('B', "Dollar", 100, ' ', 'N'), 'B', 100, false},
        {RuleLine('C', "Negative", 25, '-', 'Y'), 'C', -25, true},  // sign column '-'
        {RuleLine('D', "Plus", 10, '+', 'n'), 'D', 10, false},
    };
    // clang-format on
    std::string file;
    for (const Case& c : cases) file += c.line;
    // The third argument is the version handed to the update; every line here is accepted, so no
    // message comes back.
    EXPECT_TRUE(ApplyUpdate(rules, file, 1026).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CRound rule;
        // Asking with the lower-case code still finds the rule, so the lookup upper-cases the code
        // too.
        ASSERT_EQ(rules.GetRule(static_cast<char>(std::tolower(c.code)), rule), 0);
        EXPECT_EQ(rule.m_code, c.code);
        EXPECT_EQ(rule.m_increment, c.increment);
        EXPECT_EQ(rule.m_bCeiling != 0, c.ceiling);
        // The description comes back as the ten bytes of the line, blank padding included.
        EXPECT_EQ(rule.m_description, c.line.substr(1, 10));
    }
    // Byte 16 of the stored record holds the ceiling, stored as upper-case Y even though the line
    // had y.
    EXPECT_EQ(RawRecord(rules, "A", 0)[16], 'Y');
}

TEST_F(RoundTable, ChangeDeleteAndMalformedLine) {
    ASSERT_TRUE(
        ApplyUpdate(rules,
                    RuleLine('A', "Nickels", 5, ' ', 'N') + RuleLine('B', "Dimes", 10, ' ', 'N'),
                    1026)
            .empty());
    std::string raw = RawRecord(rules, "A", 0);
    // Bytes 11 and 17 of the stored record are not filled from any line; marking them shows
    // whether a later change rewrites them.
    raw[11] = raw[17] = 'Z';
    RewriteRaw(rules, raw, "A", 0);

    // A change keeps the reserved bytes; "b\n" deletes B, "X\n" is absent;
    // the line one byte too long stops the run, so Q is never added.
    std::string tooLong = RuleLine('E', "Too long", 5, ' ', 'N');
    // The extra byte at 18 pushes the line feed to 19, so the 19-byte read ends on a byte that is
    // not a newline.
    tooLong.insert(18, "!");
    std::string file = RuleLine('A', "Nickels", 10, ' ', 'Y') + "b\nX\n" + tooLong +
                       RuleLine('Q', "Quarters", 25, ' ', 'N');
    // The offset counts the bytes read through the bad line's 19th byte: 19 for A, 2 for b, 2 for
    // X and 19 more, which makes 42.
    EXPECT_EQ(ApplyUpdate(rules, file, 1026),
              std::vector<std::string>{"Invalid Record Format at offset " +
                                       std::to_string(19 + 2 + 2 + 19)});

    CRound rule;
    ASSERT_EQ(rules.GetRule('A', rule), 0);
    EXPECT_EQ(rule.m_increment, 10);
    EXPECT_TRUE(rule.m_bCeiling);
    raw = RawRecord(rules, "A", 0);
    EXPECT_EQ(raw[11], 'Z');
    EXPECT_EQ(raw[17], 'Z');
    EXPECT_EQ(rules.GetRule('B', rule), 4);
    EXPECT_EQ(rules.GetRule('Q', rule), 4);
}

TEST_F(RoundTable, Writes) {
    CRound rule;
    rule.m_code = 'z';
    rule.m_description = "Own";
    rule.m_increment = 50;
    ASSERT_EQ(rules.InsertRule(rule), 0);
    // Inserting the same code a second time answers 5.
    EXPECT_EQ(rules.InsertRule(rule), 5);
    rule.m_bCeiling = 1;
    EXPECT_EQ(rules.UpdateRule(rule), 0);

    CRound read;
    ASSERT_EQ(rules.GetRule('Z', read), 0);
    EXPECT_EQ(read.m_description, "Own");
    EXPECT_TRUE(read.m_bCeiling);

    rule.m_code = 'Y';
    // Updating an absent code answers 4, the same status a failed lookup gives.
    EXPECT_EQ(rules.UpdateRule(rule), 4);
    EXPECT_EQ(rules.DeleteRule('z'), 0);
    // Deleting a code that is already gone still answers 0.
    EXPECT_EQ(rules.DeleteRule('z'), 0);
    EXPECT_EQ(rules.GetRule('Z', read), 4);
    rules.Close();
    // Once the table is closed, the same lookup answers 3 instead of 4.
    EXPECT_EQ(rules.GetRule('Z', read), 3);
}

}  // namespace
