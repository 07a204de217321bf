// The update files of a generated distributor, one writer per table. Every
// line is written through its table's own line layout (FormatUpdateLine).
#include "tools/gen-data/DistributorTables.h"

#include <set>
#include <string>
#include <tuple>
#include <unordered_set>

#include "store/DateText.h"
#include "tools/OrderList.h"
#include "tools/SampleFiles.h"

namespace gendata {

namespace {

// Base salt for the table writers. Each writer XORs a small number into it, so its draws stay
// apart from the other writers' draws.
constexpr uint64_t kTableSalt = 0x7000;

// Every record goes out through its table's own FormatUpdateLine at the sample format version.
// Table must be named, because only Record is deduced.
template <class Table, class Record>
void Emit(OutputFile& out, Record& record) {
    out.Add(Table::FormatUpdateLine(record, tool::kSampleVersion));
}

// Amounts are computed in double and narrowed to float only when stored in a record.
float Amount(double value) { return static_cast<float>(value); }

// A customer drawn as business goes who has bought something, and one of
// the item units it bought.
struct Purchase {
    uint32_t customer;
    ItemUnitId itemUnit;
};
// With evenly, any customer alike.
Purchase DrawPurchase(const DistributorModel& m, Random& draw, bool evenly = false) {
    // Customers with an empty history are drawn again, so every purchase names an item unit its
    // customer really bought.
    for (;;) {
        uint32_t c =
            evenly ? static_cast<uint32_t>(draw.Below(m.Customers().size())) : m.DrawCustomer(draw);
        const std::vector<ItemUnitId>& bought = m.Bought(c);
        if (!bought.empty()) return {c, bought[draw.Below(bought.size())]};
    }
}

// Every date is noon local time of the given day.
int64_t Date(int year, int month, int day) {
    return store::LocalSeconds(year, month, day, 12, 0, 0);
}

}  // namespace

void WriteItems(const DistributorModel& m, OutputFile& items, OutputFile& units) {
    // Six of the ten entries are blank, so about 60% of units get a blank rounding code, 20% get
    // A, and 10% each get B and Q.
    static const char kRounding[] = {' ', ' ', ' ', ' ', ' ', ' ', 'A', 'A', 'B', 'Q'};
    for (uint32_t i = 0; i < m.Size().items; ++i) {
        CItem item;
        item.m_itemNumber = m.ItemNumber(i);
        item.m_description = "ITEM " + m.ItemNumber(i);
        item.m_productLine = ProductLines()[m.ProductLine(i)].code;
        item.m_groupCode = m.GroupCode(i);
        item.m_categoryCode = m.CategoryCode(i);
        item.m_priceByWeight = m.ByWeight(i);
        item.m_date = -1;
        // Only the first unitsPerItem pair codes are set. Each unit record below copies its code
        // from here, so an item and its units agree.
        for (uint32_t u = 0; u < m.Size().unitsPerItem; ++u) item.m_pairCode[u] = m.UnitCode(i, u);
        Emit<CItemDB>(items, item);

        for (uint32_t u = 0; u < m.Size().unitsPerItem; ++u) {
            // Each unit has its own generator keyed by its item unit id, so its rounding code and
            // market prices do not depend on which units were written before.
            Random draw = m.For(kTableSalt, MakeItemUnit(i, u));
            UnitCosts c = m.Costs(i, u);
            CItemUnit unit;
            unit.m_itemNumber = item.m_itemNumber;
            unit.m_unit = item.m_pairCode[u];
            unit.m_unitDescription = item.m_description;
            unit.m_salesCost = Amount(c.sales);
            unit.m_costO = Amount(c.costO);
            unit.m_costA = Amount(c.costA);
            unit.m_costI = Amount(c.costI);
            unit.m_freight = Amount(c.freight);
            unit.m_altCost = unit.m_altCost2 = Amount(c.alt);
            unit.m_referencePrice = Amount(c.reference);
            unit.m_weight = Amount(c.weight);
            unit.m_matrixCode = m.MatrixCode(i, u);
            unit.m_roundingCode = kRounding[draw.Below(sizeof kRounding)];
            unit.m_keepHistory = true;
            // A third of the units have market prices at the first levels.
            if (draw.Chance(0.35)) {
                // The three levels step down from the sales cost: sales of 10.00 give 14.50, 13.50
                // and 12.80.
                unit.m_levelPrice[0] = Amount(c.sales * 1.45);
                unit.m_levelPrice[1] = Amount(c.sales * 1.35);
                unit.m_levelPrice[2] = Amount(c.sales * 1.28);
            }
            Emit<CItemUnitDB>(units, unit);
        }
    }
}

void WriteHistories(const DistributorModel& m, OutputFile& out) {
    static const char* const kMethods[] = {"ST", "ST", "M1", "LM", "FP", "PC1", "FM"};
    for (uint32_t c = 0; c < m.Customers().size(); ++c) {
        // There is one history record for each item unit the customer bought, in the model's
        // order, so this table matches Bought() exactly.
        for (ItemUnitId id : m.Bought(c)) {
            Random draw = m.For(kTableSalt ^ 1, (static_cast<uint64_t>(c) << 32) | id);
            double price = 0, cost = 0;
            // This is the same LastSale the order list uses, so a reordered line's last price and
            // cost equal its history record's.
            m.LastSale(c, id, price, cost);
            CVelocity v;
            v.m_customerNumber = m.Customers()[c].number;
            v.m_itemNumber = m.ItemNumber(ItemOf(id));
            v.m_unit = m.UnitCode(ItemOf(id), UnitOf(id));
            v.m_histAmount[0] = Amount(price);
            v.m_histAmount[1] = Amount(cost);
            // "ST" is listed twice, so it is twice as likely as each other method.
            v.m_histMethod = kMethods[draw.Below(std::size(kMethods))];
            v.m_histCount[0] = static_cast<int32_t>(1 + draw.Below(60));
            v.m_histCount[1] = static_cast<int32_t>(draw.Below(12));
            v.m_historyFlag = true;
            // Days stop at 28 so that every month gives a valid date.
            v.m_date1 = Date(2025, 1 + static_cast<int>(draw.Below(12)),
                             1 + static_cast<int>(draw.Below(28)));
            Emit<CVelocityDB>(out, v);
        }
    }
}

void WriteProductLines(const DistributorModel& m, OutputFile& lines, OutputFile& categories) {
    for (const ProductLineInfo& info : ProductLines()) {
        CWhscode line;
        line.m_productLine = info.code;
        line.m_description = info.description;
        line.m_lastMargin = info.lastMargin;
        Emit<CWhscodeDB>(lines, line);
    }
    for (uint32_t k = 0; k < m.Categories(); ++k) {
        CCategory category;
        category.m_categoryCode = m.CategoryCodeAt(k);
        category.m_description = "CATEGORY " + std::to_string(k);
        // Every tenth category (CAT09, CAT19, ...) turns last margin off.
        category.m_lastMargin = k % 10 != 9;
        Emit<CCategoryDB>(categories, category);
    }
}

void WriteParties(const DistributorModel& m, OutputFile& chains, OutputFile& customers,
                  OutputFile& sequences) {
    // Writes one price sequence for either a chain (customer "") or a customer (chain ""), drawing
    // from the caller's generator.
    auto sequence = [&](const std::string& chain, const std::string& customer, Random& draw) {
        CPriceSeq q;
        q.m_chainCode = chain;
        q.m_customerNumber = customer;
        // Every step starts at -1, and only the chosen methods get positions, counted from 1.
        // m_steps holds how many there are.
        q.m_costPlus = q.m_lastMargin = q.m_marketCost = q.m_matrix = q.m_priceContract =
            q.m_purchaseContract = q.m_specialPrice = q.m_custom = -1;
        // Only chain sequences can be bid pricing, 15% of them: the custom program first, then the
        // matrix. All other sequences run price contract, purchase contract, special, last margin,
        // then matrix.
        if (!chain.empty() && draw.Chance(0.15)) {
            q.m_description = "BID PRICING";
            q.m_custom = 1;
            q.m_matrix = 2;
            q.m_steps = 2;
            q.m_customProgram = "DP_BIDPRI.P";
        } else {
            q.m_description = "ACCOUNT PRICING";
            q.m_priceContract = 1;
            q.m_purchaseContract = 2;
            q.m_specialPrice = 3;
            q.m_lastMargin = 4;
            q.m_matrix = 5;
            q.m_steps = 5;
        }
        Emit<CPriceSeqDB>(sequences, q);
    };
    for (uint32_t k = 0; k < m.Size().chains; ++k) {
        Random draw = m.For(kTableSalt ^ 2, k);
        CChain chain;
        chain.m_chainCode = m.ChainCode(k);
        chain.m_chainName = "CHAIN " + chain.m_chainCode;
        chain.m_chainCity = "MADISON";
        // 10% of chains mark up by 10 to 20 with method P on cost I. Separately, 10% of chains get
        // a sequence of their own.
        if (draw.Chance(0.1)) {
            chain.m_markupOn = true;
            chain.m_markupMethod = 'P';
            chain.m_markupValue = Amount(10 + draw.Below(11));
            chain.m_markupCost = 'I';
        }
        Emit<CChainDB>(chains, chain);
        if (draw.Chance(0.1)) sequence(chain.m_chainCode.str(), "", draw);
    }
    static const char kFlagSources[] = {'R', 'Y', 'N', ' '};
    for (uint32_t c = 0; c < m.Customers().size(); ++c) {
        const CustomerInfo& info = m.Customers()[c];
        Random draw = m.For(kTableSalt ^ 3, c);
        CCustomer customer;
        customer.m_customerNumber = info.number;
        customer.m_custName = "CUSTOMER " + info.number;
        customer.m_chainCode = m.ChainCode(info.chain);
        customer.m_customerGroup = info.group;
        customer.m_priceCode = m.PriceCode(info.priceCode);
        customer.m_flagSource = kFlagSources[draw.Below(4)];
        customer.m_city = "MADISON";
        customer.m_state = "WI";
        customer.m_address[0] = "100 MAIN ST";
        // 8% of customers mark up by 20 to 30 with method M on cost O. Separately, 3% get a
        // sequence of their own.
        if (draw.Chance(0.08)) {
            customer.m_markupOn = true;
            customer.m_markupMethod = 'M';
            customer.m_markupValue = Amount(20 + draw.Below(11));
            customer.m_markupCost = 'O';
        }
        Emit<CCustomerDB>(customers, customer);
        if (draw.Chance(0.03)) sequence("", info.number, draw);
    }
}

void WritePriceCodes(const DistributorModel& m, OutputFile& codes, OutputFile& matrix) {
    for (uint32_t k = 0; k < m.Size().priceCodes; ++k) {
        Random draw = m.For(kTableSalt ^ 4, k);
        CPriceCode code;
        code.m_priceCode = m.PriceCode(k);
        code.m_description = "PRICE CODE " + code.m_priceCode;
        // Consecutive price codes take consecutive matrix columns, wrapping back to 1 after
        // kColumns.
        code.m_matrixColumn = static_cast<int32_t>(1 + k % CPricing::kColumns);
        code.m_marketLevel = draw.Chance(0.4) ? 0 : static_cast<int32_t>(1 + draw.Below(3));
        Emit<CPriceCodeDB>(codes, code);
    }
    // S is listed twice, so about 40% of rows use cost letter S and 20% each use I, O and A.
    static const char kCostLetters[] = {'S', 'S', 'I', 'O', 'A'};
    for (uint32_t r = 0; r < m.Size().matrixRows; ++r) {
        Random draw = m.For(kTableSalt ^ 5, r);
        CPricing row;
        row.m_matrixCode = m.MatrixCodeAt(r);
        row.m_costLetter = kCostLetters[draw.Below(sizeof kCostLetters)];
        for (int k = 0; k < CPricing::kColumns; ++k) {
            double u = draw.Unit();
            // For each column: 70% M valued 12 to 40, 20% P valued 15 to 60, and 10% C valued 0.50
            // to 5, each rounded to cents.
            row.m_methodLetter[k] = u < 0.7 ? 'M' : u < 0.9 ? 'P' : 'C';
            double value = row.m_methodLetter[k] == 'M'   ? draw.Between(12, 40)
                           : row.m_methodLetter[k] == 'P' ? draw.Between(15, 60)
                                                          : draw.Between(0.5, 5);
            row.m_value[k] = Amount(std::round(value * 100) / 100);
        }
        Emit<CPricingDB>(matrix, row);
    }
}

void WriteMarkups(const DistributorModel& m, OutputFile& out) {
    // One generator serves the whole table, so rejected duplicates still advance the sequence and
    // every later row depends on them.
    Random draw = m.For(kTableSalt ^ 6, 0);
    std::set<std::string> seen;
    const auto& groups = CustomerGroups();
    for (uint32_t written = 0; written < m.Size().markups;) {
        // A few chains mark up an item group or a category; more often a
        // customer group within a chain, or one customer, has markups of
        // its own, on what it buys.
        CWhsMarkup row;
        uint32_t item = 0;
        const double party = draw.Unit();
        // party below 0.15 gives a chain alone; 0.15 to 0.4 gives a chain with one customer group;
        // above that, one customer drawn evenly from those with a history, on an item it bought.
        if (party < 0.4) {
            row.m_chainCode = m.ChainCode(static_cast<uint32_t>(draw.Below(m.Size().chains)));
            if (party >= 0.15) row.m_customerGroup = groups[draw.Below(groups.size())];
            item = m.DrawItem(draw);
        } else {
            Purchase p = DrawPurchase(m, draw, true);
            row.m_customerNumber = m.Customers()[p.customer].number;
            item = ItemOf(p.itemUnit);
        }
        const double level = draw.Unit();
        // Product-line rows occur only with a customer group or a customer. A chain-alone row that
        // draws level below 0.1 falls to the group-code branch, so roughly half of all rows mark
        // up an item group and about 40% a category.
        if (level < 0.1 && party >= 0.15)
            row.m_productLine = ProductLines()[m.ProductLine(item)].code;
        else if (level < 0.6)
            row.m_groupCode = m.GroupCode(item);
        else
            row.m_categoryCode = m.CategoryCode(item);
        // The key joins all six party and product fields with '|', so two rows count as the same
        // only when every field matches. A repeated row is dropped before any further draw and
        // does not count.
        std::string key = row.m_chainCode.str() + "|" + row.m_customerGroup.str() + "|" +
                          row.m_customerNumber.str() + "|" + row.m_productLine.str() + "|" +
                          row.m_groupCode.str() + "|" + row.m_categoryCode.str();
        if (!seen.insert(key).second) continue;
        double method = draw.Unit();
        // Methods are P 50%, M 35% and C 15%. C values run 0.50 to 4 and the others 8 to 30. The
        // cost letter is one of S, I, O and A.
        row.m_methodLetter = method < 0.5 ? 'P' : method < 0.85 ? 'M' : 'C';
        row.m_markupValue =
            Amount(row.m_methodLetter == 'C' ? draw.Between(0.5, 4) : draw.Between(8, 30));
        row.m_costLetter = "SIOA"[draw.Below(4)];
        row.m_unitFlagClear = 1;
        row.m_date = -1;
        Emit<CWhsMarkupDB>(out, row);
        ++written;
    }
}

void WriteContracts(const DistributorModel& m, OutputFile& contracts, OutputFile& purchases) {
    // One generator feeds both loops, so the purchase contracts depend on how many price contracts
    // were drawn first.
    Random draw = m.For(kTableSalt ^ 7, 0);
    for (uint32_t k = 0; k < m.Size().contracts; ++k) {
        Purchase p = DrawPurchase(m, draw);
        const CustomerInfo& customer = m.Customers()[p.customer];
        uint32_t item = ItemOf(p.itemUnit), unit = UnitOf(p.itemUnit);
        CPriceContract c;
        c.m_contractNumber = "PC" + std::to_string(10000000 + k);
        c.m_itemCode = m.ItemNumber(item);
        c.m_unit = m.UnitCode(item, unit);
        double party = draw.Unit();
        // Half the contracts name the customer; 20% name its chain and its group (which is "" when
        // it has none); 30% name the chain alone.
        if (party < 0.5) {
            c.m_customerNumber = customer.number;
        } else {
            c.m_chainCode = m.ChainCode(customer.chain);
            if (party < 0.7) c.m_groupCode = customer.group;
        }
        c.m_costType = 'I';
        c.m_costLetter = 'S';
        c.m_methodLetter = ' ';
        double how = draw.Unit();
        UnitCosts costs = m.Costs(item, unit);
        // 40% get a fixed price at 125% of the sales cost, so 8.00 becomes 10.00. 30% use method M
        // at 15 to 25. 20% are cost plus (C) at 10% of sales, with the contract's own costs at 97%
        // of the unit's. 10% get a price code.
        if (how < 0.4) {
            c.m_bFixedPrice = 1;
            c.m_fixedPrice = Amount(std::round(costs.sales * 125) / 100);
        } else if (how < 0.7) {
            c.m_methodLetter = 'M';
            c.m_value = Amount(15 + draw.Below(11));
        } else if (how < 0.9) {
            c.m_costType = 'C';
            c.m_costLetter = ' ';
            c.m_methodLetter = 'C';
            c.m_value = Amount(std::round(costs.sales * 10) / 100);
            c.m_cost = Amount(costs.sales * 0.97);
            c.m_costI = Amount(costs.costI * 0.97);
            c.m_costO = Amount(costs.costO * 0.97);
        } else {
            c.m_priceCode = m.PriceCode(static_cast<uint32_t>(draw.Below(m.Size().priceCodes)));
        }
        // Most contracts run without dates; some end on a date, a few start
        // later (an update file carries no contract that has ended: the
        // table drops those).
        double when = draw.Unit();
        // The two ranges of when do not overlap, so no contract has both dates: 10% have an end
        // date, 5% a later start date, and 85% neither.
        c.m_startDate = when > 0.95 ? Date(2031, 1, 1) : -1;
        c.m_endDate = when < 0.1 ? Date(2036, 6, 30) : -1;
        Emit<CPriceContractDB>(contracts, c);
    }
    for (uint32_t k = 0; k < m.Size().purchaseContracts; ++k) {
        Purchase p = DrawPurchase(m, draw);
        const CustomerInfo& customer = m.Customers()[p.customer];
        uint32_t item = ItemOf(p.itemUnit), unit = UnitOf(p.itemUnit);
        CPurchContract c;
        // Numbers are B followed by k in four base-36 places, so k = 37 gives B0011.
        c.m_contractNumber = "B" + Code36(k, 4);
        if (draw.Chance(0.6))
            c.m_customerNumber = customer.number;
        else
            c.m_chainCode = m.ChainCode(customer.chain);
        c.m_itemCode = m.ItemNumber(item);
        c.m_unit = m.UnitCode(item, unit);
        // 20% are used up (remaining 0); the rest have 5 to 100 left. The price is 110% of the
        // sales cost.
        c.m_remainingQuantity = draw.Chance(0.2) ? 0 : Amount(5 + draw.Below(96));
        c.m_contractPrice = Amount(std::round(m.Costs(item, unit).sales * 110) / 100);
        Emit<CPurchContractDB>(purchases, c);
    }
}

void WriteSpecials(const DistributorModel& m, OutputFile& headers, OutputFile& lists,
                   OutputFile& specials) {
    Random draw = m.For(kTableSalt ^ 8, 0);
    // Specials get about twenty item units each. There is never fewer than one special, which the
    // Below(count) draw further down needs.
    const uint32_t count = std::max<uint32_t>(1, m.Size().specials / 20);
    auto number = [](uint32_t k) { return "S" + std::to_string(10000 + k); };
    for (uint32_t k = 0; k < count; ++k) {
        CSpecialHdr h;
        h.m_specialNumber = number(k);
        h.m_description = "SPECIAL " + h.m_specialNumber;
        // 60% of specials apply to all customers and get no customer list; 10% carry an end date.
        h.m_bAllCustomers = draw.Chance(0.6);
        h.m_startTime = -1;
        h.m_endTime = draw.Chance(0.1) ? Date(2024, 12, 31) : -1;
        Emit<CSpecialHdrDB>(headers, h);
        if (h.m_bAllCustomers) continue;
        std::set<std::tuple<std::string, std::string, std::string>> listed;
        // Two to ten entries are drawn. A duplicate of an earlier entry is skipped, so a list can
        // end up shorter.
        for (int e = 0, entries = 2 + static_cast<int>(draw.Below(9)); e < entries; ++e) {
            const CustomerInfo& customer = m.Customers()[m.DrawCustomer(draw)];
            CSpecialCust entry;
            entry.m_specialNumber = h.m_specialNumber;
            // Half the entries name the customer. The rest name its chain, or, 20% of the time and
            // only when the customer has a group, the group alone.
            double party = draw.Unit();
            if (party < 0.5)
                entry.m_customerNumber = customer.number;
            else if (party < 0.8 || customer.group.empty())
                entry.m_chainCode = m.ChainCode(customer.chain);
            else
                entry.m_groupCode = customer.group;
            if (!listed
                     .emplace(entry.m_customerNumber.str(), entry.m_chainCode.str(),
                              entry.m_groupCode.str())
                     .second)
                continue;
            entry.m_bInclude = draw.Chance(0.85);
            Emit<CSpecialCustDB>(lists, entry);
        }
    }
    std::unordered_set<uint64_t> seen;
    for (uint32_t written = 0; written < m.Size().specials;) {
        // The special and the item unit are drawn independently, and a repeated pair is drawn
        // again, so a special lists each item unit once. The key puts the special above the 32-bit
        // id.
        uint32_t special = static_cast<uint32_t>(draw.Below(count));
        ItemUnitId id = MakeItemUnit(m.DrawItem(draw), m.DrawUnit(draw));
        if (!seen.insert(static_cast<uint64_t>(special) << 32 | id).second) continue;
        uint32_t item = ItemOf(id), unit = UnitOf(id);
        bool isPrice = draw.Chance(0.6);
        double sales = m.Costs(item, unit).sales;
        CSpecial s;
        s.m_specialNumber = number(special);
        s.m_itemNumber = m.ItemNumber(item);
        s.m_unit = m.UnitCode(item, unit);
        s.m_endTime = -1;
        s.m_bSpecialPrice = isPrice;
        s.m_bRestricted = draw.Chance(0.05);
        // 60% are prices at 118% of the sales cost and the rest amounts of 4% of it, so sales of
        // 10.00 give 11.80 or 0.40. 5% are restricted.
        s.m_specialAmount = Amount(std::round(isPrice ? sales * 118 : sales * 4) / 100);
        Emit<CSpecialDB>(specials, s);
        ++written;
    }
}

// Quotes, deviated costs and allowances: each on a distinct customer and
// item unit that the customer buys.
void WriteCustomerItems(const DistributorModel& m, OutputFile& quotes, OutputFile& deviated,
                        OutputFile& allowances) {
    // Draws purchases until count distinct customer and item unit pairs are written. Each accepted
    // pair goes to emit with the same generator, so emit's draws continue its sequence. Each table
    // passes its own salt, so the three tables draw independently.
    auto distinct = [&](uint64_t salt, uint32_t count, auto&& emit) {
        Random draw = m.For(kTableSalt ^ salt, 0);
        std::unordered_set<uint64_t> seen;
        for (uint32_t written = 0; written < count;) {
            Purchase p = DrawPurchase(m, draw);
            if (!seen.insert(static_cast<uint64_t>(p.customer) << 32 | p.itemUnit).second) continue;
            emit(p, draw);
            ++written;
        }
    };
    distinct(9, m.Size().quotes, [&](const Purchase& p, Random& draw) {
        CManualPrice q;
        q.m_customerNumber = m.Customers()[p.customer].number;
        q.m_itemNumber = m.ItemNumber(ItemOf(p.itemUnit));
        q.m_unit = m.UnitCode(ItemOf(p.itemUnit), UnitOf(p.itemUnit));
        double how = draw.Unit();
        // 40% are F, valued at 122% of the sales cost; the others are P (40%) or M (20%) valued 5
        // to 24.
        if (how < 0.4) {
            q.m_methodLetter = 'F';
            q.m_value = Amount(
                std::round(m.Costs(ItemOf(p.itemUnit), UnitOf(p.itemUnit)).sales * 122) / 100);
        } else {
            q.m_methodLetter = how < 0.8 ? 'P' : 'M';
            q.m_value = Amount(5 + draw.Below(20));
        }
        Emit<CManualPriceDB>(quotes, q);
    });
    distinct(10, m.Size().deviatedCosts, [&](const Purchase& p, Random& draw) {
        UnitCosts c = m.Costs(ItemOf(p.itemUnit), UnitOf(p.itemUnit));
        // One share of 90% to 97% scales all three costs alike.
        double share = draw.Between(0.9, 0.97);
        CDevCost d;
        d.m_customerNumber = m.Customers()[p.customer].number;
        d.m_itemNumber = m.ItemNumber(ItemOf(p.itemUnit));
        d.m_unit = m.UnitCode(ItemOf(p.itemUnit), UnitOf(p.itemUnit));
        d.m_costI = Amount(c.costI * share);
        d.m_costO = Amount(c.costO * share);
        d.m_costS = Amount(c.sales * share);
        // Each amount is 0% to 3% of the sales cost, rounded to cents.
        for (float& amount : d.m_amount)
            amount = Amount(std::round(c.sales * draw.Between(0, 3)) / 100);
        Emit<CDevCostDB>(deviated, d);
    });
    distinct(11, m.Size().allowances, [&](const Purchase& p, Random& draw) {
        CAllowance a;
        a.m_customerNumber = m.Customers()[p.customer].number;
        a.m_itemNumber = m.ItemNumber(ItemOf(p.itemUnit));
        a.m_unit = m.UnitCode(ItemOf(p.itemUnit), UnitOf(p.itemUnit));
        // The allowance is 1% to 5% of the sales cost, rounded to cents.
        a.m_amount = Amount(
            std::round(m.Costs(ItemOf(p.itemUnit), UnitOf(p.itemUnit)).sales * draw.Between(1, 5)) /
            100);
        Emit<CAllowanceDB>(allowances, a);
    });
}

void WriteOrders(const DistributorModel& m, OutputFile& out) {
    out.Add(
        "# Generated order lines: customers reorder what they bought before, now and then\n"
        "# something new, and a few lines name an item unit that does not exist. Their\n"
        "# prices are not documented (-1).\n"
        "#\n"
        "# customer | item | unit | last price | last cost | last price code | last margin |"
        " price | code | how\n");
    Random draw = m.For(kTableSalt ^ 12, 0);
    for (uint32_t k = 0; k < m.Size().orderLines; ++k) {
        tool::OrderLine line;
        // Customers are drawn as business goes, so large accounts place most lines.
        uint32_t c = m.DrawCustomer(draw);
        line.customer = m.Customers()[c].number;
        const std::vector<ItemUnitId>& bought = m.Bought(c);
        double kind = draw.Unit();
        // 88% of lines reorder a unit the customer bought before and carry its last sale; 15% of
        // those set the last-margin flag. A customer with no history always orders something new.
        if (kind < 0.88 && !bought.empty()) {
            ItemUnitId id = bought[draw.Below(bought.size())];
            line.item = m.ItemNumber(ItemOf(id));
            line.unit = m.UnitCode(ItemOf(id), UnitOf(id));
            m.LastSale(c, id, line.lastPrice, line.lastCost);
            line.lastMargin = draw.Chance(0.15);
        } else {
            uint32_t item = m.DrawItem(draw);
            line.item = m.ItemNumber(item);
            // Outside the reorders, kind below 0.98 gets a real unit. kind from 0.98 (2% of lines)
            // gets ZZ, which no item's unit codes include.
            line.unit = kind < 0.98 ? m.UnitCode(item, m.DrawUnit(draw)) : "ZZ";
        }
        // 5% of lines name a last price code, drawn evenly.
        if (draw.Chance(0.05))
            line.lastPriceCode =
                m.PriceCode(static_cast<uint32_t>(draw.Below(m.Size().priceCodes)));
        line.price = -1;
        line.how = "generated";
        out.Add(tool::FormatOrderLine(line) + "\n");
    }
}

}  // namespace gendata
