// Which lines a price book holds: one or more customers (a list, or every
// customer of a chain) times the item units of the data folder (all of them,
// or those of a product line, a category, or a list of items).
#ifndef TARVEL_TOOLS_DESK_BOOKSELECTION_H
#define TARVEL_TOOLS_DESK_BOOKSELECTION_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace desk {

// What the caller asks for. Texts are compared as keys are (upper case,
// trailing blanks ignored). Exactly one of customers and chain is given;
// productLine, category and items narrow the item units and may be combined
// (an item unit must meet every one given).
struct BookSelection {
    std::vector<std::string> customers;  // customer numbers, in the order wanted
    std::string chain;                   // or every customer of this chain
    std::vector<std::string> items;      // item numbers; empty: every item
    std::string productLine;             // the item's product line; empty: any
    std::string category;                // the item's category code; empty: any
};

// What the report needs of one item unit besides its price: the item's
// grouping and the unit's costs and line limits.
struct UnitFacts {
    std::string item;  // item number, without trailing blanks
    std::string unit;
    std::string description;
    std::string productLine;
    std::string category;
    double costS = 0;  // the sales cost
    double costO = 0;
    double costI = 0;
    float minMargin = 0;  // the unit's minimum margin and price, as ValidatePrice takes them
    float minPrice = 0;
};

// The lines of a price book: every customer with every unit, customer by
// customer in the order of customers, and within a customer the units by
// item number and unit. Line i is customers[i / units.size()] with
// units[i % units.size()].
struct BookPlan {
    std::vector<std::string> customers;
    std::vector<UnitFacts> units;
    std::map<std::string, std::string> priceCodeOf;  // each customer's price code

    size_t LineCount() const { return customers.size() * units.size(); }
    const std::string& CustomerOf(size_t line) const { return customers[line / units.size()]; }
    const UnitFacts& UnitOf(size_t line) const { return units[line % units.size()]; }
};

// Reads CUST.DB, ITEM.DB and ITEMUNIT.DB of the current data folder and
// makes the plan of selection. Returns "" on success; otherwise what is
// wrong, in words, and plan is left empty: a customer number or chain with no
// customer, an item number with no item unit, a table that cannot be read,
// or a selection that leaves no item unit. A chain's customers come in
// customer-number order; a customer named twice is priced once.
std::string PlanBook(const BookSelection& selection, BookPlan* plan);

}  // namespace desk

#endif
