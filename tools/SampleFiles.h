// The sample data set in data/sample: one update file per table, in the
// order in which a data folder is loaded from them (items before the
// history that is completed from them, the history before the quotes that
// a history merge could retire), and the list of sample order lines.
// tools/gen-data writes these files; `tarvel init --sample` loads them.
#ifndef TARVEL_TOOLS_SAMPLEFILES_H
#define TARVEL_TOOLS_SAMPLEFILES_H

namespace tool {

struct SampleFile {
    const char* table;  // the table's file name
    const char* file;   // the update file in the sample folder
};

// The format version of every sample update file.
inline constexpr int kSampleVersion = 1026;

// clang-format off
inline constexpr SampleFile kSampleFiles[] = {
    {"CONTROL.DB", "CONTROL.txt"},   {"ROUND.DB", "ROUND.txt"},
    {"ITEM.DB", "ITEM.txt"},         {"ITEMUNIT.DB", "ITEMUNIT.txt"},
    {"VELOCITY.DB", "VELOCITY.txt"}, {"WHSCODE.DB", "WHSCODE.txt"},
    {"CATEGORY.DB", "CATEGORY.txt"}, {"CHAIN.DB", "CHAIN.txt"},
    {"CUST.DB", "CUST.txt"},         {"PRICESEQ.DB", "PRICESEQ.txt"},
    {"PRICECD.DB", "PRICECD.txt"},   {"PRICING.DB", "PRICING.txt"},
    {"WHSMRKUP.DB", "WHSMRKUP.txt"}, {"PCONT.DB", "PCONT.txt"},
    {"PRCHCONT.DB", "PRCHCONT.txt"}, {"SPCLHDR.DB", "SPCLHDR.txt"},
    {"SPCLCST.DB", "SPCLCST.txt"},   {"SPECIAL.DB", "SPECIAL.txt"},
    {"MNPRICE.DB", "MNPRICE.txt"},   {"DEVCOST.DB", "DEVCOST.txt"},
    {"ALLOW.DB", "ALLOW.txt"},
};
// clang-format on

// The sample order lines with their documented prices (OrderList.h).
inline constexpr const char* kSampleOrders = "ORDERS.txt";

}  // namespace tool

#endif
