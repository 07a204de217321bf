// The layout walkers: images, update lines and export lines of a small record.
#include "store/FieldLayout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/DateText.h"
#include "store/UpdateLineError.h"
#include "tests/support/TestFolder.h"

using namespace store;

namespace {

// The record the three layouts read and write; amount has two elements, filled by the fields whose
// count is 2.
struct Sample {
    CString code, name, phone;
    bool flag = false;
    char letter = ' ';
    int32_t count = 0;
    float amount[2] = {};
    int64_t date = 0;
};

// clang-format off
const ImageField<Sample> kImage[] = {
    {0, 4, Enc::kTextUpper, TARVEL_MEMBER(Sample, code)},
    {4, 6, Enc::kText, TARVEL_MEMBER(Sample, name)},
    {10, 10, Enc::kDigits, TARVEL_MEMBER(Sample, phone)},
    {20, 1, Enc::kFlag, TARVEL_MEMBER(Sample, flag)},
    {21, 1, Enc::kChar, TARVEL_MEMBER(Sample, letter)},
    {22, 2, Enc::kBlanks},
    {24, 4, Enc::kLong, TARVEL_MEMBER(Sample, count)},
    {28, 4, Enc::kFloat, TARVEL_MEMBER(Sample, amount), 2},
    {36, 4, Enc::kLong, TARVEL_MEMBER(Sample, date)},
};
// clang-format on

// clang-format off
const LineField<Sample> kLine[] = {
    {0, 4, Col::kTextUpper, Mem<&Sample::code>},
    {4, 6, Col::kText, Mem<&Sample::name>},
    {10, 1, Col::kFlag, Mem<&Sample::flag>},
    {11, 1, Col::kCharUpper, Mem<&Sample::letter>},
    {12, 5, Col::kNumber, Mem<&Sample::count>},
    {18, 10, Col::kNumber, Mem<&Sample::amount>, 2},
    {40, 10, Col::kDate, Mem<&Sample::date>, 1, 500},
    {50, 10, Col::kDigits, Mem<&Sample::phone>},
};
// clang-format on

// clang-format off
const ExportField<Sample> kExport[] = {
    {4, Out::kText, Mem<&Sample::code>},
    {10, Out::kAmount, Mem<&Sample::amount>, 2},
    {5, Out::kInt, Mem<&Sample::count>},
    {1, Out::kFlag, Mem<&Sample::flag>},
    {10, Out::kDate, Mem<&Sample::date>},
};
// clang-format on

}  // namespace

// The image is filled with 0xAB first, so any byte that keeps 0xAB was left alone by Encode; bytes
// 40 to 47 lie past the date field, which ends at 39.
TEST(FieldLayout, ImageRoundTripKeepsUncoveredBytes) {
    Sample in;
    in.code = "ab1";
    in.name = "Name";
    // The kDigits field stores only the ten digits, and Decode puts the punctuation back.
    in.phone = "(123) 456-7890";
    in.flag = true;
    in.letter = 'q';
    in.count = -42;
    in.amount[0] = 1.5f;
    in.amount[1] = -2.25f;
    // The date takes 4 bytes in the image but is read back as the 64-bit value -1.
    in.date = -1;
    uint8_t image[48];
    std::memset(image, 0xAB, sizeof image);
    Encode<Sample>(kImage, in, image);
    EXPECT_EQ(in.code, "AB1");  // upper-cased in the record before writing
    EXPECT_EQ(0, std::memcmp(image + 10, "1234567890", 10));
    EXPECT_EQ(image[21], 'Q');
    // Byte 22 belongs to the kBlanks field, which holds no member and is written as blanks.
    EXPECT_EQ(image[22], ' ');
    EXPECT_EQ(image[40], 0xAB);  // no field covers it

    Sample out;
    Decode<Sample>(kImage, image, out);
    EXPECT_EQ(out.code, "AB1");
    EXPECT_EQ(out.name, "Name");
    EXPECT_EQ(out.phone, "(123) 456-7890");
    EXPECT_TRUE(out.flag);
    EXPECT_EQ(out.letter, 'Q');
    EXPECT_EQ(out.count, -42);
    EXPECT_FLOAT_EQ(out.amount[1], -2.25f);
    EXPECT_EQ(out.date, -1);  // widened with its sign
}

// Each signed number is followed by a sign column: count takes 12 to 16 with its sign at 17, and
// the two amounts sit 11 columns apart, at 18 with sign 28 and at 29 with sign 39.
TEST(FieldLayout, LineParseReadsSignColumnsAndVersions) {
    // UTC pins the zone, so the parsed date equals the LocalSeconds value exactly.
    tarvel_test::TestFolder folder("UTC");
    //                  0   4     10  12      18            29            40            50
    std::string line =
        "ab  Widget"
        "Yx"
        "   12-"
        "      3.50 "
        "     10.25-"
        "01/15/05  "
        "5551234567";
    Sample s;
    s.date = 7;
    Parse<Sample>(kLine, line, 499, s);
    // Text columns keep their trailing blanks up to the field's width: "ab  " becomes "AB  ".
    EXPECT_EQ(s.code, "AB  ");
    EXPECT_EQ(s.name, "Widget");
    EXPECT_TRUE(s.flag);
    // kCharUpper turns the 'x' in column 11 into 'X'.
    EXPECT_EQ(s.letter, 'X');
    EXPECT_EQ(s.count, -12);
    EXPECT_FLOAT_EQ(s.amount[0], 3.5f);
    EXPECT_FLOAT_EQ(s.amount[1], -10.25f);
    EXPECT_EQ(s.date, 7);  // the date column starts with version 500
    EXPECT_EQ(s.phone, "(555) 123-4567");
    // The date field's starting version is 500, so at 500 "01/15/05" is read as 2005-01-15 at
    // noon, replacing the 7.
    Parse<Sample>(kLine, line, 500, s);
    EXPECT_EQ(s.date, store::LocalSeconds(2005, 1, 15, 12, 0, 0));
}

TEST(FieldLayout, EmitIsTheInverseOfParse) {
    // A zone other than UTC makes the date go through a real local conversion, here on a leap day.
    tarvel_test::TestFolder folder("America/New_York");
    Sample in;
    in.code = "ZZ9";
    in.name = "abc";
    in.flag = true;
    in.letter = 'K';
    in.count = -7;
    in.amount[0] = 123.45f;
    in.amount[1] = -0.5f;
    in.date = store::LocalSeconds(2024, 2, 29, 12, 0, 0);
    in.phone = "(987) 654-3210";
    // The 60 is the line's length, as the size check shows; at version 1026 every field, including
    // the date, is written.
    std::string line = Emit<Sample>(kLine, in, 1026, 60);
    ASSERT_EQ(line.size(), 60u);
    Sample out;
    Parse<Sample>(kLine, line, 1026, out);
    EXPECT_EQ(out.code, "ZZ9 ");
    // The name comes back padded to its six columns.
    EXPECT_EQ(out.name, "abc   ");
    EXPECT_EQ(out.letter, 'K');
    EXPECT_EQ(out.count, -7);
    EXPECT_FLOAT_EQ(out.amount[0], 123.45f);
    EXPECT_FLOAT_EQ(out.amount[1], -0.5f);
    EXPECT_EQ(out.date, in.date);
    EXPECT_EQ(out.phone, in.phone);
}

TEST(FieldLayout, BadDateTextThrowsAndNoSlashesLeavesTheDate) {
    tarvel_test::TestFolder folder("UTC");
    const LineField<Sample> dateOnly[] = {{0, 10, Col::kDate, Mem<&Sample::date>}};
    Sample s;
    s.date = 99;
    // Six digits with no slashes leave the 99 in place, but ten blanks set the date to -1.
    Parse<Sample>(dateOnly, "011505    ", 0, s);
    EXPECT_EQ(s.date, 99);
    Parse<Sample>(dateOnly, "          ", 0, s);
    EXPECT_EQ(s.date, -1);
    try {
        Parse<Sample>(dateOnly, "13/01/05  ", 0, s);
        ADD_FAILURE() << "month 13 accepted";
    } catch (const CUpdateLineError&) {
    }
}

// Fields are written one after another with no separators: "LONGCODE" is cut to its 4 columns,
// each amount fills 10 columns with two decimals and then a sign column, count fills 5 columns and
// a sign, and a date of -1 is written as ten blanks.
TEST(FieldLayout, ExportFormatsSignsAndWidths) {
    tarvel_test::TestFolder folder("UTC");
    Sample s;
    s.code = "LONGCODE";
    s.amount[0] = 12.5f;
    s.amount[1] = -3.0f;
    s.count = -4;
    s.flag = false;
    s.date = -1;
    EXPECT_EQ(Format<Sample>(kExport, s),
              "LONG"
              "     12.50 "
              "      3.00-"
              "    4-"
              "N"
              "          ");
}
