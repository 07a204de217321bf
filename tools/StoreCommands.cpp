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

namespace tool {

namespace {

constexpr uint16_t kMaxRecord = UINT16_MAX;
constexpr size_t kCountOffset = 6;  // the record count in a stat's file definition

std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint32_t CountIn(const std::vector<uint8_t>& definition) {
    uint32_t count = 0;
    std::memcpy(&count, definition.data() + kCountOffset, sizeof count);
    return count;
}

// The file definition of an open table, with its record count.
int ReadDefinition(CBtrieveDB& table, std::vector<uint8_t>* definition) {
    definition->assign(kMaxRecord, 0);
    uint16_t length = kMaxRecord;
    uint8_t key[256] = {};
    int rc = table.Stat(definition->data(), &length, key);
    if (rc != 0) return rc;
    definition->resize(length);
    return definition->size() < kCountOffset + sizeof(uint32_t) ? status::kWrongLength : 0;
}

// Creates the table at to with from's definition and copies every record of
// from, in physical order, in one transaction. Returns the status; *copied
// counts the records written.
int CopyTable(CBtrieveDB& from, CBtrieveDB& to, const std::string& toPath, uint32_t* copied) {
    std::vector<uint8_t> definition;
    int rc = ReadDefinition(from, &definition);
    if (rc != 0) return rc;
    const uint32_t expected = CountIn(definition);
    std::memset(definition.data() + kCountOffset, 0, sizeof(uint32_t));
    uint16_t length = static_cast<uint16_t>(definition.size());
    rc = to.CreateFile(definition.data(), &length, toPath.c_str(), 0);
    if (rc == 0) rc = to.Open(toPath.c_str());
    if (rc != 0) return rc;

    rc = to.BeginTransaction();
    if (rc != 0) return rc;
    std::vector<uint8_t> record(kMaxRecord);
    uint8_t key[256] = {};
    *copied = 0;
    for (bool first = true;; first = false) {
        uint16_t size = kMaxRecord;
        rc = first ? from.StepFirst(record.data(), &size) : from.StepNext(record.data(), &size);
        if (rc == status::kEndOfFile) break;
        if (rc == 0) rc = to.Insert(record.data(), &size, key, 0);
        if (rc != 0) {
            to.AbortTransaction();
            return rc;
        }
        ++*copied;
    }
    rc = to.EndTransaction();
    if (rc != 0) return rc;
    if (ReadDefinition(to, &definition) != 0 || CountIn(definition) != *copied ||
        *copied != expected) {
        return status::kWrongLength;
    }
    return 0;
}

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
