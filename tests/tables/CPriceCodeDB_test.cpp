// PRICECD.DB: update lines, lookups and the walk in code order.
#include "tables/CPriceCodeDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;

namespace {

// A record line: matrix column at 2, description at 7, market level at 32,
// the code at 37.
std::string CodeLine(const std::string& code, const std::string& column, const std::string& level,
                     const std::string& description = "DESC") {
    // "XX" fills columns 0 and 1 ahead of the matrix column; the code takes at most four columns
    // from 37 on.
    ColumnLine line(42);
    line.Put(0, "XX").Put(2, column).Put(7, description).Put(32, level).Put(37, code);
    return line;
}

class PriceCodeTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("PRICECD.DB"), 0); }

    tarvel_test::TestFolder folder;
    CPriceCodeDB table;
};

// The matrix column and market level are five-column numbers; leading blanks are accepted, so "
// 12" reads as 12. Codes are upper-cased and padded to four columns, so "p2" is stored as "P2  ".
TEST_F(PriceCodeTable, LineFillsTheRecord) {
    struct Case {
        const char* code;
        const char* column;
        const char* level;
        int matrixColumn;
        int marketLevel;
    } cases[] = {
        {"P001", "00003", "00002", 3, 2},
        {"p2", "   12", "   10", 12, 10},  // lower case, short code
        {"P3", "00020", "00001", 20, 1},
    };
    // All the lines go in as one update text, checking that consecutive lines are each applied.
    std::string text;
    for (const Case& c : cases) text += CodeLine(c.code, c.column, c.level);
    ASSERT_TRUE(ApplyUpdate(table, text).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CPriceCode code;
        ASSERT_EQ(table.GetPriceCode(c.code, code), 0);
        EXPECT_EQ(code.m_matrixColumn, c.matrixColumn);
        EXPECT_EQ(code.m_marketLevel, c.marketLevel);
        EXPECT_EQ(code.m_description.Left(4), "DESC");
    }
    CPriceCode code;
    // A lookup by the padded form finds the same record; a code never written gives 4.
    ASSERT_EQ(table.GetPriceCode("P2  ", code), 0);
    EXPECT_EQ(code.m_priceCode, "P2  ");
    EXPECT_EQ(table.GetPriceCode("P9", code), 4);

    // A default record has matrix column 1 and market level 0.
    CPriceCode fresh;
    EXPECT_EQ(fresh.m_matrixColumn, 1);
    EXPECT_EQ(fresh.m_marketLevel, 0);
}

TEST_F(PriceCodeTable, ChangeAndDeleteLines) {
    ASSERT_TRUE(
        ApplyUpdate(table, CodeLine("P001", "00003", "00002") + CodeLine("P002", "00004", "00001"))
            .empty());
    // A full line for an existing code replaces its fields; a bare four-column code line deletes
    // that code, and deleting the absent "ZZZZ" raises no message.
    ASSERT_TRUE(ApplyUpdate(table, CodeLine("P001", "00005", "00002", "CHANGED") +
                                       "P002\nZZZZ\n")  // absent: no error
                    .empty());
    CPriceCode code;
    ASSERT_EQ(table.GetPriceCode("P001", code), 0);
    EXPECT_EQ(code.m_matrixColumn, 5);
    EXPECT_EQ(code.m_description.Left(7), "CHANGED");
    EXPECT_EQ(table.GetPriceCode("P002", code), 4);
}

// The codes are written out of order, and the walk must return them sorted by key, each padded to
// four columns.
TEST_F(PriceCodeTable, WalkInCodeOrder) {
    ASSERT_TRUE(ApplyUpdate(table, CodeLine("C", "00001", "00001") +
                                       CodeLine("A", "00001", "00001") +
                                       CodeLine("B", "00001", "00001"))
                    .empty());
    std::vector<std::string> seen;
    CPriceCode code;
    int rc = table.GetFirstPriceCode(code);
    for (; rc == 0; rc = table.GetNextPriceCode(code)) seen.push_back(code.m_priceCode.str());
    // The walk ends with status 9 after the last record, which is what stops the loop.
    EXPECT_EQ(rc, 9);
    EXPECT_EQ(seen, (std::vector<std::string>{"A   ", "B   ", "C   "}));
}

}  // namespace
