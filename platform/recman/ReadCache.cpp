#include "platform/recman/ReadCache.h"

#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/recman/FolderOf.h"

namespace recman {

namespace {

// What a committed write (its frames written to the write-ahead log, then
// the new time Published gives the data file), a checkpoint, a replaced or
// deleted file, or a folder that moves shows as. A connection that opens or
// closes a file shows only as writes to its shared-memory index, a new
// owner of its log and closes, which change no record: those are not taken
// as changes.
constexpr uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// What may change which file a name stands for (an edit of a file in place
// shows at its close).
constexpr uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kWatched = kChanges | kNameChanges | IN_ONLYDIR;

// File systems whose changes made on other machines raise no notification here.
bool RemoteFileSystem(long type) {
    switch (static_cast<unsigned long>(type)) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x65735546:  // FUSE
        case 0x00C36400:  // Ceph
        case 0x01021997:  // 9P
        case 0x5346414F:  // AFS
        case 0x73757245:  // Coda
        case 0x564C:      // NCP
        case 0x7461636F:  // OCFS2
        case 0x01161970:  // GFS2
            return true;
        default:
            return false;
    }
}

// The data file a name in a folder belongs to: itself, or the file whose
// journal or write-ahead log it is.
std::string_view DataFileOf(std::string_view name) {
    for (std::string_view suffix : {"-wal", "-journal"}) {
        if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
            return name.substr(0, name.size() - suffix.size());
    }
    return name;
}

std::atomic<uint64_t> g_forks{0};
void CountFork() { g_forks.fetch_add(1, std::memory_order_relaxed); }

size_t EntryBytes(const std::string& key, const Row& row) {
    return key.size() + row.data.size() + row.key.size() + sizeof(Row) + 64;
}

}  // namespace

// --- one file ------------------------------------------------------------------

FileCache::~FileCache() {
    ReadCache::Instance().Release(m_bytes + (m_image ? m_image->Size() : 0));
}

void FileCache::ClearLocked() {
    ReadCache::Instance().Release(m_bytes);
    m_entries.clear();
    m_bytes = 0;
}

void FileCache::DropImageLocked() {
    if (!m_image) return;
    ReadCache::Instance().Release(m_image->Size());
    m_image.reset();
    m_hasImage.store(false, std::memory_order_relaxed);
}

std::shared_ptr<const FileImage> FileCache::Image(const FileId& id, uint64_t* generation) {
    if (!m_hasImage.load(std::memory_order_relaxed)) return nullptr;
    const uint64_t now = Generation();
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        if (m_image && m_imageGeneration == now && m_id == id) {
            *generation = now;
            return m_image;
        }
    }
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    if (m_imageGeneration != Generation() || !(m_id == id)) DropImageLocked();
    return nullptr;
}

std::shared_ptr<const FileImage> FileCache::Missed(BackendFile& file, uint64_t generation,
                                                   int path) {
    constexpr uint64_t kFirstTry = 64;         // reads missed before a file is read whole
    constexpr uint64_t kRecordsPerMiss = 256;  // the share of its records they must reach
    if (path < 0 || path >= 64) return nullptr;
    const uint64_t paths =
        m_pathsRead.fetch_or(uint64_t{1} << path, std::memory_order_relaxed) | uint64_t{1} << path;
    const uint64_t misses = m_misses.fetch_add(1, std::memory_order_relaxed) + 1;
    // Tried at 64, 128, 256... misses: the counts cost little between.
    if (misses < kFirstTry || (misses & (misses - 1)) != 0) return nullptr;
    if (m_reading.exchange(true, std::memory_order_acquire)) return nullptr;
    struct Done {
        std::atomic<bool>& reading;
        ~Done() { reading.store(false, std::memory_order_release); }
    } done{m_reading};

    // A count costs a pass over an index: a file last counted too large for
    // this many misses is not counted again until they could be enough.
    const uint64_t counted = m_counted.load(std::memory_order_relaxed);
    if (counted != UINT64_MAX && counted > misses * kRecordsPerMiss) return nullptr;
    uint64_t records = 0;
    if (file.Count(&records) != kSuccess) return nullptr;
    m_counted.store(records, std::memory_order_relaxed);
    if (records > misses * kRecordsPerMiss || records >= m_tooBig.load(std::memory_order_relaxed))
        return nullptr;
    ReadCache& cache = ReadCache::Instance();
    size_t room = cache.Room();
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        room += m_bytes;  // its entries go when the image comes, and an image it replaces
        if (m_image) room += m_image->Size();
    }
    Status status = kSuccess;
    std::shared_ptr<const FileImage> image = FileImage::Read(file, paths, room, &status, records);
    file.ReleaseMemory();  // the pages the scan read
    if (!image) {
        if (status == kSuccess) m_tooBig.store(records, std::memory_order_relaxed);
        return nullptr;
    }
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    if (Generation() != generation || !(m_id == file.Id())) return nullptr;  // changed meanwhile
    ClearLocked();
    m_entriesGeneration = generation;
    DropImageLocked();
    if (!cache.Reserve(image->Size())) return nullptr;
    m_image = image;
    m_imageGeneration = generation;
    m_hasImage.store(true, std::memory_order_relaxed);
    cache.CountImage();
    return image;
}

bool FileCache::Get(const FileId& id, const std::string& key, CachedRead* out) {
    const uint64_t now = Generation();
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        if (!(m_id == id)) return false;
        if (m_entriesGeneration == now) {
            auto it = m_entries.find(key);
            if (it == m_entries.end()) return false;
            *out = it->second;
            return true;
        }
    }
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    if (m_entriesGeneration != now) {
        ClearLocked();
        m_entriesGeneration = now;
    }
    return false;
}

void FileCache::Put(const FileId& id, uint64_t generation, const std::string& key, Status status,
                    const Row& row) {
    if (status != kSuccess && status != kKeyNotFound) return;
    CachedRead entry;
    entry.status = status;
    if (status == kSuccess) entry.row = std::make_shared<const Row>(row);
    const size_t bytes = EntryBytes(key, entry.row ? *entry.row : Row());
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    if (Generation() != generation || !(m_id == id)) return;  // changed while it was read
    if (m_entriesGeneration != generation) {
        ClearLocked();
        m_entriesGeneration = generation;
    }
    if (m_entries.count(key) != 0) return;
    ReadCache& cache = ReadCache::Instance();
    if (!cache.Reserve(bytes)) {
        ClearLocked();  // start afresh rather than grow past the limit
        if (!cache.Reserve(bytes)) return;
    }
    m_bytes += bytes;
    m_entries.emplace(key, std::move(entry));
}

// --- the process's cache ------------------------------------------------------------

ReadCache& ReadCache::Instance() {
    static ReadCache* const cache = new ReadCache();  // never destroyed: used at exit
    return *cache;
}

ReadCache::ReadCache() {
    pthread_atfork(nullptr, nullptr, &CountFork);
    Configure();
}

void ReadCache::Configure() {
    const char* off = std::getenv("TARVEL_READ_CACHE");
    const bool enabled = !(off && (std::strcmp(off, "off") == 0 || std::strcmp(off, "0") == 0));
    size_t limit = 32u << 20;
    if (const char* mb = std::getenv("TARVEL_READ_CACHE_MB")) {
        char* end = nullptr;
        const unsigned long long n = std::strtoull(mb, &end, 10);
        if (end != mb && *end == '\0' && n < (1ull << 20)) limit = static_cast<size_t>(n) << 20;
    }
    m_limit.store(limit, std::memory_order_relaxed);
    const bool was = m_enabled.exchange(enabled);
    if (was && !enabled) {
        std::lock_guard<std::mutex> lock(m_mutex);
        DropAll();
    }
}

bool ReadCache::Reserve(size_t bytes) {
    size_t now = m_bytes.load(std::memory_order_relaxed);
    do {
        if (now + bytes > m_limit.load(std::memory_order_relaxed)) return false;
    } while (!m_bytes.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
    return true;
}

void ReadCache::DropAll() {
    for (auto& [path, weak] : m_files) {
        if (auto file = weak.lock()) file->Invalidate();
    }
    m_invalidations.fetch_add(1, std::memory_order_relaxed);
}

// In a forked child the inotify instance is the parent's (reading it would
// take the parent's notifications) and the entries were the parent's: the
// child starts anew.
void ReadCache::Reset() {
    DropAll();
    m_files.clear();
    m_folderOfWatch.clear();
    m_watchOfFolder.clear();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -2;
    NamesChanged();
}

void ReadCache::Drain() {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // EAGAIN: nothing more
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            p += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                DropAll();
                NamesChanged();
                continue;
            }
            // (One folder may be watched under several names: its absolute
            // path, ".", a path through a link.)
            const auto [first, last] = m_folderOfWatch.equal_range(event->wd);
            if (first == last) continue;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                // The folder is gone from its path: nothing of it can be trusted.
                DropAll();
                NamesChanged();
                for (auto it = first; it != last; ++it) m_watchOfFolder.erase(it->second);
                m_folderOfWatch.erase(first, last);
                continue;
            }
            if (event->mask & kNameChanges) NamesChanged();
            if (event->len == 0 || (event->mask & kChanges) == 0) continue;
            const std::string_view name(event->name);
            auto endsWith = [&](std::string_view suffix) {
                return name.size() > suffix.size() &&
                       name.substr(name.size() - suffix.size()) == suffix;
            };
            if (endsWith("-shm")) continue;
            if ((event->mask & ~IN_ATTRIB) == 0 && (endsWith("-wal") || endsWith("-journal")))
                continue;
            const std::string_view dataFile = DataFileOf(name);
            for (auto folder = first; folder != last; ++folder) {
                auto file = m_files.find(folder->second + "/" + std::string(dataFile));
                if (file == m_files.end()) continue;
                if (auto cache = file->second.lock()) {
                    cache->Invalidate();
                    m_invalidations.fetch_add(1, std::memory_order_relaxed);
                } else {
                    m_files.erase(file);
                }
            }
        }
    }
}

void ReadCache::ResetAfterForkLocked() {
    const uint64_t forks = g_forks.load(std::memory_order_relaxed);
    if (m_forks == forks) return;
    m_forks = forks;
    Reset();
}

void ReadCache::Poll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ResetAfterForkLocked();
    if (m_fd >= 0) Drain();
}

const ReadCache::FolderWatch* ReadCache::WatchLocked(const std::string& folder,
                                                     const struct stat* folderStat) {
    auto known = m_watchOfFolder.find(folder);
    if (known != m_watchOfFolder.end()) return &known->second;
    if (m_fd == -2) m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) return nullptr;
    struct stat st {};
    if (folderStat != nullptr) {
        st = *folderStat;
    } else if (::stat(folder.c_str(), &st) != 0) {
        return nullptr;
    }
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) return nullptr;
    // (A folder that cannot be watched now may be later: a watch limit.)
    const int wd = ::inotify_add_watch(m_fd, folder.c_str(), kWatched);
    if (wd < 0) return nullptr;
    m_folderOfWatch.emplace(wd, folder);
    return &(m_watchOfFolder[folder] = {wd, !RemoteFileSystem(fs.f_type), st.st_dev, st.st_ino});
}

bool ReadCache::WatchNames(const std::string& folder, const struct stat& folderStat) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ResetAfterForkLocked();
    auto known = m_watchOfFolder.find(folder);
    if (known != m_watchOfFolder.end() &&
        (known->second.dev != folderStat.st_dev || known->second.ino != folderStat.st_ino)) {
        // Another folder at the path (one above it was renamed): the watch
        // is of the old one, and what was read of its files may not be
        // what the path's files hold.
        const int wd = known->second.wd;
        m_watchOfFolder.erase(known);
        const auto [first, last] = m_folderOfWatch.equal_range(wd);
        for (auto it = first; it != last; ++it) {
            if (it->second == folder) {
                m_folderOfWatch.erase(it);
                break;
            }
        }
        if (m_folderOfWatch.count(wd) == 0) ::inotify_rm_watch(m_fd, wd);
        // Only absolute names stand for cached files ("." after a change of
        // the current folder is another folder, and nothing is lost).
        if (!folder.empty() && folder[0] == '/') DropAll();
        NamesChanged();
    }
    return WatchLocked(folder, &folderStat) != nullptr;
}

std::shared_ptr<FileCache> ReadCache::For(const std::string& absolutePath, const FileId& id,
                                          BackendFile::Freshness freshness) {
    if (!Enabled() || freshness == BackendFile::Freshness::kNone || absolutePath.empty() ||
        absolutePath[0] != '/')
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    ResetAfterForkLocked();
    // The watch comes first: every change after it shows as a notification.
    if (freshness == BackendFile::Freshness::kNotified) {
        const FolderWatch* watch = WatchLocked(FolderOf(absolutePath), nullptr);
        if (watch == nullptr || !watch->local) return nullptr;
    }
    std::weak_ptr<FileCache>& slot = m_files[absolutePath];
    std::shared_ptr<FileCache> file = slot.lock();
    if (!file) {
        file = std::make_shared<FileCache>(absolutePath, id);
        slot = file;
        return file;
    }
    std::unique_lock<std::shared_mutex> entries(file->m_mutex);
    if (!(file->m_id == id)) {
        // Another file at the path now: what is held is of the old one.
        file->m_id = id;
        file->Invalidate();
        file->m_tooBig.store(UINT64_MAX, std::memory_order_relaxed);
        file->m_counted.store(UINT64_MAX, std::memory_order_relaxed);
    }
    return file;
}

void ReadCache::Changed(FileCache* file) {
    if (file == nullptr) return;
    file->Invalidate();
    m_invalidations.fetch_add(1, std::memory_order_relaxed);
}

std::vector<ReadCache::FileFigures> ReadCache::Files() {
    std::vector<FileFigures> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [path, weak] : m_files) {
        std::shared_ptr<FileCache> file = weak.lock();
        if (!file) continue;
        std::shared_lock<std::shared_mutex> entries(file->m_mutex);
        out.push_back({path, file->m_entries.size(),
                       file->m_bytes + (file->m_image ? file->m_image->Size() : 0),
                       file->m_image ? file->m_image->Records() : 0});
    }
    return out;
}

ReadCacheCounters ReadCache::Counters() const {
    return {m_hits.load(), m_misses.load(), m_invalidations.load(), m_bytes.load(),
            m_images.load()};
}

}  // namespace recman
