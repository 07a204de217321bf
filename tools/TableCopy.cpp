// Copying tables between data folders, through the record manager, so that
// either folder may keep its tables in files or on a PostgreSQL server.
#include "tools/TableCopy.h"

#include <limits.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "store/TableRegistry.h"

namespace tool {

namespace {

constexpr uint16_t kMaxRecord = UINT16_MAX;
constexpr size_t kCountOffset = 6;  // the record count in a stat's file definition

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
    return definition->size() < kCountOffset + sizeof(uint32_t) ? recman::kWrongLength : 0;
}

}  // namespace

std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
        if (rc == recman::kEndOfFile) break;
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
        return recman::kWrongLength;
    }
    return 0;
}

std::string CopyFolder(const std::string& fromDir, const std::string& toDir) {
    for (const TableInfo& info : AllTables()) {
        const std::string name = info.fileName;
        std::unique_ptr<CBtrieveDB> from = info.make();
        int rc = from->Open((fromDir + "/" + name).c_str());
        if (rc == recman::kFileNotFound) continue;
        if (rc != 0) return "cannot open " + name + " (status " + std::to_string(rc) + ")";
        std::unique_ptr<CBtrieveDB> to = info.make();
        uint32_t copied = 0;
        rc = CopyTable(*from, *to, toDir + "/" + name, &copied);
        if (rc != 0) return "copy of " + name + " failed with status " + std::to_string(rc);
    }
    return "";
}

}  // namespace tool
