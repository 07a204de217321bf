// audit: the data folder's rules that can never take effect or that price
// wrongly, as JSON or an HTML report.
#include <unistd.h>

#include <climits>
#include <ctime>

#include "tools/Commands.h"
#include "tools/desk/Audit.h"
#include "tools/desk/DeskOptions.h"
#include "tools/desk/PriceBook.h"
#include "tools/desk/ReportWriters.h"

namespace tool {

int RunAudit(const Invocation& call) {
    desk::Output output;
    std::string error = desk::ReadOutput(call, "json", &output);
    if (error.empty() && output.format == "csv") error = "--format is json or html";
    if (!error.empty()) return UsageError(call, error);

    char folder[PATH_MAX];
    const std::time_t now = std::time(nullptr);
    desk::QuietQuestions();
    std::vector<desk::Finding> findings = desk::AuditDataFolder(now);
    std::vector<std::pair<std::string, std::string>> facts = {
        {"data folder", getcwd(folder, sizeof folder) ? folder : ""},
        {"as of", desk::DateText(now)},
    };
    int rc = desk::WriteReport(output, desk::MakeAuditReport(findings, std::move(facts)));
    return rc != kExitOk ? rc : findings.empty() ? kExitOk : kExitProblems;
}

}  // namespace tool
