// Test helpers: CONTROL.DB update lines and their application with the same
// driver as `tarvel load`.
#ifndef TARVEL_TESTS_SUPPORT_CONTROLLINES_H
#define TARVEL_TESTS_SUPPORT_CONTROLLINES_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tables/CControlDB.h"
#include "tests/support/TestFolder.h"
#include "tests/support/UpdateFiles.h"

namespace tarvel_test {

// A change line: the key blank-padded to 30 columns, the type letter, the value.
inline std::string ControlLine(std::string_view key, char type, std::string_view value) {
    std::string line(key);
    line.resize(30, ' ');
    return line + type + std::string(value) + "\n";
}

// A delete line: the key blank-padded to 30 columns and the newline.
inline std::string ControlDelete(std::string_view key) {
    std::string line(key);
    line.resize(30, ' ');
    return line + "\n";
}

inline std::string FlagLine(std::string_view key, bool on) {
    return ControlLine(key, 'B', on ? "Y" : "N");
}

// Five digits, then the sign column.
inline std::string IntegerLine(std::string_view key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d%c", std::abs(value), value < 0 ? '-' : ' ');
    return ControlLine(key, 'I', text);
}

// Ten columns of number, then the sign column.
inline std::string NumberLine(std::string_view key, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%010.2f%c", std::fabs(value), value < 0 ? '-' : ' ');
    return ControlLine(key, 'F', text);
}

inline std::string TextLine(std::string_view key, std::string_view value) {
    return ControlLine(key, 'T', value);
}

// Applies update text to CONTROL.DB in the current folder (created when
// missing; with rebuild replaced by an empty one first) from offset; returns
// the messages of the run.
inline std::vector<std::string> ApplyControlLines(const TestFolder& folder, const std::string& text,
                                                  uint32_t offset = 0, bool rebuild = false) {
    return ApplyUpdateText<CControlDB>(folder, text, 1026, offset, rebuild);
}

}  // namespace tarvel_test

#endif
