/*
 * Turns a BookSelection into a BookPlan by reading the data folder's tables. PlanCustomers reads
 * CUST.DB to settle the customer list or chain and to keep each customer's chain, group and price
 * code. PlanUnits then reads ITEM.DB for each item's grouping and description, and ITEMUNIT.DB for
 * the units that pass the filters. PlanBook calls the two in that order and stops at the first
 * error, so a customer error means ITEM.DB is never read.
 */
#include "tools/desk/BookSelection.h"

#include <algorithm>
#include <map>
#include <set>

#include "tools/desk/TableRecords.h"

namespace desk {

namespace {

// An item's description and grouping from ITEM.DB, looked up by item number while ITEMUNIT.DB is
// walked.
struct ItemFacts {
    std::string description;
    std::string productLine;
    std::string category;
};

std::string ReadFailure(const char* table, int rc) {
    return std::string("cannot read ") + table + " (status " + std::to_string(rc) + ")";
}

// Fills out with the customers to price and facts with every customer of CUST.DB, returning "" or
// what is wrong. A chain, when given, wins over the customer list; its customers come from
// chainOf, a map, so they are in customer-number order. A listed number absent from CUST.DB stops
// the plan at once, and a number given twice keeps only its first place.
std::string PlanCustomers(const BookSelection& selection, std::vector<std::string>* out,
                          std::map<std::string, CustomerFacts>* facts) {
    std::set<std::string> known;
    std::map<std::string, std::string> chainOf;
    int rc = ForEachRecord("CUST.DB", [&](const RecordFields& r) {
        std::string number = KeyText(r.Text("m_customerNumber"));
        known.insert(number);
        chainOf[number] = KeyText(r.Text("m_chainCode"));
        (*facts)[number] = {KeyText(r.Text("m_chainCode")), KeyText(r.Text("m_customerGroup")),
                            KeyText(r.Text("m_priceCode"))};
    });
    if (rc != 0) return ReadFailure("CUST.DB", rc);
    if (!selection.chain.empty()) {
        const std::string chain = KeyText(selection.chain);
        for (const auto& [number, code] : chainOf)
            if (code == chain) out->push_back(number);
        if (out->empty()) return "no customer of chain " + chain;
        return "";
    }
    std::set<std::string> seen;
    for (const std::string& given : selection.customers) {
        std::string number = KeyText(given);
        if (!known.count(number)) return "no customer " + number;
        if (seen.insert(number).second) out->push_back(number);
    }
    if (out->empty()) return "no customer given";
    return "";
}

}  // namespace

// found is filled before the product-line and category filters, so "no item unit of item" means
// the item has no unit in ITEMUNIT.DB at all; an item whose units are all filtered out only
// surfaces when no unit at all remains.
std::string PlanUnits(const BookSelection& selection, std::vector<UnitFacts>* out) {
    std::map<std::string, ItemFacts> items;
    int rc = ForEachRecord("ITEM.DB", [&](const RecordFields& r) {
        items[KeyText(r.Text("m_itemNumber"))] = {r.Text("m_description"),
                                                  KeyText(r.Text("m_productLine")),
                                                  KeyText(r.Text("m_categoryCode"))};
    });
    if (rc != 0) return ReadFailure("ITEM.DB", rc);

    std::set<std::string> wanted;
    for (const std::string& item : selection.items) wanted.insert(KeyText(item));
    const std::string productLine = KeyText(selection.productLine);
    const std::string category = KeyText(selection.category);
    std::set<std::string> found;
    rc = ForEachRecord("ITEMUNIT.DB", [&](const RecordFields& r) {
        UnitFacts unit;
        unit.item = KeyText(r.Text("m_itemNumber"));
        if (!wanted.empty() && !wanted.count(unit.item)) return;
        found.insert(unit.item);
        auto item = items.find(unit.item);
        // A unit whose item is missing from ITEM.DB keeps an empty product line and category, so
        // any product-line or category filter drops it.
        if (item != items.end()) {
            unit.productLine = item->second.productLine;
            unit.category = item->second.category;
        }
        if (!productLine.empty() && unit.productLine != productLine) return;
        if (!category.empty() && unit.category != category) return;
        unit.unit = KeyText(r.Text("m_unit"));
        unit.matrixCode = KeyText(r.Text("m_matrixCode"));
        unit.description = r.Text("m_unitDescription");
        // The unit's own description wins, and an empty one falls back to the item's.
        if (unit.description.empty() && item != items.end())
            unit.description = item->second.description;
        unit.costS = r.Number("m_salesCost");
        unit.costO = r.Number("m_costO");
        unit.costI = r.Number("m_costI");
        unit.minMargin = static_cast<float>(r.Number("m_minMargin"));
        unit.minPrice = static_cast<float>(r.Number("m_minPrice"));
        out->push_back(std::move(unit));
    });
    if (rc != 0) return ReadFailure("ITEMUNIT.DB", rc);
    for (const std::string& item : wanted)
        if (!found.count(item)) return "no item unit of item " + item;
    if (out->empty()) return "no item unit is selected";
    // Ordered by item number, then unit, whatever order ITEMUNIT.DB gave, which gives the plan its
    // unit order.
    std::sort(out->begin(), out->end(), [](const UnitFacts& a, const UnitFacts& b) {
        return a.item != b.item ? a.item < b.item : a.unit < b.unit;
    });
    return "";
}

std::string PlanBook(const BookSelection& selection, BookPlan* plan) {
    BookPlan made;
    std::map<std::string, CustomerFacts> facts;
    std::string error = PlanCustomers(selection, &made.customers, &facts);
    // Facts are copied only for the chosen customers; on success each of them is in CUST.DB, so
    // facts[customer] finds a real entry.
    for (const std::string& customer : made.customers)
        made.customerFacts[customer] = facts[customer];
    if (error.empty()) error = PlanUnits(selection, &made.units);
    *plan = error.empty() ? std::move(made) : BookPlan{};
    return error;
}

}  // namespace desk
