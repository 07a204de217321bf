// Test helpers for tables fed by update files: fixed-column update lines,
// dates relative to today, and an update run through the same driver as
// `tarvel load`.
#ifndef TARVEL_TESTS_TABLES_COLUMNLINE_H
#define TARVEL_TESTS_TABLES_COLUMNLINE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "store/CBtrieveDB.h"
#include "store/DateText.h"

namespace tarvel_test {

// One update line of a fixed length (its newline included): blanks, with
// fields put at their columns, and the newline last.
class ColumnLine {
  public:
    explicit ColumnLine(size_t length) : m_text(length - 1, ' ') {}

    ColumnLine& Put(size_t column, std::string_view text) {
        m_text.replace(column, text.size(), text);
        return *this;
    }
    // An amount: ten columns of "%10.2f" of its magnitude, then its sign.
    ColumnLine& Amount(size_t column, double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%10.2f%c", std::fabs(value), value < 0 ? '-' : ' ');
        return Put(column, text);
    }
    operator std::string() const { return m_text + "\n"; }

  private:
    std::string m_text;
};

// The date text ("%m/%d/%Y") of today plus days.
inline std::string DateFromToday(int days) {
    return store::FormatDate(static_cast<int64_t>(std::time(nullptr)) + days * 86400LL);
}

// Writes text as an update file in the current folder, applies it to table
// (OpenUpdateFile, RunUpdate) and returns the messages the run added.
inline std::vector<std::string> ApplyUpdate(CBtrieveDB& table, const std::string& text,
                                            int version = 1026, bool rebuild = false) {
    const char* path = "update.txt";
    std::ofstream(path, std::ios::binary) << text;
    size_t before = static_cast<size_t>(table.GetMessages().GetCount());
    EXPECT_TRUE(table.OpenUpdateFile(path, 0, version, rebuild));
    table.RunUpdate();
    std::vector<std::string> added;
    size_t i = 0;
    for (const CString& message : table.GetMessages())
        if (i++ >= before) added.push_back(message.str());
    return added;
}

// Exports every record of table (open) and returns the text written.
inline std::string ExportAll(CBtrieveDB& table) {
    const char* path = "export.txt";
    {
        CFile out;
        EXPECT_TRUE(out.Open(path, CFile::modeWrite | CFile::modeCreate));
        for (int rc = table.ExportFirst(&out); rc != recman::kEndOfFile;
             rc = table.ExportNext(&out)) {
            EXPECT_EQ(rc, 0);
            if (rc != 0) break;
        }
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tarvel_test

#endif
