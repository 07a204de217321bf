// Generated distributors of a given size, for measuring: every table's
// update file and a stream of order lines, deterministic from a seed.
//
// The data behave as a distributor's do: a few items and accounts make most
// of the business (skewed draws, Random.h), customers reorder what they
// bought before (their item history), and the contracts, quotes, deviated
// costs and allowances lie on item units the customer actually buys, so
// that an order line's sequence reaches several pricing methods.
#ifndef TARVEL_TOOLS_GENDATA_DISTRIBUTOR_H
#define TARVEL_TOOLS_GENDATA_DISTRIBUTOR_H

#include <cstdint>
#include <string>
#include <string_view>

namespace gendata {

struct DistributorSize {
    uint32_t items;         // each with unitsPerItem units
    uint32_t unitsPerItem;  // 1 to 3
    uint32_t customers;     // spread over the chains
    uint32_t chains;
    uint32_t priceCodes;
    uint32_t matrixRows;
    uint32_t contracts;  // price contracts
    uint32_t purchaseContracts;
    uint32_t specials;  // special item units, about 20 to a special
    uint32_t quotes;
    uint32_t deviatedCosts;
    uint32_t allowances;
    uint32_t markups;     // product line markups
    uint32_t histories;   // item history lines
    uint32_t orderLines;  // order lines in the order list
};

// 20,000 items with 3 units each, 2,000 customers in 200 chains, 100 price
// codes and 5,000 matrix rows, 20,000 price contracts, 5,000 specials,
// 10,000 quotes, 20,000 deviated costs and allowances, 30,000 markups,
// 500,000 item history lines and 100,000 order lines.
DistributorSize MediumSize();
// Ten times the medium data set (the same 100,000 order lines).
DistributorSize LargeSize();

// Writes every table's update file (tool::kSampleFiles, format version
// tool::kSampleVersion) and the order list (tool::kSampleOrders, prices not
// documented: -1) into folder. False, with error, when a file cannot be
// written.
bool WriteDistributor(const DistributorSize& size, uint64_t seed, const std::string& folder,
                      std::string& error);

// The pricing method behind a method code, to tell how the order lines of a
// data set price: "price contract", "purchase contract", "markup",
// "market", "special", "last margin", "quote", "custom", "matrix" (a price
// code), or "none" (no code).
const char* PricingMethodOf(std::string_view methodCode);

}  // namespace gendata

#endif
