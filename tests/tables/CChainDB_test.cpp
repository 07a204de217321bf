// CHAIN.DB: update lines, the stored image and the export line.
#include "tables/CChainDB.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"
#include "tests/tables/SameMembers.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;
using tarvel_test::ExportAll;

namespace {

constexpr size_t kLineLength = 254;

// A chain line with a value in every column; the markup value is negative
// and the markup-on flag a lower-case y.
std::string FullLine() {
    ColumnLine l(kLineLength);
    l.Put(0, "CH01").Put(4, "TEXT14").Put(18, "Big Chain Inc").Put(43, "C2").Put(45, "TEXT25");
    l.Put(70, "ADDR1").Put(95, "ADDR2").Put(120, "ADDR3").Put(145, "CHICAGO");
    l.Put(160, "LINE1").Put(173, "LINE2").Put(186, "LINE3").Put(199, "BB").Put(201, "LINE10");
    l.Amount(211, -12.5).Put(222, "MS").Amount(224, 3.25).Put(235, "yNhY").Put(239, "TEXT14B");
    return l;
}

class ChainTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("CHAIN.DB"), 0); }

    std::string Image(const char* code) {
        std::string image(CChainDB::kRecordLength, '\0');
        uint16_t length = CChainDB::kRecordLength;
        char key[5] = {};
        std::snprintf(key, sizeof key, "%-4s", code);
        EXPECT_EQ(table.GetEqual(image.data(), &length, key, 0), 0);
        return image;
    }

    tarvel_test::TestFolder folder;
    CChainDB table;
};

TEST_F(ChainTable, LineColumnsReachTheirMembers) {
    ASSERT_TRUE(ApplyUpdate(table, FullLine()).empty());
    CChain chain;
    ASSERT_EQ(table.GetChain(chain, "ch01"), 0);
    EXPECT_EQ(chain.m_chainCode, "CH01");
    EXPECT_EQ(chain.m_chainName, "Big Chain Inc            ");
    EXPECT_EQ(chain.m_chainAddress[2], "ADDR3                    ");
    EXPECT_EQ(chain.m_chainCode2b, "BB");
    EXPECT_FLOAT_EQ(chain.m_markupValue, -12.5f);
    EXPECT_FLOAT_EQ(chain.m_markupAddOn, 3.25f);
    EXPECT_EQ(chain.m_markupMethod, 'M');
    EXPECT_EQ(chain.m_markupCost, 'S');
    EXPECT_TRUE(chain.m_markupOn);  // 'y' counts as set
    EXPECT_FALSE(chain.m_zeroPrice);
    EXPECT_EQ(chain.m_chainCharH, 'h');  // chars are kept as they are
    EXPECT_TRUE(chain.m_chainFlagD);
    EXPECT_EQ(chain.m_chainText14b, "TEXT14B       ");
    // The texts that only the line carries are not stored.
    EXPECT_TRUE(chain.m_chainLineText[0].IsEmpty());
    EXPECT_TRUE(chain.m_chainLineText10.IsEmpty());

    std::string image = Image("CH01");
    EXPECT_EQ(image.substr(199, 2), "BB");
    EXPECT_EQ(image.substr(216, 2), "MS");
    EXPECT_EQ(image.substr(224, 4), "YNhY");
    EXPECT_EQ(image.substr(160, 39), std::string(39, '\0'));

    CChainDB closed;
    EXPECT_EQ(closed.GetChain(chain, "CH01"), 3);
    EXPECT_EQ(table.GetChain(chain, "CH02"), 4);
}

TEST_F(ChainTable, MarkupTermsAreTheChainsAndNothingElse) {
    ASSERT_TRUE(ApplyUpdate(table, FullLine()).empty());
    CChain whole;
    ASSERT_EQ(table.GetChain(whole, "CH01"), 0);
    CChain terms;
    terms.m_chainName = "untouched";
    ASSERT_EQ(table.GetMarkupTerms(terms, "ch01"), 0);
    tarvel_test::ExpectSameMembers(terms, whole, &CChain::m_chainCode, &CChain::m_markupOn,
                                   &CChain::m_markupValue, &CChain::m_markupAddOn,
                                   &CChain::m_markupCost, &CChain::m_markupMethod,
                                   &CChain::m_zeroPrice);
    EXPECT_EQ(terms.m_chainName, "untouched");
    EXPECT_EQ(table.GetMarkupTerms(terms, "CH02"), 4);
}

TEST_F(ChainTable, DeleteLines) {
    ASSERT_TRUE(ApplyUpdate(table, FullLine()).empty());
    EXPECT_TRUE(ApplyUpdate(table, "CH01\nZZZZ\n").empty());  // absent: no error
    CChain chain;
    EXPECT_EQ(table.GetChain(chain, "CH01"), 4);
}

// A change keeps the bytes that the record does not cover.
TEST_F(ChainTable, ChangeKeepsUncoveredBytes) {
    ASSERT_TRUE(ApplyUpdate(table, FullLine()).empty());
    std::string image = Image("CH01");
    image.replace(160, 5, "KEEP!");
    image[218] = 'K';
    uint16_t length = CChainDB::kRecordLength;
    char key[5] = "CH01";
    ASSERT_EQ(table.Update(image.data(), &length, key, 0), 0);

    ASSERT_TRUE(
        ApplyUpdate(table, ColumnLine(kLineLength).Put(0, "CH01").Put(18, "NEW NAME")).empty());
    image = Image("CH01");
    EXPECT_EQ(image.substr(160, 5), "KEEP!");
    EXPECT_EQ(image[218], 'K');
    EXPECT_EQ(image.substr(18, 8), "NEW NAME");
    EXPECT_EQ(image[224], 'N');
}

// The export line has the update line's columns; columns 160-210 carry no
// stored value and export as blanks (but 199-200). Loading the export again
// leaves the record as it was.
TEST_F(ChainTable, ExportLoadsBackUnchanged) {
    ASSERT_TRUE(ApplyUpdate(table, FullLine()).empty());
    std::string stored = Image("CH01");

    std::string expected = FullLine();
    expected.replace(160, 39, std::string(39, ' '));
    expected.replace(201, 10, std::string(10, ' '));
    expected[235] = 'Y';  // flags export as Y or N
    std::string exported = ExportAll(table);
    EXPECT_EQ(exported, expected);
    EXPECT_EQ(exported.substr(211, 11), "     12.50-");

    ASSERT_TRUE(ApplyUpdate(table, exported).empty());
    EXPECT_EQ(Image("CH01"), stored);
}

}  // namespace
