// impact: what update files (or a second data folder) change in the prices
// of the chosen lines. The update files are applied to a scratch copy of the
// data folder, never to the folder itself; the lines are priced on both and
// compared, and each changed line is given the changed records that can
// reach it.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "store/TableRegistry.h"
#include "tools/Commands.h"
#include "tools/ProgressBar.h"
#include "tools/TableCopy.h"
#include "tools/desk/DataFolderSwitch.h"
#include "tools/desk/DeskOptions.h"
#include "tools/desk/ImpactReport.h"

namespace tool {

namespace {

// One table and update-file pair from the command line. The path is resolved for opening, and the
// text as typed is kept for messages and the report.
struct Update {
    const TableInfo* table;
    std::string path;  // absolute
    std::string given;
};

// A scratch folder under TMPDIR (else /tmp), removed with the object.
class ScratchFolder {
  public:
    // mkdtemp fills in the XXXXXX in place; an empty TMPDIR counts as unset. If creation fails the
    // path stays empty, which callers must check.
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvel-impact-XXXXXX";
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    // Removal takes an error_code, so the destructor never throws and failures are ignored.
    ~ScratchFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    // Copying is deleted so that only one object ever removes the folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

// Returns an empty string when getcwd fails.
std::string CurrentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// Applies every update to the tables of the current data folder; the
// messages of the runs, each prefixed with its table. False when an update
// file cannot be used.
bool ApplyUpdates(const std::vector<Update>& updates, int version,
                  std::vector<std::string>* messages, std::string* error) {
    // Updates are applied in command-line order. On the first failure the loop stops and reports
    // it, but the updates before it stay applied in the current folder.
    for (const Update& update : updates) {
        std::unique_ptr<CBtrieveDB> table = update.table->make();
        if (!table->OpenUpdateFile(update.path.c_str(), 0, version, false)) {
            *error = "cannot use the update file " + update.given;
            return false;
        }
        int rc = table->Open(update.table->fileName);
        // A table missing from the folder is created, so an update file can fill a table the data
        // folder lacked.
        if (rc == recman::kFileNotFound) rc = table->Create(update.table->fileName);
        if (rc != 0) {
            *error = std::string("cannot open ") + update.table->fileName +
                     " in the scratch copy (status " + std::to_string(rc) + ")";
            return false;
        }
        // The run's own result is not checked; only its messages are gathered, each prefixed with
        // the table's file name.
        table->RunUpdate();
        for (const CString& message : table->GetMessages())
            messages->push_back(std::string(update.table->fileName) + ": " + message.c_str());
    }
    return true;
}

// The plan of the selection in the current data folder.
std::string PlanHere(const Invocation& call, desk::BookPlan* plan) {
    desk::BookSelection selection;
    std::vector<std::string> everyCustomer;
    std::string error = desk::ReadSelection(call, true, &selection, &everyCustomer);
    if (error.empty()) error = desk::PlanBook(selection, plan);
    return error;
}

// Prices every line of the plan in the current data folder, collecting one outcome per priced line
// and advancing the progress bar with the running count.
std::vector<desk::LineOutcome> PriceAll(const desk::BookPlan& plan,
                                        const desk::BookOptions& options, const char* label) {
    std::vector<desk::LineOutcome> outcomes;
    outcomes.reserve(plan.LineCount());
    ProgressBar bar(label, 0, plan.LineCount());
    desk::PriceBook(
        plan, options,
        [&](const desk::BookLine& line) { outcomes.push_back(desk::LineOutcome::Of(line, plan)); },
        [&](size_t done, size_t) { bar.Show(done); });
    return outcomes;
}

}  // namespace

int RunImpact(const Invocation& call) {
    const bool against = call.Has("against");
    // This is true when both forms or neither are given. With no arguments and no --against, both
    // sides are false; with both given, both sides are true.
    if (against == !call.args.empty())
        return UsageError(call,
                          "give update files (FILE.DB UPDATEFILE ...) or --against DIR, not both");
    // Arguments come in table and file pairs, so an odd count such as three is refused.
    if (call.args.size() % 2 != 0) return UsageError(call, "each table needs its update file");
    std::vector<Update> updates;
    for (size_t i = 0; i < call.args.size(); i += 2) {
        const TableInfo* info = FindTable(call.args[i]);
        if (!info) return UsageError(call, "no table " + call.args[i]);
        std::string path = Resolved(call.UserPath(call.args[i + 1]));
        if (path.empty() || IsFolder(path))
            return Fail(kExitUsage, "cannot open update file " + call.args[i + 1]);
        updates.push_back({info, path, call.args[i + 1]});
    }
    // The update version defaults to 1026; --version must be a whole number from 0 to 100000, and
    // trailing characters such as "12x" are rejected.
    int version = 1026;
    if (call.Has("version")) {
        char* end = nullptr;
        std::string text = call.Value("version");
        long v = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || v < 0 || v > 100000)
            return UsageError(call, "--version needs a number");
        version = static_cast<int>(v);
    }
    desk::Output output;
    desk::LastSales sales;
    int workers = 1;
    // Bad --workers or output options are usage errors; an unreadable last-sales file fails
    // without the usage line.
    std::string error = desk::ReadWorkers(call, &workers);
    if (error.empty()) error = desk::ReadOutput(call, "csv", &output);
    if (!error.empty()) return UsageError(call, error);
    error = desk::ReadLastSales(call, &sales);
    if (!error.empty()) return Fail(kExitUsage, error);

    // This is the data folder the process is in at this point, and every switch below returns to
    // it.
    const std::string before = CurrentFolder();
    ScratchFolder scratch;
    std::string after;
    std::vector<std::string> messages;
    if (against) {
        after = Resolved(call.UserPath(call.Value("against")));
        if (!IsFolder(after))
            return Fail(kExitUsage, "cannot open data folder " + call.Value("against"));
        if (after == before) return UsageError(call, "--against names the data folder itself");
    } else {
        if (scratch.path().empty()) return Fail(kExitUsage, "cannot make a scratch folder");
        after = scratch.path();
        // The whole folder is copied before the updates are applied to the copy. The process
        // switches back to the original folder before the result is checked, so an early return
        // never leaves it in the scratch copy.
        error = CopyFolder(before, after);
        if (!error.empty()) return Fail(kExitProblems, "scratch copy: " + error);
        desk::UseDataFolder(after);
        bool applied = ApplyUpdates(updates, version, &messages, &error);
        desk::UseDataFolder(before);
        if (!applied) return Fail(kExitUsage, error);
    }

    // Both folders are planned, and the command fails only when both plans fail. The joined plan
    // is priced on each side, so lines found on only one side are priced on both.
    desk::BookPlan planBefore, planAfter;
    std::string errorBefore = PlanHere(call, &planBefore);
    desk::UseDataFolder(after);
    std::string errorAfter = PlanHere(call, &planAfter);
    desk::UseDataFolder(before);
    if (!errorBefore.empty() && !errorAfter.empty()) return Fail(kExitProblems, errorBefore);
    const desk::BookPlan plan = desk::JoinPlans(planBefore, planAfter);

    desk::QuietQuestions();
    desk::BookOptions options;
    options.workers = workers;
    options.lastSales = &sales;
    // The same plan is priced in both folders; "after " is padded to the width of "before" so the
    // progress labels line up.
    std::vector<desk::LineOutcome> priceBefore = PriceAll(plan, options, "before");
    desk::UseDataFolder(after);
    std::vector<desk::LineOutcome> priceAfter = PriceAll(plan, options, "after ");
    desk::UseDataFolder(before);

    std::vector<desk::RecordChange> changes;
    std::vector<std::string> tables;
    // Against a second folder every registered table is compared. With update files, only the
    // tables they touched are compared, each once even when several files update the same table.
    if (against) {
        for (const TableInfo& info : AllTables()) tables.push_back(info.fileName);
    } else {
        for (const Update& update : updates)
            if (std::find(tables.begin(), tables.end(), update.table->fileName) == tables.end())
                tables.push_back(update.table->fileName);
    }
    for (const std::string& table : tables) {
        // Each table's differences between the two folders are appended to changes; the first
        // error stops the command.
        error = desk::DiffTable(table, before, after, &changes);
        if (!error.empty()) return Fail(kExitProblems, error);
    }

    // Builds a list such as "A.DB a.upd, B.DB b.upd" for the report's facts.
    std::string what;
    for (const Update& update : updates)
        what +=
            (what.empty() ? "" : ", ") + std::string(update.table->fileName) + " " + update.given;
    std::vector<std::pair<std::string, std::string>> facts = {
        {"data folder", before},
        {against ? "compared with" : "update files", against ? call.Value("against") : what},
        {"last sales", call.Has("last-sales") ? call.Value("last-sales") : "none"},
    };
    // The exit status is whatever writing the report returns.
    return desk::WriteReport(output, desk::MakeImpactReport(plan, priceBefore, priceAfter, changes,
                                                            std::move(facts), messages));
}

}  // namespace tool
