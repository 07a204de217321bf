// WHSMRKUP.DB: action-letter update lines and the lookups by key number.
#include "tables/CWhsMarkupDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/DateText.h"
#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;

namespace {

// The identifying part of a row: its key 3 value, field by field.
struct Row {
    // Each field defaults to blank or to the flag letters Y, N and N, which suits a row that names
    // only a chain.
    explicit Row(std::string chain_, std::string group_ = "", std::string customer_ = "",
                 std::string productLine_ = "", std::string itemGroup_ = "",
                 std::string category_ = "", char unitFlagClear_ = 'Y', char unitFlagSet_ = 'N',
                 char weight_ = 'N')
        : chain(chain_),
          group(group_),
          customer(customer_),
          productLine(productLine_),
          itemGroup(itemGroup_),
          category(category_),
          unitFlagClear(unitFlagClear_),
          unitFlagSet(unitFlagSet_),
          weight(weight_) {}

    std::string chain, group, customer, productLine, itemGroup, category;
    char unitFlagClear, unitFlagSet, weight;

    // Pads or cuts to the field width, so a longer value is truncated.
    static std::string Pad(std::string text, size_t width) {
        text.resize(width, ' ');
        return text;
    }
    // 4 + 8 + 6 + 2 + 3 + 5 = 28 bytes: chain, group, customer, product line, item group and
    // category.
    std::string Codes() const {
        return Pad(chain, 4) + Pad(group, 8) + Pad(customer, 6) + Pad(productLine, 2) +
               Pad(itemGroup, 3) + Pad(category, 5);
    }
    // Key 3 adds both unit-class flags and the weight letter (31 bytes); keys 4 and 5 keep one
    // unit flag, the clear or the set one, before the weight (30 bytes).
    std::string Key3() const { return Codes() + unitFlagClear + unitFlagSet + weight; }
    std::string Key4() const { return Codes() + unitFlagClear + weight; }
    std::string Key5() const { return Codes() + unitFlagSet + weight; }
};

// An add-or-change line: the action letter, then the columns counted from 0
// after it (line column = offset + 1).
std::string MarkupLine(const Row& r, double value, const std::string& date = "",
                       char action = 'A') {
    // The line is 316 bytes: the action letter, the key fields, the value at 26 and second value
    // at 37, cost and method letters at 56 and 59, price code at 60, ten amounts from 74 and ten
    // from 184, ten letters at 294, the date at 304 and one more flag at 314, then the line feed.
    ColumnLine l(316);
    l.Put(0, std::string(1, action));
    l.Put(1, r.chain).Put(5, r.group).Put(13, r.customer).Put(19, r.productLine);
    l.Put(21, "xxxxx").Amount(26, value).Amount(37, 1.25).Put(48, "xxxxxxxx");
    l.Put(56, "o").Put(57, std::string(1, r.unitFlagClear)).Put(58, std::string(1, r.unitFlagSet));
    l.Put(59, "m").Put(60, "pc01").Put(64, r.itemGroup).Put(67, r.category);
    l.Put(72, std::string(1, r.weight)).Put(73, "Y");
    // Amount i of the first group is 100 + i and of the second -(200 + i), so every amount is
    // distinct and its sign shows which group it came from.
    for (int i = 0; i < 10; ++i) l.Amount(74 + 11 * i, 100 + i).Amount(184 + 11 * i, -(200 + i));
    l.Put(294, "abcdefghij").Put(304, date).Put(314, "Y");
    return l;
}

class WhsMarkupTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("WHSMRKUP.DB"), 0); }

    tarvel_test::TestFolder folder;  // TZ=UTC
    CWhsMarkupDB table;
};

TEST_F(WhsMarkupTable, LineFillsTheRecord) {
    Row row("ch01", "group001", "", "pl", "ig1", "cat01");
    // Lower-case fields in the line come back upper-cased in the record.
    ASSERT_TRUE(ApplyUpdate(table, MarkupLine(row, -12.5, "01/15/2005")).empty());
    CWhsMarkup m;
    // Key 3 finds the row by all of its identifying fields.
    ASSERT_EQ(table.GetMarkup(3, row.Key3().c_str(), m), 0);
    EXPECT_EQ(m.m_chainCode, "CH01");
    EXPECT_EQ(m.m_customerGroup, "GROUP001");
    EXPECT_EQ(m.m_customerNumber, "      ");  // blank-padded
    EXPECT_EQ(m.m_productLine, "PL");
    EXPECT_EQ(m.m_groupCode, "IG1");
    EXPECT_EQ(m.m_categoryCode, "CAT01");
    EXPECT_EQ(m.m_priceCode, "PC01");
    EXPECT_TRUE(m.m_unitFlagClear);
    EXPECT_FALSE(m.m_unitFlagSet);
    EXPECT_FALSE(m.m_byWeight);
    EXPECT_TRUE(m.m_furtherFlag);
    EXPECT_TRUE(m.m_secondCost);
    EXPECT_EQ(m.m_costLetter, 'O');
    EXPECT_EQ(m.m_methodLetter, 'M');
    EXPECT_FLOAT_EQ(m.m_markupValue, -12.5f);
    EXPECT_FLOAT_EQ(m.m_secondValue, 1.25f);
    EXPECT_EQ(m.m_date, store::LocalSeconds(2005, 1, 15, 12, 0, 0));
    for (int i = 0; i < 10; ++i) {
        // The first group of the line is the one stored at byte 104.
        EXPECT_FLOAT_EQ(m.m_valuesB[i], 100.0f + i);
        EXPECT_FLOAT_EQ(m.m_valuesA[i], -(200.0f + i));
        EXPECT_EQ(m.m_letters[i], 'A' + i);
    }

    CWhsMarkup copy;
    // CopyFrom carries the date and both value groups as well as the codes.
    copy.CopyFrom(m);
    EXPECT_EQ(copy.m_categoryCode, m.m_categoryCode);
    EXPECT_EQ(copy.m_valuesA[9], m.m_valuesA[9]);
    EXPECT_EQ(copy.m_date, m.m_date);
}

// Keys 0-2 answer whether a markup exists for a chain, group or customer;
// 4 and 5 are the pricing lookups, by the first or the second unit-class
// flag; any other key number reads nothing.
TEST_F(WhsMarkupTable, LookupByKeyNumber) {
    // The chain row and the group row share CH01; the customer row has no chain and sets the other
    // unit-class flag.
    Row chainRow("CH01", "", "", "", "", "CAT01", 'Y', 'N', 'N');
    Row customerRow("", "", "C00001", "PL", "", "", 'N', 'Y', 'Y');
    Row groupRow("CH01", "GROUP001", "", "", "IG1", "", 'Y', 'N', 'Y');
    ASSERT_TRUE(ApplyUpdate(table, MarkupLine(chainRow, 1) + MarkupLine(customerRow, 2) +
                                       MarkupLine(groupRow, 3))
                    .empty());
    struct Case {
        int key;
        std::string text;
        int status;
        float value;
    } cases[] = {
        {0, "CH01", 0, 1},  // the first row of the chain
        {0, "ch01", 0, 1},
        {0, "CH02", 4, 0},
        {1, "group001", 0, 3},
        {2, "C00001", 0, 2},
        {2, "C00002", 4, 0},
        {3, customerRow.Key3(), 0, 2},
        {4, chainRow.Key4(), 0, 1},
        {4, customerRow.Codes() + "YY", 4, 0},  // its first unit-class flag is clear
        {5, customerRow.Key5(), 0, 2},
        {4, groupRow.Key4(), 0, 3},
        {5, "", 4, 0},
        {7, "CH01", 6, 0},
        {-1, "CH01", 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " '" << c.text << "'");
        CWhsMarkup m;
        // -1 marks an untouched record, so the check shows that a failed lookup left m_markupValue
        // as it was.
        m.m_markupValue = -1;
        ASSERT_EQ(table.GetMarkup(c.key, c.text.c_str(), m), c.status);
        EXPECT_FLOAT_EQ(m.m_markupValue, c.status == 0 ? c.value : -1);
        // FindMarkup answers with the same status as GetMarkup for every case, including 6 for the
        // key numbers 7 and -1.
        EXPECT_EQ(table.FindMarkup(c.key, c.text.c_str()), c.status);
    }
}

TEST_F(WhsMarkupTable, ChangeAndDeleteLines) {
    Row a("CH01", "", "", "PL");
    Row b("CH02", "", "", "PL");
    ASSERT_TRUE(ApplyUpdate(table, MarkupLine(a, 1) + MarkupLine(b, 2)).empty());
    // The same key 3 value changes the row; D and d delete, a missing row is
    // no error.
    EXPECT_TRUE(ApplyUpdate(table, MarkupLine(a, 5, "", 'C') + "d" + b.Key3() + "\n" + "D" +
                                       Row("NONE").Key3() + "\n")
                    .empty());
    CWhsMarkup m;
    // The C line carried a's key 3 fields, so it rewrote a's value from 1 to 5; the d line, the
    // letter and b's 31-byte key, removed b.
    ASSERT_EQ(table.GetMarkup(3, a.Key3().c_str(), m), 0);
    EXPECT_FLOAT_EQ(m.m_markupValue, 5);
    EXPECT_EQ(table.GetMarkup(3, b.Key3().c_str(), m), 4);

    // A delete line without its line feed ends the run.
    std::vector<std::string> messages = ApplyUpdate(table, "D" + a.Key3() + "X\n");
    ASSERT_EQ(messages.size(), 1u);
    // D and the 31 key bytes make 32, so byte 32 should be the line feed; the X there fails the
    // 33-byte read, reported at offset 33, and a is not deleted.
    EXPECT_EQ(messages[0], "Invalid Record Format at offset 33");
    EXPECT_EQ(table.GetMarkup(3, a.Key3().c_str(), m), 0);
}

TEST_F(WhsMarkupTable, DateColumn) {
    struct Case {
        const char* date;
        bool applied;
        int64_t value;
    } cases[] = {
        {"01/15/05", true, store::LocalSeconds(2005, 1, 15, 12, 0, 0)},
        {"", true, -1},
        {"011505", true, 0},  // no separators: the new record's date stays
        {"13/01/2005", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        Row row("CH01");
        // DeleteMarkup answers 0 even when the row is absent, as on the first pass, so every case
        // starts without the CH01 row.
        ASSERT_EQ(table.DeleteMarkup(row.Key3().c_str()), 0);
        std::vector<std::string> messages = ApplyUpdate(table, MarkupLine(row, 1, c.date));
        CWhsMarkup m;
        if (!c.applied) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].rfind("Invalid Date at offset", 0), 0u);
            // A rejected date leaves no record behind, so key 0 finds nothing for CH01.
            EXPECT_EQ(table.GetMarkup(0, "CH01", m), 4);
            continue;
        }
        EXPECT_TRUE(messages.empty());
        ASSERT_EQ(table.GetMarkup(0, "CH01", m), 0);
        EXPECT_EQ(m.m_date, c.value);
    }
}

}  // namespace
