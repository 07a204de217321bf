// The read cache: what reads by key found in data files, kept for the whole
// process and shared by its threads, so that a record read by one pricing
// call costs the next call neither a read of the store nor a transaction.
//
// Freshness. A cached answer is used only inside a read scope (Engine.h),
// and every scope first takes in the data folders' change notifications
// (inotify). Every committed write of this engine, in any process, ends
// with a notification on the written file that comes after the write is
// visible (BackendFile::Published); a notification on a file, or on its
// journal or write-ahead log, drops what the cache holds of that file. So a
// scope never answers from the cache with data older than what was
// committed before it began. Writes of this process drop the file's
// entries at once. An answer read from the store while a change came in is
// not kept.
//
// A PostgreSQL store counts the committed writes of each table (a trigger
// of the table raises its count in the same transaction); a read scope that
// reads a cached table of a store first reads every count of the store (one
// round trip), and a count that moved drops the table's entries.
//
// Where no signal can be trusted, nothing is cached: SQLite files in a
// network file system or in a folder that cannot be watched, tables of a
// store made before it counted changes, a store whose counts cannot be read
// (a lost connection: the scope reads the store); a lost notification (the
// kernel's queue overflowed) or a folder moved or deleted drops everything.
//
// A file that keeps missing is read whole. Once the reads of a file that
// went to the store since it last changed reach a share of its records
// (one in 256, and at least 64 reads), the file is read in one scan into an
// image (FileImage.h) that answers every read of it until it changes; its
// single entries go. (On SQLite files a record read whole costs about a
// microsecond and a read that misses some 30: the scan costs at most about
// eight times what the misses before it cost, and a desk that keeps
// missing has it back by a thirtieth of the records.) The image holds the
// key paths read so far; reads on another path go on as before, and are
// soon read whole with the others. A busy order desk so reads its tables
// from memory, while a short run that prices a few lines never reads a
// table whole.
//
// Memory: the entries and images of all files together stay under a limit
// (default 32 MiB; TARVEL_READ_CACHE_MB); a file whose entries would pass
// it starts afresh, and a file whose image would pass it keeps single
// entries. TARVEL_READ_CACHE=off switches the cache off (read when the
// process first reads a file, and again by Configure).
#ifndef TARVEL_PLATFORM_RECMAN_READCACHE_H
#define TARVEL_PLATFORM_RECMAN_READCACHE_H

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/recman/Backend.h"
#include "platform/recman/FileImage.h"

namespace recman {

// One read's answer: kSuccess with the record, or kKeyNotFound.
struct CachedRead {
    Status status = kKeyNotFound;
    std::shared_ptr<const Row> row;  // null for kKeyNotFound
};

// The cache of one file (by its absolute path).
class FileCache {
  public:
    FileCache(std::string path, FileId id) : m_path(std::move(path)), m_id(id) {}
    // What it holds leaves the memory limit with it (its last session
    // closed the file).
    ~FileCache();
    FileCache(const FileCache&) = delete;
    FileCache& operator=(const FileCache&) = delete;

    const std::string& Path() const { return m_path; }

    // Take before reading the store; hand to Put with what the read found.
    uint64_t Generation() const { return m_generation.load(std::memory_order_acquire); }

    // id: the file the reader has open (a reader of a file since replaced
    // at the path gets nothing, and keeps nothing).
    bool Get(const FileId& id, const std::string& key, CachedRead* out);
    // Kept only when nothing changed the file since generation was taken.
    void Put(const FileId& id, uint64_t generation, const std::string& key, Status status,
             const Row& row);

    // The image of the whole file, when one is held for the file id and
    // the file has not changed since it was read; *generation receives the
    // generation it belongs to.
    std::shared_ptr<const FileImage> Image(const FileId& id, uint64_t* generation);

    // A read on key path path of file missed the cache and goes to the
    // store, in a read transaction that began at generation. Reads the file
    // whole when it has missed often enough (above), with every key path
    // read so far, and answers the image, else null.
    std::shared_ptr<const FileImage> Missed(BackendFile& file, uint64_t generation, int path);

    // The file changed (or may have): every entry goes, and its image.
    void Invalidate() {
        m_generation.fetch_add(1, std::memory_order_acq_rel);
        m_misses.store(0, std::memory_order_relaxed);
    }

    // The store's change count of the file, as a read scope found it: the
    // entries go when it is not the count seen before.
    void SeeCount(int64_t count) {
        if (m_count.exchange(count, std::memory_order_acq_rel) != count) Invalidate();
    }

  private:
    friend class ReadCache;
    void ClearLocked();
    void DropImageLocked();

    const std::string m_path;
    FileId m_id;  // the file the entries are of (guarded by m_mutex)
    std::atomic<uint64_t> m_generation{1};
    std::atomic<int64_t> m_count{-1};  // the change count last seen; -1 none
    std::shared_mutex m_mutex;
    uint64_t m_entriesGeneration = 1;  // the generation the entries belong to
    std::unordered_map<std::string, CachedRead> m_entries;
    size_t m_bytes = 0;
    // The image and the generation it belongs to (guarded by m_mutex).
    std::shared_ptr<const FileImage> m_image;
    uint64_t m_imageGeneration = 0;
    std::atomic<bool> m_hasImage{false};   // whether m_image may be set
    std::atomic<uint64_t> m_misses{0};     // reads that went to the store since the last change
    std::atomic<bool> m_reading{false};    // a thread reads the file whole
    std::atomic<uint64_t> m_pathsRead{0};  // the key paths read (bit n: key n)
    // The fewest records of this file id whose image did not fit (none: max).
    std::atomic<uint64_t> m_tooBig{UINT64_MAX};
    // Its records when last counted (none: max), changes or not.
    std::atomic<uint64_t> m_counted{UINT64_MAX};
};

// What the cache has done, for diagnostics and the benchmark.
struct ReadCacheCounters {
    uint64_t hits = 0;
    uint64_t misses = 0;
    uint64_t invalidations = 0;  // files dropped on a change notification or a write
    uint64_t bytes = 0;          // held now
    uint64_t images = 0;         // files read whole (FileImage) so far
};

class ReadCache {
  public:
    static ReadCache& Instance();

    // Reads TARVEL_READ_CACHE and TARVEL_READ_CACHE_MB again; switching off
    // drops every entry.
    void Configure();
    bool Enabled() const { return m_enabled.load(std::memory_order_relaxed); }

    // Takes in the change notifications that have come (the start of every
    // read scope), whether or not the cache is enabled.
    void Poll();

    // The one inotify instance of the process also tells which paths still
    // name the files they named (PathWatch.h): the names of a folder change
    // when a file of it is created, removed, renamed or closed after writing,
    // or the folder moves or goes; a lost notification may have been any of
    // these.
    //
    // Watches the names of folder, whose identity is folderStat (as stat
    // gave it just now): whether it is watched. Where the folder now at
    // the path is another than the one watched, it is watched anew, and
    // that counts as changed names.
    bool WatchNames(const std::string& folder, const struct stat& folderStat);
    // The count of name changes taken in so far: a change that came before
    // Poll returned has moved it.
    uint64_t NameChanges() const { return m_nameChanges.load(std::memory_order_acquire); }

    // The cache of the file id at absolutePath, or null when its reads may
    // not be cached (see above; freshness: how the file's changes are told,
    // BackendFile::CacheFreshness).
    std::shared_ptr<FileCache> For(const std::string& absolutePath, const FileId& id,
                                   BackendFile::Freshness freshness);

    // A write of this process to the file is committed.
    void Changed(FileCache* file);

    ReadCacheCounters Counters() const;
    // Each file's path, entries and bytes held, for diagnostics.
    struct FileFigures {
        std::string path;
        size_t entries = 0;
        size_t bytes = 0;         // entries and image
        size_t imageRecords = 0;  // records of its image (0: none)
    };
    std::vector<FileFigures> Files();
    void Count(uint64_t hits, uint64_t misses) {
        if (hits) m_hits.fetch_add(hits, std::memory_order_relaxed);
        if (misses) m_misses.fetch_add(misses, std::memory_order_relaxed);
    }
    void CountImage() { m_images.fetch_add(1, std::memory_order_relaxed); }

    // Whether a new entry of bytes may be kept (the limit); adds them.
    bool Reserve(size_t bytes);
    // The bytes that may still be kept.
    size_t Room() const {
        const size_t limit = m_limit.load(std::memory_order_relaxed);
        const size_t used = m_bytes.load(std::memory_order_relaxed);
        return used < limit ? limit - used : 0;
    }
    void Release(size_t bytes) { m_bytes.fetch_sub(bytes, std::memory_order_relaxed); }

  private:
    ReadCache();
    struct FolderWatch {
        int wd = -1;
        bool local = false;  // not a network file system: every change is told here
        dev_t dev = 0;       // the folder's identity when the watch was made
        ino_t ino = 0;
    };
    void Reset();
    void DropAll();
    // The watch of folder, made when it has none; null when it cannot be had.
    // folderStat: the folder's identity when the caller has just read it.
    const FolderWatch* WatchLocked(const std::string& folder, const struct stat* folderStat);
    // In a forked child, what the parent watched and cached is not ours.
    void ResetAfterForkLocked();
    void Drain();
    void NamesChanged() { m_nameChanges.fetch_add(1, std::memory_order_acq_rel); }

    std::atomic<bool> m_enabled{true};
    std::atomic<size_t> m_limit{32u << 20};
    std::atomic<size_t> m_bytes{0};
    std::atomic<uint64_t> m_hits{0}, m_misses{0}, m_invalidations{0}, m_images{0};
    std::atomic<uint64_t> m_nameChanges{0};

    std::mutex m_mutex;  // everything below
    int m_fd = -2;       // the inotify instance; -2 not made yet, -1 none to be had
    uint64_t m_forks = 0;
    std::unordered_multimap<int, std::string> m_folderOfWatch;          // watch -> folder
    std::unordered_map<std::string, FolderWatch> m_watchOfFolder;       // folder -> watch
    std::unordered_map<std::string, std::weak_ptr<FileCache>> m_files;  // by absolute path
};

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_READCACHE_H
