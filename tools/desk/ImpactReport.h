// The impact of a change of data: the same lines priced before and after,
// the lines whose price or method changed, by how much, summed by customer
// and by product line, each with the changed records that can reach it.
#ifndef TARVEL_TOOLS_DESK_IMPACTREPORT_H
#define TARVEL_TOOLS_DESK_IMPACTREPORT_H

#include <string>
#include <utility>
#include <vector>

#include "tools/desk/BookSelection.h"
#include "tools/desk/PriceBook.h"
#include "tools/desk/RecordChanges.h"
#include "tools/desk/Report.h"

namespace desk {

// What the impact keeps of one priced line.
struct LineOutcome {
    int status = 0;  // DefaultPrice's: 0, or -1 (no such item unit)
    double price = 0;
    std::string code;
    std::string method;

    static LineOutcome Of(const BookLine& line, const BookPlan& plan);
};

// Whether two outcomes of a line differ: status, method code, or price by
// more than half of the smallest step an amount is shown in (0.00005).
bool Differ(const LineOutcome& before, const LineOutcome& after);

// The report of plan priced before (outcomes[i] for line i) and after,
// with the records that changed. facts come first among its facts;
// messages are what applying the update files reported.
Report MakeImpactReport(const BookPlan& plan, const std::vector<LineOutcome>& before,
                        const std::vector<LineOutcome>& after,
                        const std::vector<RecordChange>& changes,
                        std::vector<std::pair<std::string, std::string>> facts,
                        const std::vector<std::string>& messages);

// The scope of line i of plan, to compare changed records with.
LineScope ScopeOf(const BookPlan& plan, size_t line);

// Plans a and b joined: every customer of either (a's first, in a's order)
// with every item unit of either (b's facts where both have one).
BookPlan JoinPlans(const BookPlan& a, const BookPlan& b);

}  // namespace desk

#endif
