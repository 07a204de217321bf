// CATEGORY.DB: category update lines of both versions and the kept
// last-margin flag.
#include "tables/CCategoryDB.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;

namespace {

// A record line: description at 3, two-character code at 35, number at 37
// with its sign at 42, three-character code at 43, category code at 46, and
// (version 777 on) the last-margin flag at 51.
std::string CategoryLine(const std::string& code, const std::string& number, int version,
                         const std::string& flag = "Y") {
    ColumnLine line(version < 777 ? 52 : 53);
    line.Put(0, "xxx").Put(3, "Fresh fruit").Put(33, "xx").Put(35, "tc").Put(37, number);
    line.Put(43, "abc").Put(46, code);
    if (version >= 777) line.Put(51, flag);
    return line;
}

class CategoryTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("CATEGORY.DB"), 0); }

    tarvel_test::TestFolder folder;
    CCategoryDB table;
};

TEST_F(CategoryTable, LineOfEachVersion) {
    struct Case {
        int version;
        const char* flag;
        const char* number;
        int value;
        bool lastMargin;
    } cases[] = {
        {776, "", "00012 ", 12, true},
        {777, "N", "00012-", -12, false},  // the flag is kept in the file
        {777, "Y", "   7 ", 7, true},
        {1026, "x", "00000 ", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.flag);
        ASSERT_TRUE(ApplyUpdate(table, CategoryLine("fr01", c.number, c.version, c.flag), c.version)
                        .empty());
        EXPECT_EQ(table.GetUpdateLineLength(), c.version < 777 ? 52 : 53);
        CCategory category;
        ASSERT_EQ(table.GetCategory("FR01", category), 0);
        EXPECT_EQ(category.m_categoryCode, "FR01 ");
        EXPECT_EQ(category.m_description.Left(11), "Fresh fruit");
        EXPECT_EQ(category.m_code2, "TC");
        EXPECT_EQ(category.m_code3, "ABC");
        EXPECT_EQ(category.m_number, c.value);
        EXPECT_EQ(category.m_lastMargin, c.lastMargin);
    }
}

// A record whose flag byte is not N (as in files written before the flag
// was kept) allows last-margin pricing.
TEST_F(CategoryTable, FlagByteOtherThanNAllows) {
    ASSERT_TRUE(ApplyUpdate(table, CategoryLine("FR01", "00001 ", 777, "N"), 777).empty());
    std::string image(CCategoryDB::kRecordLength, '\0');
    uint16_t length = CCategoryDB::kRecordLength;
    char key[6] = "FR01 ";
    ASSERT_EQ(table.GetEqual(image.data(), &length, key, 0), 0);
    EXPECT_EQ(image[44], 'N');
    image[44] = '\0';
    ASSERT_EQ(table.Update(image.data(), &length, key, 0), 0);
    CCategory category;
    ASSERT_EQ(table.GetCategory("fr01", category), 0);
    EXPECT_TRUE(category.m_lastMargin);
}

TEST_F(CategoryTable, DeleteLines) {
    ASSERT_TRUE(ApplyUpdate(table, CategoryLine("FR01", "00001 ", 777) +
                                       CategoryLine("FR02", "00001 ", 777))
                    .empty());
    EXPECT_TRUE(ApplyUpdate(table, "FR01 \nZZZZZ\n").empty());
    CCategory category;
    EXPECT_EQ(table.GetCategory("FR01", category), 4);
    EXPECT_EQ(table.GetCategory("FR02", category), 0);
}

}  // namespace
