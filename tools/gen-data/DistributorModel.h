// What every table of a generated distributor draws from: the attributes of
// items, units, chains and customers (each a pure function of the seed and
// its number, so that any table can recompute them), and the item units
// each customer buys.
#ifndef TARVEL_TOOLS_GENDATA_DISTRIBUTORMODEL_H
#define TARVEL_TOOLS_GENDATA_DISTRIBUTORMODEL_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/gen-data/Distributor.h"
#include "tools/gen-data/Random.h"

namespace gendata {

// One file being written, in large blocks.
class OutputFile {
  public:
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    void Add(const std::string& text);
    // Writes the rest and closes; false, with error, when anything failed.
    bool Finish(std::string& error);

  private:
    std::string m_path;
    std::FILE* m_file;
    std::string m_buffer;
    bool m_ok;
};

// The costs of one item unit (an item priced by weight: per pound).
struct UnitCosts {
    double sales, costO, costA, costI, freight, alt, reference, weight;
};

struct CustomerInfo {
    std::string number;
    uint32_t chain;
    std::string group;  // customer group within the chain; "" for none
    uint32_t priceCode;
};

// An item unit: item * 4 + unit.
using ItemUnitId = uint32_t;
inline ItemUnitId MakeItemUnit(uint32_t item, uint32_t unit) { return item * 4 + unit; }
inline uint32_t ItemOf(ItemUnitId id) { return id / 4; }
inline uint32_t UnitOf(ItemUnitId id) { return id % 4; }

class DistributorModel {
  public:
    DistributorModel(const DistributorSize& size, uint64_t seed);

    const DistributorSize& Size() const { return m_size; }
    // A generator for one purpose (salt) and one thing (id).
    Random For(uint64_t salt, uint64_t id) const { return Random(m_seed ^ salt, id); }

    // ---- items
    std::string ItemNumber(uint32_t item) const;
    bool ByWeight(uint32_t item) const;
    std::string UnitCode(uint32_t item, uint32_t unit) const;
    UnitCosts Costs(uint32_t item, uint32_t unit) const;
    uint32_t ProductLine(uint32_t item) const;  // index into ProductLines()
    std::string GroupCode(uint32_t item) const;
    std::string CategoryCode(uint32_t item) const;
    std::string MatrixCode(uint32_t item, uint32_t unit) const;
    uint32_t Categories() const { return 60; }
    std::string CategoryCodeAt(uint32_t category) const;

    // ---- parties
    std::string ChainCode(uint32_t chain) const;
    std::string PriceCode(uint32_t code) const;
    std::string MatrixCodeAt(uint32_t row) const;
    const std::vector<CustomerInfo>& Customers() const { return m_customers; }
    // The item units customer c has bought (its item history), each once.
    const std::vector<ItemUnitId>& Bought(uint32_t customer) const { return m_bought[customer]; }
    // The price and cost of the customer's last purchase of an item unit.
    void LastSale(uint32_t customer, ItemUnitId id, double& price, double& cost) const;

    // ---- draws as business goes: large accounts and best sellers first
    uint32_t DrawCustomer(Random& random) const;
    uint32_t DrawItem(Random& random) const;
    uint32_t DrawUnit(Random& random) const;  // below unitsPerItem, the first most often

  private:
    void MakeCustomers();
    void MakeHistories();

    DistributorSize m_size;
    uint64_t m_seed;
    std::vector<CustomerInfo> m_customers;
    std::vector<std::vector<ItemUnitId>> m_bought;
};

// Product lines: code, description, whether last-margin pricing is allowed.
struct ProductLineInfo {
    const char* code;
    const char* description;
    bool lastMargin;
};
const std::vector<ProductLineInfo>& ProductLines();
// Customer groups within a chain.
const std::vector<const char*>& CustomerGroups();

// n in `width` upper-case letters and digits (base 36, leading zeros).
std::string Code36(uint32_t n, int width);

}  // namespace gendata

#endif
