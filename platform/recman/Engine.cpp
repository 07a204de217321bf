#include "platform/recman/Engine.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recman/Backend.h"
#include "platform/recman/FileLayout.h"
#include "platform/recman/FolderOf.h"
#include "platform/recman/ParkedBlocks.h"
#include "platform/recman/PathWatch.h"
#include "platform/recman/ReadCache.h"
#include "platform/recman/RecordManager.h"

namespace recman {

namespace {

// What a position block holds: the id of its cursor and a check value, so
// that a block that was never opened (zeroed or garbage) or has been
// closed matches no cursor.
constexpr size_t kIdOffset = 0;
constexpr size_t kCheckOffset = 8;

constexpr uint16_t kVersionMajor = 1;
constexpr uint16_t kVersionMinor = 0;

uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct Request {
    uint16_t op;
    uint8_t* block;
    uint8_t* data;
    uint32_t* length;
    uint8_t* key;
    uint8_t keyLength;
    int8_t keyNumber;

    // The usable size of the data buffer (or the length of a record to write).
    uint32_t dataLength() const { return (data != nullptr && length != nullptr) ? *length : 0; }
    void setDataLength(uint32_t n) const {
        if (length != nullptr) *length = n;
    }
    size_t keyRoom() const { return key != nullptr ? keyLength : 0; }
};

// A session's hold on the cache of a file it has open: the cache, and the
// image (FileImage.h) it last read from with the cache generation that
// image belongs to. While the file's generation stays that, the image
// answers without a look into the shared cache. One per session and file,
// so that opening a position block touches no counter another thread uses.
struct CacheHold {
    std::shared_ptr<FileCache> cache;
    std::shared_ptr<const FileImage> image;
    uint64_t generation = 0;
};

// An open position block.
struct Cursor {
    uint64_t check = 0;
    std::shared_ptr<BackendFile> file;
    FileCache* cache = nullptr;       // null: the file's reads are not cached
    std::shared_ptr<CacheHold> held;  // with a cache: keeps it
    bool counted = false;             // the cache is kept fresh by change counts
    bool readOnly = false;
    bool hasRecord = false;    // a current record: update, delete, get position
    bool hasPhysical = false;  // pos is a place to step next/previous from
    int path = -1;             // key path of the logical position; -1: none
    Bytes key;                 // logical position on path: encoded key, seq
    int64_t seq = 0;
    int64_t pos = 0;
    std::string openedAs;          // the path it was opened by
    PathWatch::Proof proof;        // that the path named its file, inside a read scope
    ParkedBlocks::Place parkedAt;  // where it was parked last

    void Forget() {
        hasRecord = hasPhysical = false;
        path = -1;
    }
    // No current record and no position, as a newly opened cursor has.
    void ClearPosition() {
        Forget();
        key.clear();
        seq = pos = 0;
    }
    // Back to a new cursor's state (every member above), but for the room
    // of its key and path, which serves the slot's next user.
    void Reset() {
        check = 0;
        file.reset();
        cache = nullptr;
        held.reset();
        counted = readOnly = false;
        ClearPosition();
        openedAs.clear();
        proof = {};
        parkedAt = {};
    }
};

// The open position blocks of a session, by id. An id holds its slot's
// number in its low 32 bits and the count of the slot's uses above them, so
// that the id of a closed block never finds the slot's next cursor. Slots
// are kept for reuse: opening a block allocates nothing once the session
// has had as many open at once.
class CursorTable {
  public:
    // A new cursor, as a default Cursor; *id receives its id.
    Cursor& Add(uint64_t* id) {
        uint32_t index = 0;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& slot = m_slots[index];
        ++slot.uses;
        slot.live = true;
        ++m_live;
        *id = uint64_t{slot.uses} << 32 | index;
        return slot.cursor;
    }
    Cursor* Find(uint64_t id) {
        const auto index = static_cast<uint32_t>(id);
        if (index >= m_slots.size()) return nullptr;
        Slot& slot = m_slots[index];
        if (!slot.live || slot.uses != static_cast<uint32_t>(id >> 32)) return nullptr;
        return &slot.cursor;
    }
    void Remove(uint64_t id) {
        Cursor* cursor = Find(id);
        if (cursor == nullptr) return;
        cursor->Reset();
        m_slots[static_cast<uint32_t>(id)].live = false;
        m_free.push_back(static_cast<uint32_t>(id));
        --m_live;
    }
    size_t Size() const { return m_live; }
    template <class Visit>
    void ForEach(Visit&& visit) {
        for (Slot& slot : m_slots) {
            if (slot.live) visit(slot.cursor);
        }
    }
    void Clear() {
        m_slots.clear();
        m_free.clear();
        m_live = 0;
    }

  private:
    struct Slot {
        Cursor cursor;
        uint32_t uses = 0;
        bool live = false;
    };
    std::deque<Slot> m_slots;  // a deque: cursors stay where they are as it grows
    std::vector<uint32_t> m_free;
    size_t m_live = 0;
};

std::atomic<uint64_t> g_forks{0};   // fork() calls of the process so far
std::atomic<bool> g_parking{true};  // AllowParking

// The record manager's state for one thread: its position blocks, its open
// files (one connection each), its read scope and its transaction. Threads
// share nothing here but the read cache (ReadCache.h), so they run side by
// side; the one thread that uses a session is the only one that locks its
// mutex, but for the end of the process, which closes every session. A
// read scope holds the mutex from its beginning to its end, so that the
// calls inside it take no lock: a scope is one pricing call, which waits
// for no person (validation and the dialogs read outside scopes), so the
// end of the process waits at most that long.
class Engine {
  public:
    Engine() : m_backend(MakeFolderBackend()), m_forksSeen(g_forks.load()) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        m_secret = Mix(static_cast<uint64_t>(now) ^ reinterpret_cast<uintptr_t>(this) ^
                       static_cast<uint64_t>(::getpid()));
    }

    // This thread's session.
    static Engine& Instance();

    // Runs work with the mutex held by this thread: taken for it, or held
    // already by this thread's read scope.
    template <class Work>
    auto Locked(Work&& work) {
        std::unique_lock<std::mutex> lock(m_mutex, std::defer_lock);
        if (!m_scopeLocked) lock.lock();
        CheckFork();
        return work();
    }

    int Call(const Request& r) {
        return Locked([&] { return Dispatch(r); });
    }

    // Ends the session's work: what stop does, and what runs at exit.
    void Shutdown() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_forksSeen != g_forks.load()) {
            AbandonInheritedState();
        } else {
            CloseEverything();
        }
    }

    // The outermost scope holds the mutex until it ends, so that the calls
    // inside it take no lock (a scope is one pricing call, which waits for
    // no one: the end of the process waits for it).
    void BeginReadScope() {
        if (!m_scopeLocked) {
            m_mutex.lock();
            m_scopeLocked = true;
        }
        CheckFork();
        if (m_readScopes++ == 0) {
            m_backend->BeginScope();
            ReadCache::Instance().Poll();
            m_paths.Refresh();
            m_counts = Counts::kUnread;
        }
    }

    void EndReadScope() {
        if (!m_scopeLocked) {  // (no scope of this thread began)
            std::lock_guard<std::mutex> lock(m_mutex);
            CheckFork();
            if (m_readScopes > 0 && --m_readScopes == 0) EndReads();
            return;
        }
        CheckFork();
        if (m_readScopes > 0 && --m_readScopes == 0) EndReads();
        if (m_readScopes > 0) return;  // an outer scope goes on
        m_scopeLocked = false;
        m_mutex.unlock();
    }

    EngineCounters Counters() {
        return Locked([&] {
            return EngineCounters{m_cursors.Size() - m_parked.Count(), m_pool.size(), m_filesOpened,
                                  m_parked.Count()};
        });
    }

  private:
    struct Pooled {
        std::shared_ptr<BackendFile> file;
        FileId id;         // the file's
        std::string path;  // absolute, to tell whether it is still the file at its path
        std::shared_ptr<FileCache> cache;
        bool counted = false;
        std::shared_ptr<CacheHold> held;
    };

    void CheckFork() {
        if (m_forksSeen != g_forks.load(std::memory_order_relaxed)) AbandonInheritedState();
    }

    int Dispatch(const Request& r) {
        switch (r.op) {
            case kOpen:
                return Open(r);
            case kClose:
                return Close(r);
            case kInsert:
                return WithCursor(r, &Engine::Insert);
            case kUpdate:
                return WithCursor(r, &Engine::Update);
            case kDelete:
                return WithCursor(r, &Engine::Delete);
            case kGetEqual:
            case kGetGreater:
            case kGetGreaterOrEqual:
            case kGetLessThan:
            case kGetLessOrEqual:
            case kGetFirst:
            case kGetLast:
                return WithCursor(r, &Engine::GetByKey);
            case kGetNext:
            case kGetPrevious:
                return WithCursor(r, &Engine::GetNextOrPrevious);
            case kCreate:
                return Create(r);
            case kStat:
                return WithCursor(r, &Engine::Stat);
            case kBeginTransaction:
                if (m_inTransaction) return kTransactionActive;
                m_inTransaction = true;
                return kSuccess;
            case kEndTransaction:
                return EndTransaction(true);
            case kAbortTransaction:
                return EndTransaction(false);
            case kGetPosition:
                return WithCursor(r, &Engine::GetPosition);
            case kGetDirect:
                return WithCursor(r, &Engine::GetDirect);
            case kStepFirst:
            case kStepLast:
            case kStepNext:
            case kStepPrevious:
                return WithCursor(r, &Engine::StepOp);
            case kStop:
            case kReset:
                CloseEverything();
                return kSuccess;
            case kVersion:
                return Version(r);
            default:
                return kInvalidOperation;
        }
    }

    // --- position blocks ----------------------------------------------------------

    Cursor* Lookup(const uint8_t* block) {
        if (block == nullptr) return nullptr;
        uint64_t check = 0;
        std::memcpy(&check, block + kCheckOffset, sizeof check);
        Cursor* cursor = m_cursors.Find(IdOf(block));
        if (cursor == nullptr || cursor->check != check) return nullptr;
        return cursor;
    }

    void Forget(uint8_t* block) {
        m_cursors.Remove(IdOf(block));
        Unstamp(block);
    }

    // A block as an open leaves it, naming cursor id with its check value.
    static void Stamp(uint8_t* block, uint64_t id, uint64_t check) {
        std::memset(block, 0, kPositionBlockSize);
        std::memcpy(block + kIdOffset, &id, sizeof id);
        std::memcpy(block + kCheckOffset, &check, sizeof check);
    }
    // A block as a close leaves it: naming no cursor.
    static void Unstamp(uint8_t* block) { std::memset(block + kIdOffset, 0, 16); }
    static uint64_t IdOf(const uint8_t* block) {
        uint64_t id = 0;
        std::memcpy(&id, block + kIdOffset, sizeof id);
        return id;
    }

    // Whether an open's mode (its key number) opens read-only; false for a
    // mode that is none: 0 normal, -1 accelerated (the same here), -2 read-only.
    static bool OpenMode(int8_t mode, bool* readOnly) {
        if (mode != 0 && mode != -1 && mode != -2) return false;
        *readOnly = mode == -2;
        return true;
    }

    using CursorOp = int (Engine::*)(const Request&, Cursor&);

    int WithCursor(const Request& r, CursorOp op) {
        Cursor* c = Lookup(r.block);
        if (c == nullptr) return kFileNotOpen;
        return (this->*op)(r, *c);
    }

    // A key number of the file, or -1.
    static int KeyPath(const Cursor& c, int8_t keyNumber) {
        if (keyNumber < 0 || static_cast<size_t>(keyNumber) >= c.file->Layout().keys.size()) {
            return -1;
        }
        return keyNumber;
    }

    // The path name in the key buffer: zero-terminated within keyLength.
    static Status ReadPath(const Request& r, std::string* path) {
        if (r.key == nullptr) return kInvalidFileName;
        const void* end = std::memchr(r.key, 0, r.keyLength);
        if (end == nullptr || end == r.key) return kInvalidFileName;
        path->assign(reinterpret_cast<const char*>(r.key),
                     static_cast<const uint8_t*>(end) - r.key);
        return kSuccess;
    }

    // --- open, close, create --------------------------------------------------------

    int Open(const Request& r) {
        if (r.block == nullptr) return kFileNotOpen;
        bool readOnly = false;
        if (!OpenMode(r.keyNumber, &readOnly)) return kInvalidOperation;
        std::string path;
        if (Status st = ReadPath(r, &path); st != kSuccess) return st;

        const Pooled* pooled = nullptr;
        if (Status st = OpenFile(path, &pooled); st != kSuccess) return st;

        if (Lookup(r.block) != nullptr) Forget(r.block);
        uint64_t id = 0;
        Cursor& c = m_cursors.Add(&id);
        c.check = Mix(id ^ m_secret);
        c.file = pooled->file;
        c.held = pooled->held;
        c.cache = c.held ? c.held->cache.get() : nullptr;
        c.counted = pooled->counted;
        c.readOnly = readOnly;
        c.openedAs = path;
        if (m_readScopes > 0) c.proof = m_paths.ProofOf(path, pooled->id);
        Stamp(r.block, id, c.check);
        return kSuccess;
    }

    // The pooled connection to the file now at path, or a new one. A pooled
    // connection serves only while the path still names the file it has
    // open: a file deleted or replaced since is opened afresh.
    // Inside a read scope a path identified before, whose folder has not
    // changed since, is not looked up again (PathWatch.h).
    Status OpenFile(const std::string& path, const Pooled** out) {
        // Only identities that follow their folder are remembered; a change
        // that makes a folder's files live elsewhere (its store
        // configuration) is a change in the folder, which forgets them.
        FileId id;
        const bool scoped = m_readScopes > 0;
        if (!scoped || !m_paths.Known(path, &id)) {
            if (Status st = m_backend->Identify(path, &id); st != kSuccess) return st;
            if (scoped && m_backend->IdentityFollowsFolder(path)) m_paths.Remember(path, id);
        }
        for (const Pooled& p : m_pool) {
            if (p.id == id) {
                *out = &p;
                return kSuccess;
            }
        }
        std::unique_ptr<BackendFile> opened;
        if (Status st = m_backend->Open(path, &opened); st != kSuccess) return st;
        ++m_filesOpened;
        PruneStaleFiles();
        std::string absolute = path;
        if (path[0] != '/') {
            char cwd[4096];
            if (::getcwd(cwd, sizeof cwd) != nullptr) absolute = std::string(cwd) + "/" + path;
        }
        const BackendFile::Freshness freshness = opened->CacheFreshness();
        std::shared_ptr<FileCache> cache = ReadCache::Instance().For(absolute, id, freshness);
        const bool counted = cache && freshness == BackendFile::Freshness::kCounted;
        // Its cache may hold what another session read: its count comes first.
        if (counted && m_counts == Counts::kRead) m_counts = Counts::kUnread;
        std::shared_ptr<CacheHold> held =
            cache ? std::make_shared<CacheHold>(CacheHold{cache, nullptr, 0}) : nullptr;
        const FileId openedId = opened->Id();
        m_pool.push_back({std::shared_ptr<BackendFile>(std::move(opened)), openedId,
                          std::move(absolute), std::move(cache), counted, std::move(held)});
        *out = &m_pool.back();
        return kSuccess;
    }

    // Closes pooled connections that no position block uses and whose file
    // is no longer at its path.
    void PruneStaleFiles() {
        std::erase_if(m_pool, [&](const Pooled& p) {
            if (p.file.use_count() > 1) return false;
            FileId now;
            return m_backend->Identify(p.path, &now) != kSuccess || !(now == p.file->Id());
        });
    }

    int Close(const Request& r) {
        if (Lookup(r.block) == nullptr) return kFileNotOpen;
        Forget(r.block);
        return kSuccess;
    }

  public:
    // ParkPositionBlock (Engine.h): the block is left as Close leaves it.
    bool Park(uint8_t* block) {
        return Locked([&] {
            Cursor* c = Lookup(block);
            if (c == nullptr || c->proof.Empty()) return false;
            if (!m_parked.Put(c->openedAs, c->parkedAt, IdOf(block))) return false;
            // Closed for every copy of the block too.
            c->check = Mix(c->check);
            Unstamp(block);
            return true;
        });
    }

    // ReopenParked (Engine.h): the cursor is left as Open leaves a new one.
    bool Reopen(uint8_t* block, std::string_view path, int8_t mode) {
        bool readOnly = false;
        if (!OpenMode(mode, &readOnly)) return false;
        return Locked([&] {
            uint64_t id = 0;
            ParkedBlocks::Place place;
            if (m_readScopes == 0 || !m_parked.Take(path, &id, &place)) return false;
            Cursor* c = m_cursors.Find(id);
            if (c == nullptr) return false;
            c->parkedAt = place;
            // Open would find the same file: the path's identity, known
            // when the cursor was opened, is known still.
            if (!m_paths.Holds(c->proof)) {
                m_cursors.Remove(id);
                return false;
            }
            if (Lookup(block) != nullptr) Forget(block);
            c->ClearPosition();
            c->readOnly = readOnly;
            Stamp(block, id, c->check);
            return true;
        });
    }

  private:
    int Create(const Request& r) {
        std::string path;
        if (Status st = ReadPath(r, &path); st != kSuccess) return st;
        FileLayout layout;
        if (Status st = ParseFileDefinition(r.data, r.dataLength(), &layout); st != kSuccess)
            return st;
        if (r.keyNumber == -1) {
            FileId id;
            if (m_backend->Identify(path, &id) == kSuccess) return kFileExists;
        }
        return m_backend->Create(path, layout);
    }

    // --- reads ------------------------------------------------------------------------

    // Copies a record to the caller and makes it current on path (-1: a
    // physical read, which leaves no key path). A buffer shorter than the
    // record receives its first bytes and status 22; the record is current
    // all the same.
    int Deliver(const Request& r, Cursor& c, const Row& row, int path) {
        const FileLayout& layout = c.file->Layout();
        if (row.data.size() < layout.recordLength) return kIoError;
        c.hasRecord = c.hasPhysical = true;
        c.pos = row.pos;
        c.path = path;
        if (path >= 0) {
            c.key = row.key;
            c.seq = row.seq;
            const Key& key = layout.keys[static_cast<size_t>(path)];
            if (r.key != nullptr)
                ExtractKey(key, reinterpret_cast<const uint8_t*>(row.data.data()), r.key);
        }
        const uint32_t room = r.dataLength();
        if (room < row.data.size()) {
            if (room > 0) std::memcpy(r.data, row.data.data(), room);
            return kWrongLength;
        }
        std::memcpy(r.data, row.data.data(), row.data.size());
        r.setDataLength(static_cast<uint32_t>(row.data.size()));
        return kSuccess;
    }

    int GetByKey(const Request& r, Cursor& c) {
        const int path = KeyPath(c, r.keyNumber);
        if (path < 0) return kInvalidKeyNumber;
        const Key& key = c.file->Layout().keys[static_cast<size_t>(path)];
        Seek how = Seek::kFirst;
        switch (r.op) {
            case kGetEqual:
                how = Seek::kEqual;
                break;
            case kGetGreater:
                how = Seek::kGreater;
                break;
            case kGetGreaterOrEqual:
                how = Seek::kGreaterOrEqual;
                break;
            case kGetLessThan:
                how = Seek::kLess;
                break;
            case kGetLessOrEqual:
                how = Seek::kLessOrEqual;
                break;
            case kGetLast:
                how = Seek::kLast;
                break;
            default:
                break;
        }
        const bool byValue = how != Seek::kFirst && how != Seek::kLast;
        if ((byValue && r.key == nullptr) || r.keyRoom() < (r.key ? key.length : 0)) {
            return kKeyBufferTooShort;
        }
        // (The session's buffer: a key seldom fits a string's own room.)
        if (byValue) {
            EncodeKey(key, r.key, &m_value);
        } else {
            m_value.clear();
        }
        const Row* row = nullptr;
        const Status st = FindRow(c, path, how, m_value, 0, &row);
        if (st == kKeyNotFound) {
            c.Forget();
            return byValue ? kKeyNotFound : kEndOfFile;
        }
        if (st != kSuccess) return st;
        return Deliver(r, c, *row, path);
    }

    // Next or previous on the key path of the current position. After the
    // current record was deleted this continues from where it was; after it
    // was updated, from its new place.
    int GetNextOrPrevious(const Request& r, Cursor& c) {
        const int path = KeyPath(c, r.keyNumber);
        if (path < 0) return kInvalidKeyNumber;
        if (c.path < 0) return kInvalidPositioning;
        if (path != c.path) return kDifferentKeyNumber;
        const Key& key = c.file->Layout().keys[static_cast<size_t>(path)];
        if (r.keyRoom() < (r.key ? key.length : 0)) return kKeyBufferTooShort;
        const Seek how = r.op == kGetNext ? Seek::kAfter : Seek::kBefore;
        const Row* row = nullptr;
        const Status st = FindRow(c, path, how, c.key, c.seq, &row);
        if (st == kKeyNotFound) return kEndOfFile;
        if (st != kSuccess) return st;
        const Row found = *row;  // Deliver changes c.key, which may be what row holds
        return Deliver(r, c, found, path);
    }

    int StepOp(const Request& r, Cursor& c) {
        Step how = Step::kFirst;
        switch (r.op) {
            case kStepLast:
                how = Step::kLast;
                break;
            case kStepNext:
                how = Step::kNext;
                break;
            case kStepPrevious:
                how = Step::kPrevious;
                break;
            default:
                break;
        }
        const bool fromCurrent = how == Step::kNext || how == Step::kPrevious;
        if (fromCurrent && !c.hasPhysical) return kInvalidPositioning;
        Reading(c);
        const Status st = c.file->StepTo(how, c.pos, &m_row);
        if (st == kKeyNotFound) {
            if (!fromCurrent) c.Forget();
            return kEndOfFile;
        }
        if (st != kSuccess) return st;
        return Deliver(r, c, m_row, -1);
    }

    int GetDirect(const Request& r, Cursor& c) {
        const int path = KeyPath(c, r.keyNumber);
        if (path < 0) return kInvalidKeyNumber;
        if (r.dataLength() < 4) return kWrongLength;
        const Key& key = c.file->Layout().keys[static_cast<size_t>(path)];
        if (r.keyRoom() < (r.key ? key.length : 0)) return kKeyBufferTooShort;
        Reading(c);
        const Status st = c.file->ReadAt(GetU32(r.data), path, &m_row);
        if (st == kKeyNotFound) return kInvalidRecordAddress;
        if (st != kSuccess) return st;
        return Deliver(r, c, m_row, path);
    }

    int GetPosition(const Request& r, Cursor& c) {
        if (!c.hasRecord) return kInvalidPositioning;
        if (r.dataLength() < 4) return kWrongLength;
        PutU32(r.data, static_cast<uint32_t>(c.pos));
        r.setDataLength(4);
        return kSuccess;
    }

    // The file definition followed by the key definitions as created, with the record
    // count (32-bit) at bytes 6-9 of the file definition.
    int Stat(const Request& r, Cursor& c) {
        const Bytes& definition = c.file->Layout().definition;
        uint64_t count = 0;
        Reading(c);
        if (Status st = c.file->Count(&count); st != kSuccess) return st;
        if (r.dataLength() < definition.size()) return kWrongLength;
        std::memcpy(r.data, definition.data(), definition.size());
        PutU32(r.data + 6, count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count));
        r.setDataLength(static_cast<uint32_t>(definition.size()));
        return kSuccess;
    }

    int Version(const Request& r) {
        if (r.dataLength() < 5) return kWrongLength;
        PutU16(r.data, kVersionMajor);
        PutU16(r.data + 2, kVersionMinor);
        r.data[4] = 'N';
        r.setDataLength(5);
        return kSuccess;
    }

    // --- writes -----------------------------------------------------------------------

    // The length check of a record to write: exactly the record length, or
    // at least it for variable-length files.
    static bool RightLength(const FileLayout& layout, uint32_t length) {
        return layout.variableLength() ? length >= layout.recordLength
                                       : length == layout.recordLength;
    }

    static std::vector<Bytes> EncodeAll(const FileLayout& layout, const uint8_t* record) {
        std::vector<Bytes> keys;
        keys.reserve(layout.keys.size());
        for (const Key& key : layout.keys) keys.push_back(EncodeRecordKey(key, record));
        return keys;
    }

    // Within the process transaction a file joins it at its first write.
    Status JoinTransaction(const std::shared_ptr<BackendFile>& file) {
        if (!m_inTransaction || file->InTransaction()) return kSuccess;
        // A file that joined and is out again was rolled back by the store
        // on an error: what it wrote is lost, and so is the transaction.
        for (const auto& joined : m_transactionFiles) {
            if (joined == file) return kIoError;
        }
        if (Status st = file->Begin(); st != kSuccess) return st;
        m_transactionFiles.push_back(file);
        return kSuccess;
    }

    // A busy file refuses a record write with "record locked".
    static int WriteStatus(Status st) { return st == kFileLocked ? kRecordLocked : st; }

    int Insert(const Request& r, Cursor& c) {
        if (c.readOnly) return kAccessDenied;
        EndReading(c.file);
        const FileLayout& layout = c.file->Layout();
        const int path = KeyPath(c, r.keyNumber);
        if (path < 0) return kInvalidKeyNumber;
        const uint32_t length = r.dataLength();
        if (!RightLength(layout, length)) return kWrongLength;
        const Key& key = layout.keys[static_cast<size_t>(path)];
        if (r.keyRoom() < (r.key ? key.length : 0)) return kKeyBufferTooShort;

        const Bytes data(reinterpret_cast<const char*>(r.data), length);
        const std::vector<Bytes> keys = EncodeAll(layout, r.data);
        if (Status st = JoinTransaction(c.file); st != kSuccess) return WriteStatus(st);
        int64_t pos = 0;
        if (Status st = c.file->Insert(data, keys, &pos, &m_seqs); st != kSuccess) {
            return WriteStatus(st);
        }
        if (!m_inTransaction) Committed(c.file);
        c.hasRecord = c.hasPhysical = true;
        c.pos = pos;
        c.path = path;
        c.key = keys[static_cast<size_t>(path)];
        c.seq = m_seqs[static_cast<size_t>(path)];
        if (r.key != nullptr) {
            const Bytes value = ExtractKey(key, r.data);
            std::memcpy(r.key, value.data(), value.size());
        }
        return kSuccess;
    }

    int Update(const Request& r, Cursor& c) {
        if (c.readOnly) return kAccessDenied;
        if (!c.hasRecord) return kInvalidPositioning;
        EndReading(c.file);
        const FileLayout& layout = c.file->Layout();
        const uint32_t length = r.dataLength();
        if (!RightLength(layout, length)) return kWrongLength;

        const Bytes data(reinterpret_cast<const char*>(r.data), length);
        const std::vector<Bytes> keys = EncodeAll(layout, r.data);
        const bool own = !m_inTransaction;
        Status st = own ? c.file->Begin() : JoinTransaction(c.file);
        if (st != kSuccess) return WriteStatus(st);
        st = UpdateLocked(c, data, keys);
        if (own) {
            if (st == kSuccess) st = c.file->Commit();
            if (st != kSuccess) c.file->Rollback();
            if (st == kSuccess) Committed(c.file);
        }
        if (st != kSuccess) return WriteStatus(st);
        if (c.path >= 0) {
            c.key = keys[static_cast<size_t>(c.path)];
            c.seq = m_seqs[static_cast<size_t>(c.path)];
        }
        return kSuccess;
    }

    Status UpdateLocked(Cursor& c, const Bytes& data, const std::vector<Bytes>& keys) {
        const FileLayout& layout = c.file->Layout();
        Status st = c.file->ReadAt(c.pos, -1, &m_row);
        if (st == kKeyNotFound) return kInvalidPositioning;  // gone meanwhile
        if (st != kSuccess) return st;
        if (m_row.data.size() < layout.recordLength) return kIoError;
        const auto* old = reinterpret_cast<const uint8_t*>(m_row.data.data());
        for (size_t n = 0; n < layout.keys.size(); ++n) {
            if (!layout.keys[n].modifiable && EncodeRecordKey(layout.keys[n], old) != keys[n]) {
                return kKeyNotModifiable;
            }
        }
        st = c.file->Update(c.pos, data, keys, &m_seqs);
        return st == kKeyNotFound ? kInvalidPositioning : st;
    }

    // Deleting leaves no current record but keeps the place it had, for get
    // next/previous and step next/previous.
    int Delete(const Request& r, Cursor& c) {
        if (c.readOnly) return kAccessDenied;
        if (!c.hasRecord) return kInvalidPositioning;
        EndReading(c.file);
        if (Status st = JoinTransaction(c.file); st != kSuccess) return WriteStatus(st);
        const Status st = c.file->Delete(c.pos);
        if (st == kKeyNotFound) return kInvalidPositioning;
        if (st != kSuccess) return WriteStatus(st);
        if (!m_inTransaction) Committed(c.file);
        c.hasRecord = false;
        return kSuccess;
    }

    // --- transactions and the end of work ------------------------------------------------

    int EndTransaction(bool commit) {
        if (!m_inTransaction) return kTransactionError;
        Status result = kSuccess;
        for (const auto& file : m_transactionFiles) {
            if (commit && result == kSuccess) {
                if (!file->InTransaction()) {
                    result = kIoError;  // the store rolled it back on an error
                } else {
                    result = file->Commit();
                    if (result == kSuccess) Committed(file);
                }
            }
            if (file->InTransaction()) file->Rollback();
        }
        if (!commit || result != kSuccess) {
            // A rolled-back insert's position may be given out again: no
            // block may keep a record of these files as its current one.
            m_cursors.ForEach([&](Cursor& cursor) {
                for (const auto& file : m_transactionFiles) {
                    if (cursor.file == file) cursor.hasRecord = false;
                }
            });
        }
        m_transactionFiles.clear();
        m_inTransaction = false;
        return result;
    }

    // --- read scopes and the read cache ------------------------------------------------

    // Inside a read scope a file's reads share one read transaction. Answers
    // the cache generation that the reads of that transaction belong to:
    // the file's generation when the transaction began, before it saw
    // anything (0 without a cache).
    uint64_t Reading(const Cursor& c) {
        const uint64_t now = c.cache ? c.cache->Generation() : 0;
        if (m_readScopes == 0 || c.file->InTransaction()) return now;
        for (const ReadFile& open : m_readFiles) {
            if (open.file == c.file) return open.generation;
        }
        if (c.file->BeginRead()) m_readFiles.push_back({c.file, now});
        return now;
    }

    void EndReading(const std::shared_ptr<BackendFile>& file) {
        for (auto it = m_readFiles.begin(); it != m_readFiles.end(); ++it) {
            if (it->file == file) {
                file->EndRead();
                m_readFiles.erase(it);
                return;
            }
        }
    }

    void EndReads() {
        for (const ReadFile& open : m_readFiles) open.file->EndRead();
        m_readFiles.clear();
        ReadCache::Instance().Count(m_hits, m_misses);
        m_hits = m_misses = 0;
        m_backend->EndScope();
    }

    // A seek, answered from the read cache where it may be: inside a read
    // scope, on a file that this session is not writing.
    Status FindRow(Cursor& c, int path, Seek how, const Bytes& key, int64_t seq, const Row** out) {
        if (c.counted && m_readScopes > 0 && m_counts == Counts::kUnread) ReadCounts();
        const bool cached = c.cache && m_readScopes > 0 && !c.file->InTransaction() &&
                            (!c.counted || m_counts == Counts::kRead);
        if (cached) {
            CacheHold& held = *c.held;
            if (!held.image || held.generation != c.cache->Generation())
                held.image = c.cache->Image(c.file->Id(), &held.generation);
            if (held.image && held.image->Covers(path)) {
                ++m_hits;
                *out = &m_row;
                return held.image->Find(path, how, key, seq, &m_row);
            }
            m_cacheKey.clear();
            m_cacheKey.push_back(static_cast<char>(path));
            m_cacheKey.push_back(static_cast<char>(how));
            m_cacheKey.append(reinterpret_cast<const char*>(&seq), sizeof seq);
            m_cacheKey.append(key);
            CachedRead hit;
            if (c.cache->Get(c.file->Id(), m_cacheKey, &hit)) {
                ++m_hits;
                if (hit.status != kSuccess) return hit.status;
                m_held = std::move(hit.row);
                *out = m_held.get();
                return kSuccess;
            }
            ++m_misses;
        }
        const uint64_t generation = Reading(c);
        if (cached) {
            if (std::shared_ptr<const FileImage> image =
                    c.cache->Missed(*c.file, generation, path)) {
                c.held->image = image;
                c.held->generation = generation;
                *out = &m_row;
                return image->Find(path, how, key, seq, &m_row);
            }
        }
        const Status st = c.file->Find(path, how, key, seq, &m_row);
        if (cached) c.cache->Put(c.file->Id(), generation, m_cacheKey, st, m_row);
        *out = &m_row;
        return st;
    }

    // The change counts of the stores of the counted files this session has
    // open, into their caches; a store whose counts cannot be read leaves
    // its files uncached for the rest of the scope.
    void ReadCounts() {
        m_counts = Counts::kRead;
        std::vector<std::string> folders;
        for (const Pooled& p : m_pool) {
            if (!p.counted) continue;
            const std::string folder = FolderOf(p.path);
            if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
            folders.push_back(folder);
            std::vector<std::pair<uint64_t, int64_t>> counts;
            if (m_backend->ChangeCounts(p.path, &counts) != kSuccess) {
                m_counts = Counts::kFailed;
                continue;
            }
            for (const Pooled& q : m_pool) {
                if (!q.counted || FolderOf(q.path) != folder) continue;
                int64_t count = 0;
                for (const auto& [id, n] : counts) {
                    if (id == q.id.b) count = n;
                }
                q.cache->SeeCount(count);
            }
        }
    }

    // A write of file is committed: the other processes' caches hear of it,
    // and this process's entries of the file go.
    void Committed(const std::shared_ptr<BackendFile>& file) {
        file->Published();
        for (const Pooled& p : m_pool) {
            if (p.file == file) ReadCache::Instance().Changed(p.cache.get());
        }
    }

    void CloseEverything() {
        EndReads();
        m_paths.Reset();
        m_parked.Clear();
        if (m_inTransaction) EndTransaction(false);
        m_cursors.Clear();
        m_pool.clear();
        m_backend->Release();
    }

    // In a child process after fork the connections of the parent must be
    // neither used nor closed (closing would touch the parent's locks and
    // journals): they are set aside for good, and every position block of
    // the parent is not open here.
    void AbandonInheritedState() {
        static auto* const inherited = new std::vector<std::shared_ptr<BackendFile>>();
        m_cursors.ForEach([&](Cursor& cursor) { inherited->push_back(std::move(cursor.file)); });
        for (Pooled& p : m_pool) inherited->push_back(std::move(p.file));
        for (auto& file : m_transactionFiles) inherited->push_back(std::move(file));
        for (auto& open : m_readFiles) inherited->push_back(std::move(open.file));
        m_readFiles.clear();
        m_paths.Reset();
        m_parked.Clear();
        m_cursors.Clear();
        m_pool.clear();
        m_transactionFiles.clear();
        m_inTransaction = false;
        m_forksSeen = g_forks.load(std::memory_order_relaxed);
    }

    std::mutex m_mutex;
    // Whether this thread's read scope holds m_mutex (only the session's
    // own thread reads or sets it).
    bool m_scopeLocked = false;
    std::unique_ptr<Backend> m_backend;
    CursorTable m_cursors;
    std::vector<Pooled> m_pool;
    bool m_inTransaction = false;
    std::vector<std::shared_ptr<BackendFile>> m_transactionFiles;
    int m_readScopes = 0;  // ReadScope objects alive
    struct ReadFile {
        std::shared_ptr<BackendFile> file;
        uint64_t generation;  // of its cache when the read transaction began
    };
    std::vector<ReadFile> m_readFiles;  // with a read transaction
    std::string m_cacheKey;             // reused by every cached read
    Bytes m_value;                      // the key a read by key seeks, reused
    uint64_t m_hits = 0, m_misses = 0;  // of the scope, counted into the cache at its end
    // The change counts of counted files in this read scope: not read yet,
    // read into their caches, or unreadable (their reads go to the store).
    enum class Counts { kUnread, kRead, kFailed } m_counts = Counts::kUnread;
    std::shared_ptr<const Row> m_held;  // the last answer from the cache
    PathWatch m_paths;
    ParkedBlocks m_parked;     // closed by their tables, kept open
    uint64_t m_forksSeen = 0;  // g_forks when this session last checked
    uint64_t m_secret = 0;
    uint64_t m_filesOpened = 0;
    Row m_row;  // reused by every read
    std::vector<int64_t> m_seqs;
};

// Every session of the process, for the end of the process.
struct Sessions {
    std::mutex mutex;
    std::vector<Engine*> all;
};

Sessions& AllSessions() {
    static auto* const sessions = new Sessions();  // never destroyed: used at exit
    return *sessions;
}

// A fork leaves the child one thread: the sessions of the others are not
// the child's to close. The list is held across fork so that no other
// thread has it half-changed in the child.
void BeforeFork() { AllSessions().mutex.lock(); }
void AfterForkParent() { AllSessions().mutex.unlock(); }
void AfterForkChild() {
    g_forks.fetch_add(1, std::memory_order_relaxed);
    AllSessions().all.clear();
    AllSessions().mutex.unlock();
}

// A thread's session: made at its first call, closed when the thread ends.
struct ThreadSession {
    Engine* engine = nullptr;
    ~ThreadSession() {
        if (engine == nullptr) return;
        {
            Sessions& sessions = AllSessions();
            std::lock_guard<std::mutex> lock(sessions.mutex);
            std::erase(sessions.all, engine);
        }
        engine->Shutdown();
        delete engine;
    }
};

Engine& Engine::Instance() {
    static const bool forkHandlers =
        pthread_atfork(&BeforeFork, &AfterForkParent, &AfterForkChild) == 0;
    (void)forkHandlers;
    thread_local ThreadSession session;
    if (session.engine == nullptr) {
        session.engine = new Engine();
        Sessions& sessions = AllSessions();
        std::lock_guard<std::mutex> lock(sessions.mutex);
        sessions.all.push_back(session.engine);
    }
    return *session.engine;
}

// Closes every session's connections at process exit.
struct ExitCloser {
    ~ExitCloser() {
        Sessions& sessions = AllSessions();
        std::lock_guard<std::mutex> lock(sessions.mutex);
        for (Engine* engine : sessions.all) engine->Shutdown();
    }
} g_exitCloser;

}  // namespace

EngineCounters Counters() { return Engine::Instance().Counters(); }

ReadScope::ReadScope() { Engine::Instance().BeginReadScope(); }

ReadScope::~ReadScope() { Engine::Instance().EndReadScope(); }

bool ParkPositionBlock(void* block) {
    return block != nullptr && g_parking.load(std::memory_order_relaxed) &&
           Engine::Instance().Park(static_cast<uint8_t*>(block));
}

bool ReopenParked(void* block, std::string_view path, int8_t mode) {
    return block != nullptr && !path.empty() && g_parking.load(std::memory_order_relaxed) &&
           Engine::Instance().Reopen(static_cast<uint8_t*>(block), path, mode);
}

void AllowParking(bool allow) { g_parking.store(allow, std::memory_order_relaxed); }

}  // namespace recman

extern "C" int RecordManager(uint16_t operation, void* positionBlock, void* dataBuffer,
                             uint32_t* dataLength, void* keyBuffer, uint8_t keyLength,
                             int8_t keyNumber) {
    const recman::Request request{
        operation,  static_cast<uint8_t*>(positionBlock), static_cast<uint8_t*>(dataBuffer),
        dataLength, static_cast<uint8_t*>(keyBuffer),     keyLength,
        keyNumber};
    return recman::Engine::Instance().Call(request);
}
