// copy-store: moves a data folder's tables from one store to another, e.g.
// from SQLite files to a PostgreSQL schema (a folder with a
// tarvel-store.conf) and back.
//
// Every registered table present in FROM_DIR is created in TO_DIR with the
// file definition its stat gives, and its records are copied in physical
// order, one transaction per table; the record counts are compared after.
// A table already in TO_DIR stops the copy before anything is written,
// unless --replace is given. One line per table on standard output:
// "ITEM.DB 1234 records".
#include <limits.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tools/Commands.h"
#include "tools/TableCopy.h"

namespace tool {

namespace {

struct Present {
    const TableInfo* info;
    std::unique_ptr<CBtrieveDB> from;
};

}  // namespace

int RunCopyStore(const Invocation& call) {
    const std::string fromDir = Resolved(call.UserPath(call.args[0]));
    const std::string toDir = Resolved(call.UserPath(call.args[1]));
    if (!IsFolder(fromDir)) return Fail(kExitUsage, "cannot open folder " + call.args[0]);
    if (!IsFolder(toDir)) return Fail(kExitUsage, "cannot open folder " + call.args[1]);
    if (fromDir == toDir) return UsageError(call, "FROM_DIR and TO_DIR are the same folder");
    const bool replace = call.Has("replace");

    // What there is to copy, and where it would land: nothing is written
    // until every table has been looked at.
    std::vector<Present> present;
    for (const TableInfo& info : AllTables()) {
        const std::string name = info.fileName;
        std::unique_ptr<CBtrieveDB> from = info.make();
        int rc = from->Open((fromDir + "/" + name).c_str());
        if (rc == recman::kFileNotFound) continue;
        if (rc != 0) {
            return Fail(kExitProblems, "cannot open " + call.args[0] + "/" + name + " (status " +
                                           std::to_string(rc) + "); nothing copied");
        }
        std::unique_ptr<CBtrieveDB> probe = info.make();
        rc = probe->Open((toDir + "/" + name).c_str());
        if (rc == 0 && !replace) {
            return Fail(kExitProblems, call.args[1] + "/" + name +
                                           " already exists; nothing copied (--replace replaces)");
        }
        if (rc != 0 && rc != recman::kFileNotFound) {
            return Fail(kExitProblems, "cannot reach " + call.args[1] + "/" + name + " (status " +
                                           std::to_string(rc) + "); nothing copied");
        }
        present.push_back({&info, std::move(from)});
    }

    int result = kExitOk;
    for (Present& p : present) {
        const std::string name = p.info->fileName;
        std::unique_ptr<CBtrieveDB> to = p.info->make();
        uint32_t copied = 0;
        const int rc = CopyTable(*p.from, *to, toDir + "/" + name, &copied);
        if (rc != 0) {
            std::fprintf(stderr, "tarvel: copy of %s failed with status %d\n", name.c_str(), rc);
            result = kExitProblems;
            continue;
        }
        std::printf("%s %u records\n", name.c_str(), copied);
    }
    std::fflush(stdout);
    return result;
}

}  // namespace tool
