// The rule audit: records of the data folder that can never take effect or
// that price wrongly, each named by its keys with the reason.
#ifndef TARVEL_TOOLS_DESK_AUDIT_H
#define TARVEL_TOOLS_DESK_AUDIT_H

#include <ctime>
#include <string>
#include <vector>

#include "tools/desk/Report.h"

namespace desk {

// The kinds of finding, as they appear in a report.
inline constexpr const char* kPricedPast = "priced past";           // an earlier step always yields
inline constexpr const char* kUnreachable = "reaches no customer";  // no customer fits its keys
inline constexpr const char* kExpired = "expired";
inline constexpr const char* kNotYetValid = "not yet valid";
inline constexpr const char* kNoMatrixRecord = "no matrix record";
inline constexpr const char* kColumnOutOfRange = "matrix column outside 1-20";
inline constexpr const char* kMarkupTooHigh = "markup of 100 or more";
inline constexpr const char* kMissingChain = "customer's chain missing";
inline constexpr const char* kMissingPriceCode = "customer's price code missing";
inline constexpr const char* kNoSequence = "customer's pricing sequence missing";
inline constexpr const char* kQuestionedPrice = "item unit price questioned";

struct Finding {
    std::string kind;
    std::string table;   // "PCONT.DB"
    std::string record;  // the record by its keys: "contract BB-PATTY chain BURG item 300110 CS"
    std::string why;
};

// Every finding in the current data folder, checked as of now (dates
// before now have run out). Tables that are missing are taken as empty.
// Reads only. Asks ValidatePrice about each item unit's price levels and
// DefaultPrice about the lines quotes reach; ValidatePrice's questions must
// answer No (QuietQuestions).
std::vector<Finding> AuditDataFolder(std::time_t now);

// The checks, one group each (AuditDataFolder runs them all).
void AuditRuleReach(std::vector<Finding>* findings);  // priced past, reaches no customer
void AuditDates(std::time_t now, std::vector<Finding>* findings);
void AuditCodes(std::vector<Finding>* findings);  // matrix, markups, customers
void AuditDefaultPrices(std::vector<Finding>* findings);

// The findings as a report.
Report MakeAuditReport(const std::vector<Finding>& findings,
                       std::vector<std::pair<std::string, std::string>> facts);

// A date as the reports show it (local time, YYYY-MM-DD HH:MM).
std::string DateText(std::time_t when);

}  // namespace desk

#endif
