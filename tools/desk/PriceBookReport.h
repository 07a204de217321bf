// The price book as a report: one row per priced line, and the charts of
// the methods' mix, the margins by product line and the lines ValidatePrice
// would question.
#ifndef TARVEL_TOOLS_DESK_PRICEBOOKREPORT_H
#define TARVEL_TOOLS_DESK_PRICEBOOKREPORT_H

#include <map>
#include <string>

#include "tools/desk/PriceBook.h"
#include "tools/desk/Report.h"

namespace desk {

class PriceBookReport {
  public:
    // explain: the lines carry their pricing trace, shown on demand.
    PriceBookReport(const BookPlan& plan, bool explain);
    // Adds one priced line (in the order they are to appear).
    void Add(const BookLine& line);
    // The report, with facts first among its facts.
    Report Finish(std::vector<std::pair<std::string, std::string>> facts);

  private:
    const BookPlan& m_plan;
    Table m_lines;
    std::map<std::string, double> m_methods;                     // lines by method
    std::map<std::string, std::map<int, double>> m_marginBands;  // product line -> band -> lines
    std::map<std::string, double> m_questioned;                  // product line -> lines
    size_t m_priced = 0;
    size_t m_flagged = 0;
    bool m_explain = false;
};

// The band of a margin for the margin chart: 0 below 0 %, 1 for 0-10 %, ...,
// 5 for 40 % and above.
int MarginBand(double margin);

}  // namespace desk

#endif
