// WHSCODE.DB: product line update lines and lookup.
#include "tables/CWhscodeDB.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;

namespace {

// ColumnLine(34) holds 33 blanks and the newline: the two-column code goes at column 0, a
// description starting "Produce" at column 2, and the one-column last-margin flag at column 32.
std::string ProductLine(const std::string& code, const std::string& flag) {
    return ColumnLine(34).Put(0, code).Put(2, "Produce").Put(32, flag);
}

// folder is constructed before table and destroyed after it, and SetUp creates WHSCODE.DB before
// every test body runs.
class WhscodeTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("WHSCODE.DB"), 0); }

    tarvel_test::TestFolder folder;
    CWhscodeDB table;
};

// The last-margin flag column counts as set for anything but N.
TEST_F(WhscodeTable, LineFillsTheRecord) {
    // Lower-case "p2" is still found by that same spelling, and only an upper-case N clears the
    // flag: "n" and a blank both leave it set.
    struct Case {
        const char* code;
        const char* flag;
        bool lastMargin;
    } cases[] = {{"P1", "Y", true}, {"p2", "N", false}, {"P3", " ", true}, {"P4", "n", true}};
    std::string text;
    for (const Case& c : cases) text += ProductLine(c.code, c.flag);
    ASSERT_TRUE(ApplyUpdate(table, text).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CWhscode line;
        ASSERT_EQ(table.GetWhscode(c.code, line), 0);
        EXPECT_EQ(line.m_lastMargin, c.lastMargin);
        EXPECT_EQ(line.m_description.Left(7), "Produce");
    }
    CWhscode line;
    // 4 is what GetWhscode returns for a code that no line loaded; a record built by default
    // starts with the flag set.
    EXPECT_EQ(table.GetWhscode("P9", line), 4);
    EXPECT_TRUE(CWhscode().m_lastMargin);
}

TEST_F(WhscodeTable, ChangeAndDeleteLines) {
    ASSERT_TRUE(ApplyUpdate(table, ProductLine("P1", "Y") + ProductLine("P2", "Y")).empty());
    // In the second run a full P1 line with N changes P1, a line holding only the code deletes P2,
    // and the code-only line for ZZ, which is not in the table, adds no message.
    EXPECT_TRUE(ApplyUpdate(table, ProductLine("P1", "N") + "P2\nZZ\n").empty());
    CWhscode line;
    ASSERT_EQ(table.GetWhscode("P1", line), 0);
    EXPECT_FALSE(line.m_lastMargin);
    EXPECT_EQ(table.GetWhscode("P2", line), 4);
}

// A short code written through the table class meets the blank-padded key.
TEST_F(WhscodeTable, TableClassPadsTheCode) {
    // Inserting lower-case "x" stores "X ", which is found by that key; the same insert again
    // returns 5, and a delete by "x" reaches the padded record, after which lookup returns 4.
    CWhscode line;
    line.m_productLine = "x";
    ASSERT_EQ(table.InsertWhscode(line), 0);
    CWhscode found;
    ASSERT_EQ(table.GetWhscode("X ", found), 0);
    EXPECT_EQ(found.m_productLine, "X ");
    EXPECT_EQ(table.InsertWhscode(line), 5);
    EXPECT_EQ(table.DeleteWhscode("x"), 0);
    EXPECT_EQ(table.GetWhscode("X", found), 4);
}

}  // namespace
