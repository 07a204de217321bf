// The choice of back end per data folder: the folder's tarvel-store.conf,
// read again whenever it changes, names a PostgreSQL store; without one the
// folder's files are SQLite files. A configuration that cannot be used
// answers its status for every file of the folder and never falls back to
// files in the folder (a workstation would otherwise write to a copy of its
// own).
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "platform/recman/Backend.h"
#include "platform/recman/FolderOf.h"
#include "platform/recman/PgBackend.h"
#include "platform/recman/PgSession.h"
#include "platform/recman/StoreConfig.h"

namespace recman {

namespace {

constexpr size_t kMaxConfigSize = 64 * 1024;

class FolderBackend final : public Backend {
  public:
    FolderBackend() : m_sqlite(MakeSqliteBackend()), m_pool(std::make_shared<pg::Pool>()) {}

    Status Identify(const std::string& path, FileId* id) override {
        Backend* backend = nullptr;
        if (Status st = Choose(path, &backend); st != kSuccess) return st;
        return backend->Identify(path, id);
    }

    Status Open(const std::string& path, std::unique_ptr<BackendFile>* out) override {
        Backend* backend = nullptr;
        if (Status st = Choose(path, &backend); st != kSuccess) return st;
        return backend->Open(path, out);
    }

    Status Create(const std::string& path, const FileLayout& layout) override {
        Backend* backend = nullptr;
        if (Status st = Choose(path, &backend); st != kSuccess) return st;
        return backend->Create(path, layout);
    }

    bool IdentityFollowsFolder(const std::string& path) override {
        Backend* backend = nullptr;
        return Choose(path, &backend) == kSuccess && backend == m_sqlite.get() &&
               backend->IdentityFollowsFolder(path);
    }

    Status ChangeCounts(const std::string& path,
                        std::vector<std::pair<uint64_t, int64_t>>* counts) override {
        Backend* backend = nullptr;
        if (Status st = Choose(path, &backend); st != kSuccess) return st;
        return backend->ChangeCounts(path, counts);
    }

    void BeginScope() override {
        m_inScope = true;
        m_chosen.clear();
        for (auto& [name, store] : m_stores) store->BeginScope();
    }

    void EndScope() override {
        m_inScope = false;
        m_chosen.clear();
        for (auto& [name, store] : m_stores) store->EndScope();
    }

    void Release() override {
        m_chosen.clear();
        m_stores.clear();
        m_pool->Clear();
    }

  private:
    // What a configuration file said when it had this identity.
    struct Seen {
        bool read = false;
        struct stat st {};
        Status status = kSuccess;
        StoreConfig config;
    };

    static bool Unchanged(const struct stat& a, const struct stat& b) {
        return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
               a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
               a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }

    static Status Read(const std::string& file, StoreConfig* config) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return kAccessDenied;
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad() || text.str().size() > kMaxConfigSize) return kAccessDenied;
        return ParseStoreConfig(text.str(), config);
    }

    // The back end of path's folder; inside a scope, what the folder's
    // first look in the scope found.
    Status Choose(const std::string& path, Backend** out) {
        if (!m_inScope) return Look(FolderOf(path), out);
        auto [chosen, added] = m_chosen.try_emplace(FolderOf(path));
        if (added) chosen->second.first = Look(chosen->first, &chosen->second.second);
        *out = chosen->second.second;
        return chosen->second.first;
    }

    Status Look(const std::string& folder, Backend** out) {
        const std::string file = folder + "/" + kStoreConfigName;
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) return kAccessDenied;
            *out = m_sqlite.get();
            return kSuccess;
        }
        if (!S_ISREG(st.st_mode)) return kInvalidFileName;

        Seen& seen = m_seen[{st.st_dev, st.st_ino}];
        if (!seen.read || !Unchanged(seen.st, st)) {
            seen.read = true;
            seen.st = st;
            seen.status = Read(file, &seen.config);
            if (seen.status != kSuccess) seen.config = StoreConfig{};
        }
        if (seen.status != kSuccess) return seen.status;

        std::unique_ptr<Backend>& store = m_stores[{seen.config.conninfo, seen.config.schema}];
        if (store == nullptr) {
            store = MakePgBackend(seen.config, m_pool, ++m_storeNumber);
            if (m_inScope) store->BeginScope();
        }
        *out = store.get();
        return kSuccess;
    }

    std::unique_ptr<Backend> m_sqlite;
    std::shared_ptr<pg::Pool> m_pool;
    std::map<std::pair<dev_t, ino_t>, Seen> m_seen;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<Backend>> m_stores;
    uint64_t m_storeNumber = 0;
    bool m_inScope = false;
    // Inside a scope: each folder's back end (or status) as first looked up.
    std::map<std::string, std::pair<Status, Backend*>> m_chosen;
};

}  // namespace

std::unique_ptr<Backend> MakeFolderBackend() { return std::make_unique<FolderBackend>(); }

}  // namespace recman
