// A data file held whole in memory: every record (packed, RecordPacking.h)
// with its place on every key path, as one read of the file saw it. It
// answers the back end's seeks (BackendFile::Find) with the records the
// file would answer, in the same order, at the cost of a binary search. An
// image never changes: a file that changes needs a new one (ReadCache.h
// tells when).
#ifndef TARVEL_PLATFORM_RECMAN_FILEIMAGE_H
#define TARVEL_PLATFORM_RECMAN_FILEIMAGE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recman/Arena.h"
#include "platform/recman/Backend.h"

namespace recman {

class FileImage {
  public:
    static constexpr size_t kMaxRecords = (size_t{1} << 24) - 2;

    // Reads the whole of file in one scan (BackendFile::Scan), with the
    // key paths whose bits are set in paths (bit n: key number n). Answers
    // null when it cannot: *status is then kSuccess when the image would
    // hold more than maxBytes, more than kMaxRecords records or a key
    // longer than keys may be, else the
    // scan's status (kInvalidOperation where the back end has no scan).
    // records: how many records the file was last counted to hold (0:
    // unknown), so that the image takes its memory at once.
    static std::shared_ptr<const FileImage> Read(BackendFile& file, uint64_t paths, size_t maxBytes,
                                                 Status* status, uint64_t records = 0);

    // Whether the image holds key path path (Find answers only those).
    bool Covers(int path) const {
        return path >= 0 && static_cast<size_t>(path) < m_paths.size() &&
               m_paths[static_cast<size_t>(path)].held;
    }
    uint64_t Paths() const { return m_pathBits; }

    // As BackendFile::Find on a path the image covers: kSuccess with the
    // record, its position, and its key and sequence on path; kKeyNotFound
    // when no record qualifies.
    Status Find(int path, Seek how, const Bytes& key, int64_t seq, Row* out) const;

    // The memory it holds, in bytes.
    size_t Size() const { return m_size; }
    size_t Records() const { return m_count; }

  private:
    // Each record in m_records: this header, then its packed image, so that
    // a read finds the record and its bytes in one place.
    struct Record {
        int64_t pos;
        uint32_t packedLength;
        uint32_t length;  // of the record itself
    };
    // A record's place on one key path; the key is at offset key in m_keys,
    // after a byte that holds its length; the record at offset record in
    // m_records.
    // prefix: the key's first eight bytes, as a number that orders as they
    // do (KeyPrefix), so that most comparisons read no key.
    struct Entry {
        uint64_t prefix;
        uint32_t record;
        uint32_t key;
        int64_t seq;
    };
    using Entries = std::vector<Entry, ArenaAllocator<Entry>>;
    struct Path {
        explicit Path(Arena* arena)
            : entries(ArenaAllocator<Entry>(arena)),
              equal(ArenaAllocator<uint32_t>(arena)),
              filter(ArenaAllocator<uint64_t>(arena)) {}

        bool held = false;
        bool duplicates = false;
        Entries entries;  // in key order: key, then sequence
        // Seeks for an equal key, which most reads are, by hash: in each
        // slot the first entry of a key value, plus one, in the low 24 bits,
        // and the top byte of the key's hash in the top byte (0: an empty
        // slot); a power of two in size, at most half full. A seek for a key
        // that is not there, as most seeks of some tables are, so seldom
        // reads an entry.
        std::vector<uint32_t, ArenaAllocator<uint32_t>> equal;
        // Before the slots, a filter small enough to stay in the processor's
        // cache: a key whose three bits in its word are not all set is not
        // on the path (a word for every four to eight entries: of the keys
        // that are not there, one in 30 or fewer passes).
        std::vector<uint64_t, ArenaAllocator<uint64_t>> filter;
    };

    std::string_view KeyOf(const Entry& entry) const {
        const char* at = m_keys.data() + entry.key;
        return {at + 1, static_cast<unsigned char>(at[0])};
    }
    void IndexEqualKeys(Path& path) const;
    const Entry* FindEqual(const Path& path, std::string_view key) const;
    // The order of entry's key beside key (whose prefix is given).
    int Compare(const Entry& entry, std::string_view key, uint64_t prefix) const {
        if (entry.prefix != prefix) return entry.prefix < prefix ? -1 : 1;
        return KeyOf(entry).compare(key);
    }
    const Entry* Land(const Path& path, Seek how, std::string_view key, int64_t seq) const;
    size_t Measure() const;

    // The arrays below, as far as they fit (first: it outlives them).
    std::unique_ptr<Arena> m_arena = std::make_unique<Arena>();
    // Every record: its header (Record), then its packed image.
    ArenaBytes m_records{ArenaAllocator<char>(m_arena.get())};
    // Every encoded key, each after a byte that holds its length.
    ArenaBytes m_keys{ArenaAllocator<char>(m_arena.get())};
    size_t m_count = 0;         // records
    std::vector<Path> m_paths;  // by key number
    uint64_t m_pathBits = 0;
    size_t m_size = 0;
};

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_FILEIMAGE_H
