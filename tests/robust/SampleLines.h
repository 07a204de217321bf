// The sample order lines (data/sample/ORDERS.txt) and request blocks filled
// from them as a host fills them: texts blank-padded to their widths.
#ifndef TARVEL_TESTS_ROBUST_SAMPLELINES_H
#define TARVEL_TESTS_ROBUST_SAMPLELINES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tarvel/tarvel.h"
#include "tests/support/TestFolder.h"
#include "tools/OrderList.h"

namespace tarvel_test {

inline std::vector<tool::OrderLine> SampleOrderLines() {
    std::vector<tool::OrderLine> orders;
    std::string error;
    std::string text = TestFolder::Read(std::string(TARVEL_SOURCE_DIR) + "/data/sample/ORDERS.txt");
    EXPECT_TRUE(tool::ParseOrderList(text, orders, error)) << error;
    return orders;
}

// text blank-padded to the field's width, terminated.
template <size_t N>
void PutText(char (&field)[N], const std::string& text) {
    std::memset(field, ' ', N - 1);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
    field[N - 1] = '\0';
}

// The customer, item and unit of a block that has them.
template <class Block>
void PutLineKeys(Block& block, const tool::OrderLine& line) {
    PutText(block.customerNumber, line.customer);
    PutText(block.itemNumber, line.item);
    PutText(block.unit, line.unit);
}

// A DefaultPrice request for line, asking for the sequence and the final
// choice (both prices -1).
inline DefaultPriceData DefaultPriceBlock(const tool::OrderLine& line) {
    DefaultPriceData d{};
    PutLineKeys(d, line);
    PutText(d.lastPriceCode, line.lastPriceCode);
    d.lastPrice = static_cast<float>(line.lastPrice);
    d.lastCost = static_cast<float>(line.lastCost);
    d.lastMarginRequest = line.lastMargin ? 1 : 0;
    d.sequencePrice = -1;
    d.finalPrice = -1;
    return d;
}

}  // namespace tarvel_test

#endif
