// CONTROL.DB: update lines, lookups and the cost code.
#include "tables/CControlDB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tables/CostCode.h"
#include "tests/support/ControlLines.h"
#include "tests/support/TestFolder.h"

using tarvel_test::ApplyControlLines;
using tarvel_test::ControlDelete;
using tarvel_test::ControlLine;
using tarvel_test::TextLine;

namespace {

class ControlTable : public ::testing::Test {
  protected:
    // The setting, read through a fresh table object; fails the test when missing.
    CControl Read(const char* key) {
        CControlDB table;
        EXPECT_EQ(table.Open(), 0);
        CControl record;
        EXPECT_EQ(table.GetValue(record, key), 0) << key;
        return record;
    }

    int Status(const char* key) {
        CControlDB table;
        if (table.Open() != 0) return -1;
        CControl record;
        return table.GetValue(record, key);
    }

    tarvel_test::TestFolder folder;
};

struct LineCase {
    const char* name;
    char type;
    const char* value;
    bool b;
    int n;
    double d;
    const char* text;
};

// Each value type fills its own field; the others stay 0, 0.0, false and "".
TEST_F(ControlTable, TypeLettersFillTheirFieldOnly) {
    // clang-format off
    const LineCase cases[] = {
        {"B_YES", 'B', "Y", true, 0, 0.0, ""},
        {"B_LOWER_YES", 'b', "y", true, 0, 0.0, ""},
        {"B_NO", 'B', "N", false, 0, 0.0, ""},
        {"B_OTHER", 'B', "X", false, 0, 0.0, ""},
        {"I_PLAIN", 'I', "00012 ", false, 12, 0.0, ""},
        {"I_NEGATIVE", 'i', "00012-", false, -12, 0.0, ""},  // '-' in value column 6
        {"I_SIGN_ELSEWHERE", 'I', "0012- ", false, 12, 0.0, ""},
        {"F_PLAIN", 'F', "0000012.50 ", false, 0, 12.5, ""},
        {"F_NEGATIVE", 'f', "0000012.50-", false, 0, -12.5, ""},  // '-' in value column 11
        {"F_SIGN_ELSEWHERE", 'F', "0012.50-   ", false, 0, 12.5, ""},
        {"T_TRIMMED", 'T', "dp_bidpri.p   ", false, 0, 0.0, "DP_BIDPRI.P"},
        {"T_EMPTY", 'X', "", false, 0, 0.0, ""},
    };
    // clang-format on
    std::string text;
    for (const LineCase& c : cases) text += ControlLine(c.name, c.type, c.value);
    EXPECT_TRUE(ApplyControlLines(folder, text).empty());

    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        CControl r = Read(c.name);
        EXPECT_EQ(r.m_type, c.type);
        EXPECT_EQ(r.m_bValue, c.b);
        EXPECT_EQ(r.m_nValue, c.n);
        EXPECT_DOUBLE_EQ(r.m_dValue, c.d);
        EXPECT_STREQ(r.m_strValue, c.text);
    }
}

// A change replaces the whole record: a setting that changes type keeps
// nothing of its old value; a change of a missing key adds it.
TEST_F(ControlTable, ChangeInsertsOrReplaces) {
    EXPECT_TRUE(ApplyControlLines(folder, ControlLine("SLS_CONTROL.SEQ", 'I', "00007 ")).empty());
    EXPECT_EQ(Read("SLS_CONTROL.SEQ").m_nValue, 7);

    EXPECT_TRUE(ApplyControlLines(folder, ControlLine("SLS_CONTROL.SEQ", 'B', "Y")).empty());
    CControl r = Read("SLS_CONTROL.SEQ");
    EXPECT_EQ(r.m_type, 'B');
    EXPECT_TRUE(r.m_bValue);
    EXPECT_EQ(r.m_nValue, 0);
}

TEST_F(ControlTable, DeleteLines) {
    ApplyControlLines(folder, ControlLine("A.KEEP", 'B', "Y") + ControlLine("A.GONE", 'B', "Y"));
    // Deleting a setting that is not there is no error.
    auto messages = ApplyControlLines(folder, ControlDelete("A.GONE") + ControlDelete("A.NEVER"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Status("A.GONE"), 4);
    EXPECT_EQ(Status("A.KEEP"), 0);
}

// The last line lacks its newline: one format message at the offset
// reached (the file's length); the lines before it stay applied.
TEST_F(ControlTable, LastLineWithoutNewlineIsAFormatError) {
    std::string first = ControlLine("A.FIRST", 'B', "Y");
    std::string broken = ControlLine("A.SECOND", 'B', "Y");
    broken.pop_back();
    auto messages = ApplyControlLines(folder, first + broken);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Invalid Record Format at offset " + std::to_string(first.size() + broken.size()));
    EXPECT_EQ(Status("A.FIRST"), 0);
    EXPECT_EQ(Status("A.SECOND"), 4);
}

// A text longer than 256 characters is a format error that ends the run.
TEST_F(ControlTable, OverlongTextEndsTheRun) {
    std::string longest(256, 'A');
    auto messages = ApplyControlLines(folder, TextLine("A.LONGEST", longest) +
                                                  TextLine("A.TOO_LONG", longest + "B") +
                                                  TextLine("A.AFTER", "X"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Invalid Record Format at offset ", 0), 0u);
    EXPECT_EQ(std::string(Read("A.LONGEST").m_strValue), longest);
    EXPECT_EQ(Status("A.TOO_LONG"), 4);
    EXPECT_EQ(Status("A.AFTER"), 4);
}

TEST_F(ControlTable, StartOffsetInsideTheFileAppliesTheLaterLinesOnly) {
    std::string first = ControlLine("A.FIRST", 'B', "Y");
    auto messages = ApplyControlLines(folder, first + ControlLine("A.SECOND", 'B', "Y"),
                                      static_cast<uint32_t>(first.size()));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Status("A.FIRST"), 4);
    EXPECT_EQ(Status("A.SECOND"), 0);
}

// Lookups ignore case; a failed lookup leaves the record as it was.
TEST_F(ControlTable, GetValue) {
    ApplyControlLines(folder, ControlLine("SLS_CONTROL.SEQ", 'I', "00007 "));
    EXPECT_EQ(Read("sls_control.seq").m_nValue, 7);

    CControl untouched;
    untouched.m_nValue = 99;
    CControlDB table;
    EXPECT_EQ(table.GetValue(untouched, "SLS_CONTROL.SEQ"), 3);  // not open
    ASSERT_EQ(table.Open(), 0);
    EXPECT_EQ(table.GetValue(untouched, "SLS_CONTROL.NONE"), 4);
    EXPECT_EQ(untouched.m_nValue, 99);
}

// Settings written through the table class are found by their name, however
// short the name and whatever its case.
TEST_F(ControlTable, RecordsWrittenByTheTableAreFoundByName) {
    CControlDB table;
    ASSERT_EQ(table.Create("CONTROL.DB"), 0);
    CControl record;
    record.m_strKey = "oe_control.max_sls_marg";
    record.m_type = 'F';
    record.m_dValue = 40.0;
    ASSERT_EQ(table.InsertRecord(record), 0);
    EXPECT_DOUBLE_EQ(Read("OE_CONTROL.MAX_SLS_MARG").m_dValue, 40.0);

    record.m_strKey = "OE_CONTROL.MAX_SLS_MARG";
    record.m_dValue = 45.0;
    ASSERT_EQ(table.WriteRecord(record), 0);
    EXPECT_DOUBLE_EQ(Read("oe_control.max_sls_marg").m_dValue, 45.0);

    EXPECT_EQ(table.DeleteByKey("Oe_Control.Max_Sls_Marg"), 0);
    EXPECT_EQ(Status("OE_CONTROL.MAX_SLS_MARG"), 4);
}

// Another writer may have stored the text in lower case; it reads back upper case.
TEST_F(ControlTable, TextReadsBackUpperCase) {
    CControlDB table;
    ASSERT_EQ(table.Create("CONTROL.DB"), 0);
    uint8_t image[CControlDB::kRecordLength] = {};
    std::memset(image, ' ', 30);
    std::memcpy(image, "SLS_CONTROL.CUSTOM_PROG", 23);
    image[30] = 'T';
    image[31] = 'N';
    std::memcpy(image + 48, "dp_bidpri.p", 11);
    uint8_t key[256] = {};
    uint16_t length = sizeof image;
    ASSERT_EQ(table.Insert(image, &length, key, 0), 0);
    EXPECT_STREQ(Read("SLS_CONTROL.CUSTOM_PROG").m_strValue, "DP_BIDPRI.P");
}

// ---- The cost code -------------------------------------------------------------

class CostCodeTest : public ControlTable {
  protected:
    void SetUp() override { ResetCostCode(); }
    void TearDown() override { ResetCostCode(); }
};

struct CodeCase {
    float value;
    bool decimals;
    bool showPoint;
    const char* code;
};

void ExpectCodes(std::initializer_list<CodeCase> cases) {
    for (const CodeCase& c : cases) {
        EXPECT_STREQ(EncodeCost(c.value, c.decimals, c.showPoint), c.code)
            << c.value << (c.decimals ? " decimals" : "") << (c.showPoint ? " point" : "");
    }
}

TEST_F(CostCodeTest, NormalDigitsStandForThemselves) {
    ApplyControlLines(folder, TextLine("ENCODE_STATUS", "NORMAL"));
    ExpectCodes({
        {12.50f, true, false, "1250"},
        {12.50f, true, true, "12.50"},
        {5.0f, false, false, "05"},    // "%2.2d" pads to two digits
        {-3.5f, true, false, "-350"},  // "-3.50"
        {7.99f, false, false, "07"},   // cut toward zero
    });
}

TEST_F(CostCodeTest, AnyOtherStatusReversesTheWalk) {
    ApplyControlLines(folder, TextLine("ENCODE_STATUS", "BACKWARDS"));
    ExpectCodes({{12.50f, true, false, "0521"}, {12.50f, true, true, "05.21"}});
}

TEST_F(CostCodeTest, OffShowsBlanks) {
    ApplyControlLines(folder, TextLine("ENCODE_STATUS", "OFF"));
    ExpectCodes({{12.50f, true, false, "    "}, {12.50f, true, true, "  .  "}});
}

TEST_F(CostCodeTest, CodeWordFromTheTable) {
    ApplyControlLines(folder, TextLine("ENCODE_STATUS", "ENCODE") +
                                  TextLine("INV_CONTROL.COST_CODE", "abcdefghijKLM"));
    ExpectCodes({{12.50f, true, false, "ABEJ"}, {90.0f, false, false, "IJ"}});
}

TEST_F(CostCodeTest, ShortCodeWordLeavesLaterDigitsOut) {
    ApplyControlLines(folder, TextLine("INV_CONTROL.COST_CODE", "ABC"));
    ExpectCodes({{12.50f, true, false, "AB"}});
}

TEST_F(CostCodeTest, DefaultCodeWord) {
    // No table at all, and a table without a cost code.
    ExpectCodes({{12.50f, true, false, "VAZO"}});
    ResetCostCode();
    ApplyControlLines(folder, TextLine("OTHER.SETTING", "X"));
    ExpectCodes({{12.50f, true, false, "VAZO"}});
}

// The code word is read once per process: a later change of the table is not seen...
TEST_F(CostCodeTest, CodeWordIsKept) {
    ApplyControlLines(folder, TextLine("ENCODE_STATUS", "NORMAL"));
    ExpectCodes({{12.50f, true, false, "1250"}});
    ApplyControlLines(folder, TextLine("ENCODE_STATUS", "OFF"));
    ExpectCodes({{12.50f, true, false, "1250"}});
}

// ... unless it came out empty, which makes the next call read the table again.
TEST_F(CostCodeTest, EmptyCodeWordIsReadAgain) {
    ApplyControlLines(folder, ControlLine("INV_CONTROL.COST_CODE", 'T', ""));
    ExpectCodes({{12.50f, true, false, ""}});
    ApplyControlLines(folder, TextLine("INV_CONTROL.COST_CODE", "ABCDEFGHIJ"));
    ExpectCodes({{12.50f, true, false, "ABEJ"}});
}

}  // namespace
