// init: a data folder with every table, optionally loaded from the sample.
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tools/Commands.h"
#include "tools/SampleFiles.h"

namespace tool {

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether the data folder has the table: asked of the record manager, since
// a folder whose tables live in PostgreSQL has no files for them.
bool Exists(const TableInfo& info) {
    std::unique_ptr<CBtrieveDB> probe = info.make();
    return probe->Open(info.fileName) != recman::kFileNotFound;
}

// Replaces table's file by one holding exactly the update file's records;
// prints what the run collected. The number of messages, or -1 when the
// update file cannot be used.
int LoadFresh(const TableInfo& info, const std::string& path) {
    std::unique_ptr<CBtrieveDB> table = info.make();
    if (!table->OpenUpdateFile(path.c_str(), 0, kSampleVersion, true)) return -1;
    table->RunUpdate();
    int count = 0;
    for (const CString& message : table->GetMessages()) {
        std::printf("%s: %s\n", info.fileName, message.c_str());
        ++count;
    }
    return count;
}

}  // namespace

int RunInit(const Invocation& call) {
    bool sample = call.Has("sample");
    if (!sample && !call.args.empty()) return UsageError(call, "a sample folder needs --sample");
    std::string folder = call.args.empty() ? TARVEL_SAMPLE_DIR : call.UserPath(call.args[0]);
    if (sample && !IsFolder(folder)) return Fail(kExitUsage, "no sample folder " + folder);

    // Every table file the folder lacks, created empty.
    for (const TableInfo& info : AllTables()) {
        if (Exists(info)) continue;
        std::unique_ptr<CBtrieveDB> table = info.make();
        int rc = table->Create(info.fileName);
        if (rc != 0)
            return Fail(kExitUsage, "cannot create " + std::string(info.fileName) + " (status " +
                                        std::to_string(rc) + ")");
    }
    if (!sample) return kExitOk;

    int messages = 0;
    for (const SampleFile& file : kSampleFiles) {
        const TableInfo* info = FindTable(file.table);
        std::string path = folder + "/" + file.file;
        int count = info ? LoadFresh(*info, path) : -1;
        if (count < 0) return Fail(kExitUsage, "cannot load " + path + " into " + file.table);
        messages += count;
    }
    std::printf("%zu tables loaded from %s%s\n", std::size(kSampleFiles), folder.c_str(),
                messages ? ", with the messages above" : "");
    return messages ? kExitProblems : kExitOk;
}

}  // namespace tool
