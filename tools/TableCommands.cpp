// create, load, export, dump: maintenance of the data files.
//
// A table is named by its registered file name (CONTROL.DB, ITEM.DB, ... in
// any case) and always lives in the data folder under that name: a table
// argument never becomes a path of its own.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/CFile.h"
#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tools/Commands.h"
#include "tools/Json.h"
#include "tools/ProgressBar.h"
#include "tools/desk/TableRecords.h"

namespace tool {

namespace {

constexpr int kDefaultVersion = 1026;

// The registered table named by the command's first argument, or null after
// a usage message listing the known names.
const TableInfo* TableArgument(const Invocation& call) {
    const TableInfo* info = FindTable(call.args[0]);
    if (info) return info;
    std::string known;
    for (const TableInfo& table : AllTables()) known += std::string(" ") + table.fileName;
    UsageError(call, "unknown table file " + call.args[0] + " (known:" + known + ")");
    return nullptr;
}

// Whether the data folder has the table: asked of the record manager, since
// a folder whose tables live in PostgreSQL has no files for them.
bool TableExists(const TableInfo& info) {
    std::unique_ptr<CBtrieveDB> probe = info.make();
    return probe->Open(info.fileName) != recman::kFileNotFound;
}

// A whole decimal number within [low, high].
template <class T>
bool ParseWhole(const std::string& text, T low, T high, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Opens the table's file in the data folder; with create, a missing file is
// created first. Returns the status (0 open).
int OpenTable(CBtrieveDB& table, const TableInfo& info, bool create) {
    int rc = table.Open(info.fileName);
    if (rc == recman::kFileNotFound && create) rc = table.Create(info.fileName);
    return rc;
}

int CannotOpen(const TableInfo& info, int rc) {
    return Fail(kExitUsage, "cannot open " + std::string(info.fileName) + " (status " +
                                std::to_string(rc) + ")");
}

// text as part of one output line: an embedded line end becomes the two
// characters \n (and a tab \t).
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\t')
            line += "\\t";
        else
            line += c;
    }
    return line;
}

bool SameFile(const char* a, const char* b) {
    struct stat first {};
    struct stat second {};
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Checks the update file of a load before the table is touched: the exit
// status to stop with (it cannot be opened, it is the table file itself, the
// offset lies past its end, or at its end: nothing to apply), or none to go on.
std::optional<int> CheckUpdateFile(const Invocation& call, const TableInfo& info, uint32_t offset) {
    const std::string& name = call.args[1];
    std::string path = call.UserPath(name);
    CFile probe;
    if (!probe.Open(path.c_str(), CFile::modeRead))
        return Fail(kExitUsage, "cannot open update file " + name);
    uint64_t length = probe.GetLength();
    if (SameFile(path.c_str(), info.fileName))
        return UsageError(call, name + " is the table file itself");
    if (offset > length)
        return UsageError(call, "--offset " + std::to_string(offset) + " is past the end of " +
                                    name + " (" + std::to_string(length) + " bytes)");
    if (offset == length) {
        std::fprintf(stderr, "tarvel: nothing to apply from %s; %s left as it was\n", name.c_str(),
                     info.fileName);
        return kExitOk;
    }
    return std::nullopt;
}

// Ctrl-C or SIGTERM during a load: the run ends at its next batch boundary.
volatile sig_atomic_t g_stopLoad = 0;

void StopLoad(int) { g_stopLoad = 1; }

// Catches SIGINT and SIGTERM for its lifetime, once each: a second signal
// has its default effect (the open batch is then lost whole, never half).
class StopSignals {
  public:
    StopSignals() {
        g_stopLoad = 0;
        struct sigaction action {};
        action.sa_handler = StopLoad;
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_int);
        sigaction(SIGTERM, &action, &m_term);
    }
    ~StopSignals() {
        sigaction(SIGINT, &m_int, nullptr);
        sigaction(SIGTERM, &m_term, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    struct sigaction m_int {};
    struct sigaction m_term {};
};

}  // namespace

int RunCreate(const Invocation& call) {
    const TableInfo* info = TableArgument(call);
    if (!info) return kExitUsage;
    // The record manager's create replaces a file that is there; an existing
    // table is never wiped by create (load --rebuild replaces its contents).
    if (TableExists(*info))
        return Fail(kExitProblems, std::string(info->fileName) + " already exists");
    std::unique_ptr<CBtrieveDB> table = info->make();
    int rc = table->Create(info->fileName);
    if (rc != 0)
        return Fail(kExitUsage, "cannot create " + std::string(info->fileName) + " (status " +
                                    std::to_string(rc) + ")");
    return kExitOk;
}

int RunLoad(const Invocation& call) {
    const TableInfo* info = TableArgument(call);
    if (!info) return kExitUsage;
    int32_t version = kDefaultVersion;
    if (call.Has("version") && !ParseWhole(call.Value("version"), INT32_MIN, INT32_MAX, version))
        return UsageError(call, "--version needs a whole number");
    uint32_t offset = 0;
    if (call.Has("offset") && !ParseWhole(call.Value("offset"), 0u, UINT32_MAX, offset))
        return UsageError(call, "--offset needs a whole number of bytes");
    bool rebuild = call.Has("rebuild");

    if (std::optional<int> stop = CheckUpdateFile(call, *info, offset)) return *stop;

    // The update file is opened first, so that a table that takes no update
    // files is left alone; with --rebuild this replaces the table's file by an
    // empty one and opens it, else the table is opened (created when missing).
    const std::string& updateName = call.args[1];
    std::unique_ptr<CBtrieveDB> table = info->make();
    if (!table->OpenUpdateFile(call.UserPath(updateName).c_str(), offset, version, rebuild)) {
        if (table->GetUpdateLineLength() == 0)
            return UsageError(call, std::string(info->fileName) + " takes no update files" +
                                        (call.Has("version") ? " of this version" : ""));
        if (rebuild) return Fail(kExitUsage, "cannot re-create " + std::string(info->fileName));
        return Fail(kExitUsage, "cannot open update file " + updateName);
    }
    if (!rebuild) {
        int rc = OpenTable(*table, *info, true);
        if (rc != 0) return CannotOpen(*info, rc);
    }
    {
        StopSignals signals;
        table->StopWhen(&g_stopLoad);
        ProgressBar bar(updateName, offset, table->GetLastOffset());
        table->RunUpdate([&](uint32_t done, uint32_t) { bar.Show(done); });
    }
    for (const CString& message : table->GetMessages())
        std::printf("%s\n", OneLine(message.str()).c_str());
    std::fflush(stdout);
    if (table->WasStopped()) {
        std::fprintf(stderr, "tarvel: load of %s stopped; resume with --offset %lu\n",
                     info->fileName, static_cast<unsigned long>(table->GetOffset()));
        return kExitProblems;
    }
    return table->GetMessages().IsEmpty() ? kExitOk : kExitProblems;
}

int RunExport(const Invocation& call) {
    const TableInfo* info = TableArgument(call);
    if (!info) return kExitUsage;
    std::unique_ptr<CBtrieveDB> table = info->make();
    if (!table->CanExport())
        return Fail(kExitProblems, std::string(info->fileName) + " offers no export");
    int rc = OpenTable(*table, *info, false);
    if (rc != 0) return CannotOpen(*info, rc);

    CFile out;
    bool toFile = call.args.size() > 1 && call.args[1] != "-";
    if (!toFile) {
        std::fflush(stdout);
        out.AttachDescriptor(STDOUT_FILENO);
    } else if (!out.Open(call.UserPath(call.args[1]).c_str(),
                         CFile::modeCreate | CFile::modeWrite)) {
        return Fail(kExitUsage, "cannot open " + call.args[1] + " for writing");
    }
    for (rc = table->ExportFirst(&out); rc == 0; rc = table->ExportNext(&out)) {
    }
    if (rc != recman::kEndOfFile)
        return Fail(kExitProblems, "export of " + std::string(info->fileName) +
                                       " stopped with status " + std::to_string(rc));
    return kExitOk;
}

int RunDump(const Invocation& call) {
    const TableInfo* info = TableArgument(call);
    if (!info) return kExitUsage;
    std::unique_ptr<CBtrieveDB> table = info->make();
    int rc = OpenTable(*table, *info, false);
    if (rc != 0) return CannotOpen(*info, rc);

    const bool json = call.Has("json");
    rc = desk::ForEachRecord(*table, *info, [json](const desk::RecordFields& record) {
        if (json) {
            std::printf("%s\n", JsonObject(record.All()).c_str());
            return;
        }
        std::string line;
        for (const auto& [name, value] : record.All()) {
            if (!line.empty()) line += '\t';
            line += name + "=" + OneLine(value);
        }
        std::printf("%s\n", line.c_str());
    });
    std::fflush(stdout);
    if (rc != 0)
        return Fail(kExitProblems, "dump of " + std::string(info->fileName) +
                                       " stopped with status " + std::to_string(rc));
    return kExitOk;
}

}  // namespace tool
