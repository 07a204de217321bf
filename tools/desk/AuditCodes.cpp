// Codes that lead nowhere: matrix codes without a matrix record, price
// codes naming no matrix column, markups of 100 or more, and customers whose
// chain or price code is missing.
#include <map>
#include <set>

#include "tools/desk/Audit.h"
#include "tools/desk/TableRecords.h"

namespace desk {

namespace {

// A price code's matrix column counts only within 1 to this many, both ends included: column 0 or
// 21 is reported, column 20 is not.
constexpr int kMatrixColumns = 20;

// Every value of one member across the table's records, passed through KeyText; duplicates
// collapse into one entry, so the set is only good for membership tests.
std::set<std::string> Keys(const char* table, const char* member) {
    std::set<std::string> keys;
    ForEachRecord(table, [&](const RecordFields& r) { keys.insert(KeyText(r.Text(member))); });
    return keys;
}

// Formats with %g, so 100 prints as "100" and 12.5 as "12.5", with no trailing zeros.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A customer's or chain's markup counts only when it is switched on.
void CheckMarkup(const char* table, const std::string& record, const RecordFields& r,
                 std::vector<Finding>* findings, bool switched = false) {
    double value = r.Number("m_markupValue");
    // Values below 100 never count; with switched, a zero m_markupOn also silences it, e.g. 150
    // with m_markupOn 0 is skipped for CUST.DB but would be reported for WHSMRKUP.DB, which passes
    // no switch.
    if (value < 100 || (switched && r.Number("m_markupOn") == 0)) return;
    // The method letter wins, and m_markupMethod is read only when the letter is empty.
    std::string method = r.Text("m_methodLetter");
    if (method.empty()) method = r.Text("m_markupMethod");
    // Only the method "M" reads as a margin; any other method text, blank included, reads as a
    // markup on cost.
    findings->push_back({kMarkupTooHigh, table, record,
                         "markup " + Number(value) +
                             (method == "M" ? ": as a margin it leaves no price (price 0)"
                                            : ": the price is at least twice the cost")});
}

}  // namespace

void AuditCodes(std::vector<Finding>* findings) {
    // Item units whose matrix code names no matrix record: the matrix step
    // still yields, at a value of 0, i.e. at cost.
    const std::set<std::string> matrices = Keys("PRICING.DB", "m_matrixCode");
    // Counts item units per unmatched code, so each missing code gives one finding with its count;
    // a blank code is the key "" and is reported as "blank matrix code".
    std::map<std::string, int> unitsOf;
    ForEachRecord("ITEMUNIT.DB", [&](const RecordFields& r) {
        std::string code = KeyText(r.Text("m_matrixCode"));
        if (!matrices.count(code)) unitsOf[code] += 1;
    });
    for (const auto& [code, count] : unitsOf)
        findings->push_back({kNoMatrixRecord, "ITEMUNIT.DB",
                             code.empty() ? "blank matrix code" : "matrix code " + code,
                             std::to_string(count) +
                                 " item unit(s) carry it and PRICING.DB has no such "
                                 "record: the matrix prices them at cost"});

    ForEachRecord("PRICECD.DB", [&](const RecordFields& r) {
        double column = r.Number("m_matrixColumn");
        if (column >= 1 && column <= kMatrixColumns) return;
        findings->push_back({kColumnOutOfRange, "PRICECD.DB",
                             "price code " + KeyText(r.Text("m_priceCode")),
                             "matrix column " + Number(column) +
                                 " names no column: its customers' matrix price is the cost"});
    });

    ForEachRecord("WHSMRKUP.DB", [&](const RecordFields& r) {
        std::string name = "markup";
        // Names the record by its non-empty keys with the "m_" prefix dropped, e.g. "markup
        // chainCode BURG productLine 12"; these values are not passed through KeyText.
        for (const char* member : {"m_chainCode", "m_customerGroup", "m_customerNumber",
                                   "m_productLine", "m_groupCode", "m_categoryCode"}) {
            std::string value = r.Text(member);
            if (!value.empty()) name += " " + std::string(member).substr(2) + " " + value;
        }
        CheckMarkup("WHSMRKUP.DB", name, r, findings);
    });
    ForEachRecord("CHAIN.DB", [&](const RecordFields& r) {
        CheckMarkup("CHAIN.DB", "chain " + KeyText(r.Text("m_chainCode")), r, findings, true);
    });

    // Both key sets are built once, before the customer pass, rather than per customer.
    const std::set<std::string> chains = Keys("CHAIN.DB", "m_chainCode");
    const std::set<std::string> priceCodes = Keys("PRICECD.DB", "m_priceCode");
    ForEachRecord("CUST.DB", [&](const RecordFields& r) {
        const std::string name = "customer " + KeyText(r.Text("m_customerNumber"));
        CheckMarkup("CUST.DB", name, r, findings, true);
        std::string chain = KeyText(r.Text("m_chainCode"));
        // A blank chain is left alone, but a blank price code is still reported below, with the
        // text "no price code".
        if (!chain.empty() && !chains.count(chain))
            findings->push_back(
                {kMissingChain, "CUST.DB", name,
                 "chain " + chain + " is not in CHAIN.DB: no chain markup or chain sequence"});
        std::string code = KeyText(r.Text("m_priceCode"));
        if (!priceCodes.count(code))
            findings->push_back({kMissingPriceCode, "CUST.DB", name,
                                 (code.empty() ? std::string("no price code")
                                               : "price code " + code + " is not in PRICECD.DB") +
                                     ": no market price, and the matrix prices at cost"});
    });
}

}  // namespace desk
