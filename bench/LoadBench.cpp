// The loading part: every table's update file applied as `tarvel load
// --rebuild` applies it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/Bench.h"
#include "bench/CallLog.h"
#include "bench/Measure.h"
#include "bench/PgReference.h"
#include "bench/Reference.h"
#include "bench/RoundTrips.h"
#include "bench/Table.h"
#include "store/TableRegistry.h"
#include "tools/SampleFiles.h"

namespace bench {

namespace {

// The reference writes into empty copies of the tables in this folder.
constexpr const char* kReferenceFolder = "reference";

// True for anything stat can see, folder or file.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Counts newline bytes in 64 KiB blocks, so a last line without a newline is not counted; a
// missing file gives 0, and the table is then skipped below.
size_t CountLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    size_t lines = 0;
    char block[1 << 16];
    // The loop also runs on the final short read, when read fails but gcount is still positive.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) lines += block[i] == '\n';
    }
    return lines;
}

}  // namespace

int RunLoad(const Options& options) {
    const std::string& data = options.data;
    const bool postgres = !options.postgresql.empty();
    const std::string referenceSchema = options.schema + "_ref";
    std::string error;
    // The stores' schemas and config files are made before the chdir, so a relative work path is
    // resolved from the starting directory for both folders.
    if (postgres && (!MakeFreshPgFolder(options.work, options.postgresql, options.schema, &error) ||
                     !MakeFreshPgFolder(options.work + "/" + kReferenceFolder, options.postgresql,
                                        referenceSchema, &error))) {
        std::fprintf(stderr, "tarvel-bench: %s\n", error.c_str());
        return 1;
    }
    ::mkdir(options.work.c_str(), 0777);
    if (::chdir(options.work.c_str()) != 0) {
        std::fprintf(stderr, "tarvel-bench: cannot use %s\n", options.work.c_str());
        return 1;
    }
    // A table file already present would not be an empty table, so any one of them stops the run.
    for (const TableInfo& info : AllTables()) {
        if (Exists(info.fileName)) {
            std::fprintf(stderr, "tarvel-bench: %s already holds %s: give a fresh folder\n",
                         options.work.c_str(), info.fileName);
            return 1;
        }
    }
    ::mkdir(kReferenceFolder, 0777);

    std::printf(
        "\nLoading: each update file into an empty table (tarvel load --rebuild), %d"
        " lines to a commit, tables in %s; the reference replays the same reads and writes\n\n",
        CBtrieveDB::kLinesPerCommit, postgres ? "PostgreSQL" : "SQLite files");
    std::printf("%-12s %9s | %8s %10s | %8s %10s | %6s\n", "table", "lines", "seconds", "lines/s",
                "ref s", "ref/s", "x rate");
    size_t allLines = 0;
    double allSeconds = 0, allReference = 0;
    // Round trips to the server, per table: tarvel's and the reference's.
    struct Trips {
        const char* table;
        size_t lines;
        uint64_t ours, reference;
    };
    std::vector<Trips> trips;
    uint64_t allTrips = 0, allReferenceTrips = 0;
    for (const tool::SampleFile& file : tool::kSampleFiles) {
        const TableInfo* info = FindTable(file.table);
        const std::string path = data + "/" + file.file;
        const size_t lines = CountLines(path);
        // Tables the registry does not know, and update files that are missing or empty, get no
        // row.
        if (!info || lines == 0) continue;

        std::unique_ptr<CBtrieveDB> table = info->make();
        // Logging starts before OpenUpdateFile so the opens made there register their blocks'
        // files; calls on blocks opened before Start would not be logged.
        CallLog::Start();
        if (!table->OpenUpdateFile(path.c_str(), 0, tool::kSampleVersion, true)) {
            std::fprintf(stderr, "tarvel-bench: cannot load %s\n", path.c_str());
            return 1;
        }
        // The lines alone: re-creating the empty table is not timed.
        const uint64_t tripsBefore = RoundTrips();
        const Clock::time_point start = Clock::now();
        table->RunUpdate();
        const double seconds = Seconds(start, Clock::now());
        const uint64_t ourTrips = RoundTrips() - tripsBefore;
        // Stopping before Close keeps the closes out of the log.
        CallLog::Stop();
        table->Close();
        for (const CString& message : table->GetMessages())
            std::printf("  %s: %s\n", file.table, message.c_str());

        // The same calls on an empty copy of the table.
        const std::string copy = std::string(kReferenceFolder) + "/" + file.table;
        // The empty copy is made by the table's own Create in the reference folder; with
        // PostgreSQL that folder's store config names the _ref schema.
        if (info->make()->Create(copy.c_str()) != 0) {
            std::fprintf(stderr, "tarvel-bench: cannot create %s\n", copy.c_str());
            return 1;
        }
        double reference = 0;
        size_t mismatches = 0;
        {
            // The scope closes the reference before the copy's files are unlinked.
            std::unique_ptr<Reference> ref = MakeReference(postgres, {{file.table, copy}});
            bool ok = ref->Open();
            const uint64_t refTripsBefore = RoundTrips();
            const Clock::time_point refStart = Clock::now();
            // Opening comes before the clock starts, so only the replay of the whole log, from
            // call 0 to the end, is timed.
            if (!ok || !ref->Replay(0, CallLog::Calls().size())) {
                std::fprintf(stderr, "tarvel-bench: %s reference: %s\n", file.table,
                             ref->Error().c_str());
                return 1;
            }
            reference = Seconds(refStart, Clock::now());
            trips.push_back({file.table, lines, ourTrips, RoundTrips() - refTripsBefore});
            allTrips += ourTrips;
            allReferenceTrips += trips.back().reference;
            mismatches = ref->Mismatches();
        }
        // Each table's log is dropped so the next replay holds only its own calls.
        CallLog::Clear();
        // Removes the SQLite copy and its write-ahead and shared-memory files; the unlink results
        // are not checked.
        for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((copy + suffix).c_str());

        // For example, 50000 lines loaded in 2.5 seconds give 20000 lines/s.
        const double rate = lines / seconds, refRate = lines / reference;
        std::printf("%-12s %9zu | %8.2f %10.0f | %8.2f %10.0f | %6.2f\n", file.table, lines,
                    seconds, rate, reference, refRate, Ratio(rate, refRate));
        if (mismatches) std::printf("  (the reference found otherwise in %zu calls)\n", mismatches);
        allLines += lines;
        allSeconds += seconds;
        allReference += reference;
    }
    // The totals row's rates come from the summed lines and seconds, not from averaging the
    // per-table rates.
    std::printf("%-12s %9zu | %8.2f %10.0f | %8.2f %10.0f | %6.2f\n", "all", allLines, allSeconds,
                allLines / allSeconds, allReference, allLines / allReference,
                Ratio(allLines / allSeconds, allLines / allReference));
    if (postgres) {
        std::printf("\nRound trips to the server per line\n\n%-12s %7s | %9s | %5s\n", "table",
                    "tarvel", "reference", "x");
        // For example, 3000 round trips over 1000 lines print 3.00.
        auto row = [](const char* name, uint64_t ours, uint64_t ref, size_t count) {
            const double perLine = static_cast<double>(ours) / static_cast<double>(count);
            const double refPerLine = static_cast<double>(ref) / static_cast<double>(count);
            std::printf("%-12s %7.2f | %9.2f | %5.2f\n", name, perLine, refPerLine,
                        Ratio(perLine, refPerLine));
        };
        for (const Trips& t : trips) row(t.table, t.ours, t.reference, t.lines);
        row("all", allTrips, allReferenceTrips, allLines);
    }
    // The reference's copies: gone with their schema.
    if (postgres && !DropPgSchema(options.postgresql, referenceSchema, &error))
        std::fprintf(stderr, "tarvel-bench: %s\n", error.c_str());
    return 0;
}

}  // namespace bench
