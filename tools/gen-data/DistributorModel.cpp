/*
 * Derives every attribute of a generated distributor from the seed and a thing's number, and
 * buffers output files in large blocks. Each attribute method builds a fresh generator with
 * For(salt, id), so the same item, unit or customer gives the same values whichever table asks and
 * in whatever order. The salts keep one purpose's draws apart from another's. Only the customer
 * list and each customer's bought item units are computed once, in the constructor, and stored.
 * OutputFile collects text in memory and writes it a block at a time, keeping the first failure
 * until Finish reports it.
 */
#include "tools/gen-data/DistributorModel.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

namespace gendata {

namespace {

// Salts that keep the draws of one purpose apart from another's.
constexpr uint64_t kItemSalt = 0x1111;
constexpr uint64_t kUnitSalt = 0x2222;
constexpr uint64_t kCustomerSalt = 0x3333;
constexpr uint64_t kHistorySalt = 0x4444;
constexpr uint64_t kSaleSalt = 0x5555;

// Bytes an OutputFile collects before each write: 1 MiB.
constexpr size_t kBlock = 1 << 20;

// A number below n that stands for index i, so that the popular (low)
// indexes are spread over the whole range of numbers.
uint32_t Scatter(uint32_t i, uint32_t n) {
    // Multiplying by a stride that shares no factor with n permutes 0..n-1, so distinct indexes
    // keep distinct numbers. For example, n = 20,000 maps 1 to 7919, 2 to 15838 and 3 to 3757.
    // When the stride shares a factor with n, the index is used unchanged.
    constexpr uint64_t kStride = 7919;  // a prime
    return std::gcd(kStride, static_cast<uint64_t>(n)) == 1
               ? static_cast<uint32_t>((i * kStride) % n)
               : i;
}

std::string Digits(uint32_t n, int width) {
    // Pads with zeros on the left up to width, and keeps a longer number whole: Digits(7, 2) is
    // "07" and Digits(123, 2) is "123".
    std::string text = std::to_string(n);
    if (text.size() < static_cast<size_t>(width)) text.insert(0, width - text.size(), '0');
    return text;
}

// Rounds to whole cents, e.g. 2.456 becomes 245.6, then 246, then 2.46.
double Cents(double value) { return std::round(value * 100) / 100; }

}  // namespace

std::string Code36(uint32_t n, int width) {
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string code(static_cast<size_t>(width), '0');
    // Fills from the last character leftwards, one base-36 digit per place, so Code36(37, 3) is
    // "011". Digits beyond width are never written, so n is shown whole only while it is below
    // 36^width.
    for (int i = width - 1; i >= 0; --i, n /= 36) code[static_cast<size_t>(i)] = kDigits[n % 36];
    return code;
}

// ---- OutputFile ---------------------------------------------------------------

OutputFile::OutputFile(std::string path)
    : m_path(std::move(path)), m_file(std::fopen(m_path.c_str(), "wb")), m_ok(m_file != nullptr) {
    m_buffer.reserve(kBlock);
}

OutputFile::~OutputFile() {
    if (m_file) std::fclose(m_file);
}

void OutputFile::Add(const std::string& text) {
    m_buffer += text;
    // Text stays in memory until the buffer reaches kBlock. The whole buffer is then written at
    // once, so one write can exceed kBlock by the size of the last text added.
    if (m_buffer.size() < kBlock) return;
    // After a failed open or write nothing more is written, but the buffer is still cleared so
    // memory stays bounded. Finish reports the failure.
    if (m_ok && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
        m_ok = false;
    m_buffer.clear();
}

bool OutputFile::Finish(std::string& error) {
    if (m_ok && !m_buffer.empty() &&
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
        m_ok = false;
    if (m_file && std::fclose(m_file) != 0) m_ok = false;
    // Clearing the handle keeps the destructor from closing the file a second time.
    m_file = nullptr;
    if (!m_ok) error = "cannot write " + m_path;
    return m_ok;
}

// ---- reference lists ----------------------------------------------------------

const std::vector<ProductLineInfo>& ProductLines() {
    static const std::vector<ProductLineInfo> lines = {
        {"GR", "GROCERY", true},
        {"DY", "DAIRY", true},
        {"MT", "MEAT AND POULTRY", true},
        {"PR", "PRODUCE", true},
        {"PA", "PAPER AND DISPOSABLES", false},
        {"CH", "CLEANING AND CHEMICALS", true},
        {"FZ", "FROZEN FOODS", true},
        {"BV", "BEVERAGES", true},
        {"SF", "SEAFOOD", true},
        {"BK", "BAKERY", true},
        {"SP", "SPICES", true},
        {"CN", "CANNED GOODS", true},
        {"SN", "SNACKS", true},
        {"CF", "COFFEE AND TEA", true},
        {"EQ", "SMALL EQUIPMENT", false},
        {"JN", "JANITORIAL", false},
        {"DL", "DELI", true},
        {"EG", "EGGS", true},
        {"OL", "OILS AND SHORTENING", true},
        {"DS", "DESSERTS", true},
    };
    return lines;
}

const std::vector<const char*>& CustomerGroups() {
    static const std::vector<const char*> groups = {"EAST",  "WEST",    "NORTH", "SOUTH",
                                                    "METRO", "CENTRAL", "RURAL", "CAMPUS"};
    return groups;
}

// ---- the model ---------------------------------------------------------------

DistributorModel::DistributorModel(const DistributorSize& size, uint64_t seed)
    : m_size(size), m_seed(seed) {
    // Clamping keeps unitsPerItem within the three unit codes and unit shares. It also gives
    // chains, price codes and matrix rows at least one value for their draws to choose from.
    m_size.unitsPerItem = std::clamp<uint32_t>(m_size.unitsPerItem, 1, 3);
    m_size.chains = std::max<uint32_t>(m_size.chains, 1);
    m_size.priceCodes = std::max<uint32_t>(m_size.priceCodes, 1);
    m_size.matrixRows = std::max<uint32_t>(m_size.matrixRows, 1);
    MakeCustomers();
    MakeHistories();
}

std::string DistributorModel::ItemNumber(uint32_t item) const {
    // Item numbers start at 100000. With 20,000 items, index 1 becomes number 107919.
    return std::to_string(100000 + Scatter(item, m_size.items));
}

bool DistributorModel::ByWeight(uint32_t item) const { return For(kItemSalt, item).Chance(0.05); }

std::string DistributorModel::UnitCode(uint32_t item, uint32_t unit) const {
    // Items priced by weight sell by the pound first.
    static const char* const kUnits[2][3] = {{"CS", "EA", "BX"}, {"LB", "CS", "EA"}};
    // unit % 3 picks the column: CS, EA, BX for most items, and LB, CS, EA for items sold by
    // weight.
    return kUnits[ByWeight(item) ? 1 : 0][unit % 3];
}

UnitCosts DistributorModel::Costs(uint32_t item, uint32_t unit) const {
    Random itemDraw = For(kItemSalt, item);
    itemDraw.Next();  // the weight flag's draw
    // Items sold by weight cost 1.50 to 9 a pound, others 4 to 140 a case.
    const double caseCost = ByWeight(item) ? itemDraw.Between(1.5, 9) : itemDraw.Between(4, 140);
    Random draw = For(kUnitSalt, MakeItemUnit(item, unit));
    // Unit 0 carries the full case cost, unit 1 a twelfth and unit 2 a third. A 24.00 case gives
    // an each near 2.00 after the ±10% spread, and no unit goes below 0.25.
    static const double kShare[] = {1.0, 1.0 / 12, 1.0 / 3};
    const double sales =
        Cents(std::max(0.25, caseCost * kShare[unit % 3] * draw.Between(0.9, 1.1)));
    UnitCosts c;
    c.sales = sales;
    // Every other cost is a fraction or multiple of the unit's sales cost. They are drawn in this
    // fixed order from the unit's generator, so reordering these lines changes every generated
    // cost.
    c.costO = Cents(sales * draw.Between(0.93, 0.98));
    c.costA = Cents(sales * draw.Between(0.90, 0.96));
    c.costI = Cents(sales * draw.Between(0.92, 0.97));
    c.freight = Cents(sales * draw.Between(0.01, 0.05));
    c.alt = Cents(sales * draw.Between(0.88, 0.95));
    c.reference = Cents(sales * draw.Between(1.3, 1.5));
    c.weight = std::round(draw.Between(1, 50));
    return c;
}

uint32_t DistributorModel::ProductLine(uint32_t item) const {
    return static_cast<uint32_t>(For(kItemSalt ^ 1, item).Below(ProductLines().size()));
}

std::string DistributorModel::GroupCode(uint32_t item) const {
    // Ten item groups to a product line.
    return ProductLines()[ProductLine(item)].code +
           std::to_string(For(kItemSalt ^ 2, item).Below(10));
}

std::string DistributorModel::CategoryCodeAt(uint32_t category) const {
    return "CAT" + Digits(category, 2);
}

std::string DistributorModel::CategoryCode(uint32_t item) const {
    // Three categories to a product line.
    uint32_t category =
        ProductLine(item) * 3 + static_cast<uint32_t>(For(kItemSalt ^ 3, item).Below(3));
    return CategoryCodeAt(category % Categories());
}

std::string DistributorModel::MatrixCode(uint32_t item, uint32_t unit) const {
    return MatrixCodeAt(static_cast<uint32_t>(
        For(kUnitSalt ^ 1, MakeItemUnit(item, unit)).Skewed(m_size.matrixRows)));
}

std::string DistributorModel::MatrixCodeAt(uint32_t row) const { return "MX" + Digits(row, 6); }

std::string DistributorModel::ChainCode(uint32_t chain) const { return "K" + Code36(chain, 3); }

std::string DistributorModel::PriceCode(uint32_t code) const { return "P" + Code36(code, 3); }

void DistributorModel::MakeCustomers() {
    m_customers.resize(m_size.customers);
    for (uint32_t c = 0; c < m_size.customers; ++c) {
        Random draw = For(kCustomerSalt, c);
        CustomerInfo& info = m_customers[c];
        // Scatter keeps customer numbers distinct and spreads the large accounts (low c) over the
        // range. Numbers stay five digits while customers is at most 90,000.
        info.number = "C" + Digits(10000 + Scatter(c, m_size.customers), 5);
        // Every chain has a store; the large chains have many.
        info.chain = c < m_size.chains ? c : static_cast<uint32_t>(draw.Skewed(m_size.chains));
        // 70% of customers get one of the eight groups; the rest get "" (no group).
        info.group = draw.Chance(0.7) ? CustomerGroups()[draw.Below(CustomerGroups().size())] : "";
        info.priceCode = static_cast<uint32_t>(draw.Skewed(m_size.priceCodes));
    }
}

void DistributorModel::MakeHistories() {
    // Each customer's share of the history: large accounts (low numbers)
    // buy many more item units than small ones.
    std::vector<double> weight(m_size.customers);
    for (uint32_t c = 0; c < m_size.customers; ++c) {
        // rank falls from 1 for customer 0 towards 0 for the last, and rank^4 makes the weight
        // drop fast. Customer 0 weighs 3.2 to 3.5 and the last customer 0.2 to 0.5.
        double rank = 1.0 - static_cast<double>(c) / m_size.customers;
        weight[c] = 0.2 + 3 * std::pow(rank, 4) + For(kHistorySalt, c).Between(0, 0.3);
    }
    const double total = std::accumulate(weight.begin(), weight.end(), 0.0);
    // A customer takes at most half of all item units, so the rejection loop below still has
    // unseen units to find. Medium size allows 30,000.
    const uint64_t room = static_cast<uint64_t>(m_size.items) * m_size.unitsPerItem / 2;
    m_bought.assign(m_size.customers, {});
    uint64_t left = m_size.histories;
    for (uint32_t c = 0; c < m_size.customers && left > 0; ++c) {
        // Each customer's share is rounded, and the last customer takes whatever is left. If
        // rounding uses up the total earlier, the remaining customers keep empty lists.
        uint64_t count =
            c + 1 == m_size.customers
                ? left
                : static_cast<uint64_t>(std::llround(m_size.histories * weight[c] / total));
        count = std::min({count, left, room});
        left -= count;
        // Duplicate draws are skipped, so a customer's history names each item unit at most once.
        Random draw = For(kHistorySalt ^ 1, c);
        std::unordered_set<ItemUnitId> seen;
        std::vector<ItemUnitId>& bought = m_bought[c];
        bought.reserve(count);
        while (bought.size() < count) {
            ItemUnitId id = MakeItemUnit(DrawItem(draw), DrawUnit(draw));
            if (seen.insert(id).second) bought.push_back(id);
        }
    }
}

void DistributorModel::LastSale(uint32_t customer, ItemUnitId id, double& price,
                                double& cost) const {
    // Putting the customer in the upper 32 bits and the item unit in the lower gives each pair its
    // own generator. WriteHistories and WriteOrders therefore see the same last sale.
    Random draw = For(kSaleSalt, (static_cast<uint64_t>(customer) << 32) | id);
    const double sales = Costs(ItemOf(id), UnitOf(id)).sales;
    // Cost lies within 5% of the unit's sales cost, and the price is 15% to 45% above that cost.
    cost = Cents(sales * draw.Between(0.95, 1.05));
    price = Cents(cost * draw.Between(1.15, 1.45));
}

uint32_t DistributorModel::DrawCustomer(Random& random) const {
    return static_cast<uint32_t>(random.Skewed(m_size.customers));
}

uint32_t DistributorModel::DrawItem(Random& random) const {
    return static_cast<uint32_t>(random.Skewed(m_size.items));
}

uint32_t DistributorModel::DrawUnit(Random& random) const {
    // Cases sell most, then eaches, then boxes.
    double u = random.Unit();
    // Draws give 60% cases, 30% eaches and 10% boxes. With fewer units the choice is capped at the
    // last one, so unitsPerItem 1 always gives 0.
    uint32_t unit = u < 0.6 ? 0 : u < 0.9 ? 1 : 2;
    return std::min(unit, m_size.unitsPerItem - 1);
}

}  // namespace gendata
