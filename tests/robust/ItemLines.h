// Item update files for the fault tests: item i has a number and pairs of
// fields that must agree when read back, so that a record stored half shows.
#ifndef TARVEL_TESTS_ROBUST_ITEMLINES_H
#define TARVEL_TESTS_ROBUST_ITEMLINES_H

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tables/CItemDB.h"

namespace tarvel_test {

inline CItem TestItem(int i) {
    CItem item;
    char number[16];
    std::snprintf(number, sizeof number, "CR%06d", i);
    item.m_itemNumber = number;
    item.m_description = CString(("crash test item " + std::to_string(i)).c_str());
    item.m_numberA = i;
    item.m_amount[0] = static_cast<float>(i % 5000);
    item.m_amount[9] = static_cast<float>(3 * (i % 5000));
    item.m_note = CString(("note of item " + std::to_string(i)).c_str());
    return item;
}

// 0 when item i is stored whole; else the status of the read, or -1 for a
// record whose fields do not agree.
inline int CheckTestItem(CItemDB& table, int i) {
    CItem expected = TestItem(i), stored;
    int rc = table.GetItem(expected.m_itemNumber, stored);
    if (rc != 0) return rc;
    bool whole = stored.m_numberA == i && stored.m_amount[0] == expected.m_amount[0] &&
                 stored.m_amount[9] == expected.m_amount[9] &&
                 stored.m_description.TrimRight() == expected.m_description &&
                 stored.m_note == expected.m_note;
    return whole ? 0 : -1;
}

// The update file of items first to first + count - 1 (version 1026), and
// the offset after each line.
struct ItemFile {
    std::string text;
    std::vector<uint32_t> lineEnd;

    explicit ItemFile(int count, int first = 0) {
        for (int i = 0; i < count; ++i) {
            CItem item = TestItem(first + i);
            text += CItemDB::FormatUpdateLine(item, 1026);
            lineEnd.push_back(static_cast<uint32_t>(text.size()));
        }
    }
    // The number of whole lines before offset; -1 when offset is neither 0
    // nor a line end.
    int LinesBefore(uint32_t offset) const {
        if (offset == 0) return 0;
        auto end = std::lower_bound(lineEnd.begin(), lineEnd.end(), offset);
        if (end == lineEnd.end() || *end != offset) return -1;
        return static_cast<int>(end - lineEnd.begin()) + 1;
    }
};

// ITEM.DB of the data folder holds exactly items 0 to count - 1: their
// number, every 97th of them and the last whole, and not the next.
inline void ExpectFirstItems(int count) {
    CItemDB items;
    ASSERT_EQ(items.Open(), 0);
    EXPECT_EQ(items.GetRecordCount(), static_cast<uint32_t>(count));
    for (int i = 0; i < count; i += 97) ASSERT_EQ(CheckTestItem(items, i), 0) << "item " << i;
    if (count > 0) {
        EXPECT_EQ(CheckTestItem(items, count - 1), 0) << "item " << count - 1;
    }
    EXPECT_EQ(CheckTestItem(items, count), recman::kKeyNotFound) << "item " << count;
}

// Waits (up to 30 seconds) until ITEM.DB of the data folder holds a record:
// a load running in another process has committed its first batch.
inline void WaitForFirstItems() {
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < deadline;) {
        CItemDB items;
        if (items.Open() == 0 && items.GetRecordCount() > 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace tarvel_test

#endif
