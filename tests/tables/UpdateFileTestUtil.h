// Helpers for the item-side table tests, beside ColumnLine.h: signed numbers
// as update lines write them, lines with a variable tail, and the stored
// bytes of a record.
#ifndef TARVEL_TESTS_TABLES_UPDATEFILETESTUTIL_H
#define TARVEL_TESTS_TABLES_UPDATEFILETESTUTIL_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "store/CBtrieveDB.h"
#include "tests/tables/ColumnLine.h"

namespace tarvel_test {

// A number as an update line holds it: its magnitude right-aligned in width
// columns with decimals places, then its sign column ('-' or sign).
inline std::string Signed(double value, int width, int decimals = 2, char sign = ' ') {
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f%c", width, decimals, std::fabs(value),
                  value < 0 ? '-' : sign);
    return text;
}

// The line with tail written between its fixed part and its newline.
inline std::string WithTail(const ColumnLine& line, const std::string& tail) {
    std::string text = line;
    text.insert(text.size() - 1, tail);
    return text;
}

// The stored bytes of the record whose key keyNumber is key.
inline std::string RawRecord(CBtrieveDB& table, const std::string& key, int keyNumber) {
    std::string buffer(8192, '\0');
    std::string keyBuffer = key;
    keyBuffer.resize(256, '\0');
    uint16_t length = static_cast<uint16_t>(buffer.size());
    int rc = table.GetEqual(buffer.data(), &length, keyBuffer.data(), keyNumber);
    EXPECT_EQ(rc, 0) << "reading " << key;
    buffer.resize(rc == 0 ? length : 0);
    return buffer;
}

// Replaces the stored record of key (key number keyNumber) by image.
inline void RewriteRaw(CBtrieveDB& table, std::string image, const std::string& key,
                       int keyNumber) {
    RawRecord(table, key, keyNumber);
    std::string keyBuffer = key;
    keyBuffer.resize(256, '\0');
    uint16_t length = static_cast<uint16_t>(image.size());
    ASSERT_EQ(table.Update(image.data(), &length, keyBuffer.data(), keyNumber), 0);
}

// The value of type V stored at offset of a record image (little-endian).
template <class V>
V At(const std::string& image, size_t offset) {
    V v{};
    if (offset + sizeof v <= image.size()) std::memcpy(&v, image.data() + offset, sizeof v);
    return v;
}

}  // namespace tarvel_test

#endif
