// File definitions and key encoding: the stored key's byte order must be
// the key's order for every key type, direction and segment combination.
#include "platform/recman/FileLayout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/recman/RecmanTestSupport.h"

namespace {

using namespace tarvel_test;
using namespace std::string_literals;

FileLayout Parse(const std::string& definition, Status* status = nullptr) {
    FileLayout layout;
    const Status st = ParseFileDefinition(reinterpret_cast<const uint8_t*>(definition.data()),
                                          definition.size(), &layout);
    if (status != nullptr) *status = st;
    return layout;
}

std::string Le(int64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xff));
    return s;
}

std::string Date(int day, int month, int year) {
    return std::string{static_cast<char>(day), static_cast<char>(month)} + Le(year, 2);
}

struct OrderCase {
    const char* name;
    std::vector<Seg> key;
    std::vector<std::string> ascending;  // caller-form values, strictly increasing
};

class KeyOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(KeyOrder, EncodedBytesSortInKeyOrder) {
    const OrderCase& c = GetParam();
    uint16_t length = 0;
    for (const Seg& s : c.key) length = std::max<uint16_t>(length, s.position + s.length - 1);
    Status st;
    const FileLayout layout = Parse(Definition(length, 0, {c.key}), &st);
    ASSERT_EQ(st, kSuccess);
    const Key& key = layout.keys.at(0);
    for (size_t i = 0; i + 1 < c.ascending.size(); ++i) {
        const Bytes a = EncodeKey(key, reinterpret_cast<const uint8_t*>(c.ascending[i].data()));
        const Bytes b = EncodeKey(key, reinterpret_cast<const uint8_t*>(c.ascending[i + 1].data()));
        ASSERT_EQ(a.size(), key.length);
        EXPECT_LT(std::memcmp(a.data(), b.data(), a.size()), 0) << c.name << " value " << i;
    }
}

constexpr uint16_t kDesc = kKeyDescending;

INSTANTIATE_TEST_SUITE_P(
    Types, KeyOrder,
    ::testing::Values(
        OrderCase{"string_unsigned_bytes",
                  {{1, 2}},
                  {"\x00\x01"s, "AB"s, "AC"s, "B "s, "\x7f\xff"s, "\x80\x00"s, "\xff\x00"s}},
        OrderCase{
            "int8", {{1, 1, 0, kKeyTypeInteger}}, {Le(-128, 1), Le(-1, 1), Le(0, 1), Le(127, 1)}},
        OrderCase{"int16",
                  {{1, 2, 0, kKeyTypeInteger}},
                  {Le(-32768, 2), Le(-256, 2), Le(-1, 2), Le(0, 2), Le(1, 2), Le(255, 2),
                   Le(256, 2), Le(32767, 2)}},
        OrderCase{
            "int32",
            {{1, 4, 0, kKeyTypeInteger}},
            {Le(INT32_MIN, 4), Le(-65536, 4), Le(-1, 4), Le(0, 4), Le(65536, 4), Le(INT32_MAX, 4)}},
        OrderCase{"int64",
                  {{1, 8, 0, kKeyTypeInteger}},
                  {Le(INT64_MIN, 8), Le(-(int64_t{1} << 40), 8), Le(-1, 8), Le(0, 8),
                   Le(int64_t{1} << 40, 8), Le(INT64_MAX, 8)}},
        OrderCase{"unsigned16",
                  {{1, 2, 0, kKeyTypeUnsignedBinary}},
                  {Le(0, 2), Le(1, 2), Le(255, 2), Le(256, 2), Le(65535, 2)}},
        OrderCase{"date",
                  {{1, 4, 0, kKeyTypeDate}},
                  {Date(0, 0, 0), Date(31, 12, 1999), Date(1, 1, 2000), Date(2, 1, 2000),
                   Date(1, 2, 2000), Date(28, 2, 2255), Date(1, 1, 2256)}},
        OrderCase{
            "string_descending", {{1, 2, kDesc}}, {"ZZ"s, "ZA"s, "B\xff"s, "AB"s, "\x00\x01"s}},
        OrderCase{"int16_descending",
                  {{1, 2, kDesc, kKeyTypeInteger}},
                  {Le(300, 2), Le(1, 2), Le(0, 2), Le(-1, 2), Le(-300, 2)}},
        OrderCase{"date_descending",
                  {{1, 4, kDesc, kKeyTypeDate}},
                  {Date(1, 1, 2001), Date(31, 12, 2000), Date(1, 12, 2000)}},
        // Segments in key order; the second segment sits before the first
        // in the record, and runs the other way.
        OrderCase{"string_then_descending_int",
                  {{3, 2}, {1, 2, kDesc, kKeyTypeInteger}},
                  {"AA" + Le(5, 2), "AA" + Le(3, 2), "AA" + Le(-3, 2), "AB" + Le(9, 2)}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FileDefinition, SegmentsAndFlagsMakeKeys) {
    constexpr uint16_t kDupMod = kKeyDuplicates | kKeyModifiable;
    std::string definition = Definition(
        40, kFileVariableLength,
        {{{1, 12}}, {{16, 5, kDupMod}, {1, 12, kDupMod}}, {{21, 4, kDesc, kKeyTypeDate}}});
    definition[6] = 'x';  // reserved bytes are not kept
    definition[16 + 12] = 'y';
    definition += "trailing bytes are ignored";
    Status st;
    const FileLayout layout = Parse(definition, &st);
    ASSERT_EQ(st, kSuccess);
    EXPECT_EQ(layout.recordLength, 40);
    EXPECT_TRUE(layout.variableLength());
    ASSERT_EQ(layout.keys.size(), 3u);
    EXPECT_FALSE(layout.keys[0].duplicates);
    EXPECT_FALSE(layout.keys[0].modifiable);
    EXPECT_TRUE(layout.keys[1].duplicates);
    EXPECT_TRUE(layout.keys[1].modifiable);
    EXPECT_EQ(layout.keys[1].length, 17u);
    EXPECT_EQ(layout.keys[1].segments[0].offset, 15);
    EXPECT_TRUE(layout.keys[2].segments[0].descending);
    EXPECT_EQ(layout.segmentCount(), 4u);
    ASSERT_EQ(layout.definition.size(), 16u + 4 * 16);
    EXPECT_EQ(layout.definition[6], '\0');
    EXPECT_EQ(layout.definition[16 + 12], '\0');

    const std::string record =
        std::string("ITEM00000001") + "GRP" + "CAT01" + Date(2, 3, 2024) + std::string(16, ' ');
    const auto* r = reinterpret_cast<const uint8_t*>(record.data());
    EXPECT_EQ(ExtractKey(layout.keys[1], r), "CAT01ITEM00000001");
    EXPECT_EQ(EncodeRecordKey(layout.keys[1], r), "CAT01ITEM00000001");
    // A date key is stored year first; descending complements it.
    const Bytes date = EncodeRecordKey(layout.keys[2], r);
    EXPECT_EQ(date, (Bytes{static_cast<char>(~0x07), static_cast<char>(~0xE8),
                           static_cast<char>(~3), static_cast<char>(~2)}));
}

TEST(FileDefinition, UnusableDefinitionsAreRefused) {
    struct Case {
        const char* name;
        std::string definition;
    };
    std::string truncated = Definition(20, 0, {{{1, 4}, {5, 4}}});
    truncated.resize(truncated.size() - 1);
    std::string noPosition = Definition(20, 0, {{{1, 4}}});
    Put16(noPosition, 16, 0);
    std::string missingKeys = Definition(20, 0, {{{1, 4}}});
    Put16(missingKeys, 4, 3);
    // clang-format off
    const Case cases[] = {
        {"short file definition", std::string(15, '\0')},
        {"record length 0", Definition(0, 0, {{{1, 4}}})},
        {"no keys", Definition(20, 0, {})},
        {"key definitions missing", missingKeys},
        {"last segment cut", truncated},
        {"position 0", noPosition},
        {"segment past the record", Definition(20, 0, {{{18, 4}}})},
        {"segment of length 0", Definition(20, 0, {{{1, 0}}})},
        {"key longer than 255", Definition(400, 0, {{{1, 200}, {201, 56}}})},
        {"integer of 3 bytes", Definition(20, 0, {{{1, 3, 0, kKeyTypeInteger}}})},
        {"date of 8 bytes", Definition(20, 0, {{{1, 8, 0, kKeyTypeDate}}})},
        {"unknown type", Definition(20, 0, {{{1, 4, 0, 2}}})},
    };
    // clang-format on
    for (const Case& c : cases) {
        Status st;
        Parse(c.definition, &st);
        EXPECT_EQ(st, kCreateError) << c.name;
    }
    Status st;
    Parse(Definition(400, 0, {{{1, 200}, {201, 55}}}), &st);
    EXPECT_EQ(st, kSuccess) << "a key of exactly 255 bytes";
}

}  // namespace
