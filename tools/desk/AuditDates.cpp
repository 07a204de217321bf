// Contracts and specials that have run out or are not valid yet.
#include "tools/desk/Audit.h"
#include "tools/desk/TableRecords.h"

namespace desk {

std::string DateText(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

namespace {

// A date member of a record: -1 (or any value below 0) is no date.
bool HasDate(double value) { return value >= 0; }

// A contract and a special header still hold at their end time; a special
// record ends before it (endsAt).
void CheckWindow(const char* table, const std::string& record, double start, double end,
                 std::time_t now, std::vector<Finding>* findings, bool endsAt = false) {
    const double t = static_cast<double>(now);
    if (HasDate(end) && (endsAt ? end <= t : end < t))
        findings->push_back(
            {kExpired, table, record, "ended " + DateText(static_cast<std::time_t>(end))});
    else if (HasDate(start) && start > t)
        findings->push_back(
            {kNotYetValid, table, record, "starts " + DateText(static_cast<std::time_t>(start))});
}

}  // namespace

void AuditDates(std::time_t now, std::vector<Finding>* findings) {
    ForEachRecord("PCONT.DB", [&](const RecordFields& r) {
        CheckWindow("PCONT.DB", "contract " + r.Text("m_contractNumber"), r.Number("m_startDate"),
                    r.Number("m_endDate"), now, findings);
    });
    ForEachRecord("SPECIAL.DB", [&](const RecordFields& r) {
        std::string number = r.Text("m_specialNumber");
        CheckWindow("SPECIAL.DB",
                    "special" + (number.empty() ? "" : " " + number) + " item " +
                        r.Text("m_itemNumber") + " " + r.Text("m_unit"),
                    -1, r.Number("m_endTime"), now, findings, true);
    });
    ForEachRecord("SPCLHDR.DB", [&](const RecordFields& r) {
        CheckWindow("SPCLHDR.DB", "special " + r.Text("m_specialNumber"), r.Number("m_startTime"),
                    r.Number("m_endTime"), now, findings);
    });
}

}  // namespace desk
