#include "platform/recman/FileImage.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/recman/RecordPacking.h"

namespace recman {

namespace {

// The first eight bytes of key, big-endian, zeros after a shorter key: two
// keys whose prefixes differ compare as their prefixes do.
uint64_t KeyPrefix(std::string_view key) {
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i) {
        prefix <<= 8;
        if (i < key.size()) prefix |= static_cast<unsigned char>(key[i]);
    }
    return prefix;
}

}  // namespace

size_t FileImage::Measure() const {
    // The arena whole, and each array that lies outside it.
    size_t size = sizeof(FileImage) + m_arena->Mapped();
    auto outside = [&](const auto& array) {
        if (m_arena->Holds(array.data())) return size_t{0};
        return array.capacity() * sizeof(array[0]);
    };
    size += outside(m_records) + outside(m_keys);
    for (const Path& path : m_paths)
        size += sizeof(Path) + outside(path.entries) + outside(path.equal) + outside(path.filter);
    return size;
}

namespace {

// The hash slots for entries: a power of two, at most half of them used.
size_t SlotsFor(size_t entries) {
    size_t slots = 16;
    while (slots < 2 * entries) slots *= 2;
    return slots;
}

// The filter words for slots: one for every sixteen.
size_t FilterWords(size_t slots) { return std::max<size_t>(slots / 16, 1); }

// The size a string that holds size bytes after count of expected items
// will come to, with an eighth to spare.
size_t Projected(size_t size, uint64_t count, uint64_t expected) {
    const double each = static_cast<double>(size) / static_cast<double>(count);
    return static_cast<size_t>(each * static_cast<double>(expected) * 1.125);
}

// Gives back a large excess of capacity; a small one is not worth a copy
// into new pages.
template <class T>
void Trim(T& held) {
    const auto* arena = held.get_allocator().arena;
    if (arena != nullptr && arena->Holds(held.data())) return;  // a copy would free nothing
    if (held.capacity() - held.size() > held.size() / 4) held.shrink_to_fit();
}

}  // namespace

std::shared_ptr<const FileImage> FileImage::Read(BackendFile& file, uint64_t paths, size_t maxBytes,
                                                 Status* status, uint64_t records) {
    // Offsets are 32-bit: no image is larger than that.
    maxBytes = std::min<size_t>(maxBytes, std::numeric_limits<uint32_t>::max());
    auto image = std::make_shared<FileImage>();
    const FileLayout& layout = file.Layout();
    image->m_paths.assign(layout.keys.size(), Path(image->m_arena.get()));
    std::vector<size_t> held;
    for (size_t n = 0; n < layout.keys.size() && n < 64; ++n) {
        if ((paths >> n & 1) == 0) continue;
        image->m_paths[n].held = true;
        image->m_paths[n].duplicates = layout.keys[n].duplicates;
        image->m_pathBits |= uint64_t{1} << n;
        held.push_back(n);
    }
    const size_t perRecord = held.size() * sizeof(Entry);
    // The memory an image of the records counted takes, once a first few
    // show their size: taken at once rather than by doubling, whose every
    // move copies into new pages (each a fault). Never more than maxBytes.
    constexpr uint64_t kSample = 64;
    records = std::min<uint64_t>(records, maxBytes / (perRecord + sizeof(Record)));
    auto takeRoom = [&] {
        const uint64_t count = image->m_count;
        const size_t recordBytes = Projected(image->m_records.size(), count, records);
        const size_t keyBytes = Projected(image->m_keys.size(), count, records);
        const size_t slots = SlotsFor(records);
        const size_t indexBytes =
            held.size() * (slots * sizeof(uint32_t) + FilterWords(slots) * sizeof(uint64_t));
        const size_t total = recordBytes + keyBytes + records * perRecord + indexBytes;
        if (total > maxBytes) return;
        // A mapping of its own pays where it holds a large page or more.
        // To spare: each array's alignment (at most 8 bytes; three arrays a
        // key path, two besides) and the strings' ends.
        const size_t arrays = 3 * held.size() + 2;
        if (total >= kLargePage) image->m_arena->Map(total + 16 * arrays);
        for (size_t n : held) image->m_paths[n].entries.reserve(records);
        image->m_records.reserve(recordBytes);
        image->m_keys.reserve(keyBytes);
    };

    bool tooBig = false;
    std::string scratch;  // a record's packed image
    *status = file.Scan(image->m_pathBits, [&](const ScannedRecord& scanned) {
        ArenaBytes& packed = image->m_records;
        const size_t grown = packed.size() + image->m_keys.size() +
                             (image->m_count + 1) * perRecord + scanned.data.size();
        bool keysFit = true;
        for (size_t n : held) keysFit = keysFit && scanned.keys[n].size() <= kMaxKeyLength;
        if (grown > maxBytes || !keysFit || image->m_count >= kMaxRecords) {
            tooBig = true;
            return false;
        }
        const auto record = static_cast<uint32_t>(packed.size());
        scratch.clear();
        PackRecord(scanned.data, &scratch);
        const Record header{scanned.pos, static_cast<uint32_t>(scratch.size()),
                            static_cast<uint32_t>(scanned.data.size())};
        packed.append(reinterpret_cast<const char*>(&header), sizeof header);
        packed.append(scratch);
        for (size_t n : held) {
            const std::string_view key = scanned.keys[n];
            image->m_paths[n].entries.push_back({KeyPrefix(key), record,
                                                 static_cast<uint32_t>(image->m_keys.size()),
                                                 scanned.seqs[n]});
            image->m_keys.push_back(static_cast<char>(key.size()));
            image->m_keys.append(key);
        }
        if (++image->m_count == kSample && records > kSample) takeRoom();
        return true;
    });
    if (*status != kSuccess || tooBig) return nullptr;

    for (Path& path : image->m_paths) {
        std::sort(path.entries.begin(), path.entries.end(), [&](const Entry& a, const Entry& b) {
            const int order = image->Compare(a, image->KeyOf(b), b.prefix);
            return order != 0 ? order < 0 : a.seq < b.seq;
        });
        Trim(path.entries);
        image->IndexEqualKeys(path);
    }
    Trim(image->m_keys);
    Trim(image->m_records);
    image->m_arena->Seal();
    image->m_size = image->Measure();
    return image;
}

namespace {

uint64_t HashOf(std::string_view key) { return std::hash<std::string_view>()(key); }

// A slot: the hash's top byte, then the entry's number plus one.
constexpr uint32_t kEntryBits = 0x00FFFFFFu;
uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 56) << 24; }

// A key's three bits in its filter word (the word: the hash's low bits).
uint64_t FilterBits(uint64_t hash) {
    return uint64_t{1} << (hash >> 32 & 63) | uint64_t{1} << (hash >> 38 & 63) |
           uint64_t{1} << (hash >> 44 & 63);
}

}  // namespace

void FileImage::IndexEqualKeys(Path& path) const {
    const size_t slots = SlotsFor(path.entries.size());
    path.equal.assign(slots, 0);
    path.filter.assign(FilterWords(slots), 0);
    const size_t words = path.filter.size() - 1;
    for (size_t i = 0; i < path.entries.size(); ++i) {
        const std::string_view key = KeyOf(path.entries[i]);
        if (i > 0 && KeyOf(path.entries[i - 1]) == key) continue;  // not the first of its value
        const uint64_t hash = HashOf(key);
        size_t slot = hash & (slots - 1);
        while (path.equal[slot] != 0) slot = (slot + 1) & (slots - 1);
        path.equal[slot] = TagOf(hash) | static_cast<uint32_t>(i + 1);
        path.filter[hash & words] |= FilterBits(hash);
    }
}

const FileImage::Entry* FileImage::FindEqual(const Path& path, std::string_view key) const {
    const size_t mask = path.equal.size() - 1;
    const uint64_t hash = HashOf(key);
    const uint64_t bits = FilterBits(hash);
    if ((path.filter[hash & (path.filter.size() - 1)] & bits) != bits) return nullptr;
    const uint32_t tag = TagOf(hash);
    const uint64_t prefix = KeyPrefix(key);
    for (size_t slot = hash & mask; path.equal[slot] != 0; slot = (slot + 1) & mask) {
        const uint32_t held = path.equal[slot];
        if ((held & ~kEntryBits) != tag) continue;
        const Entry& entry = path.entries[(held & kEntryBits) - 1];
        // Its record is read next, if the key is the one: both come at once.
        __builtin_prefetch(m_records.data() + entry.record);
        if (Compare(entry, key, prefix) == 0) return &entry;
    }
    return nullptr;
}

// The entry a seek lands on, or null. Keys compare as their bytes do
// (memcmp, then length), the order the back ends keep.
const FileImage::Entry* FileImage::Land(const Path& path, Seek how, std::string_view key,
                                        int64_t seq) const {
    const Entries& all = path.entries;
    if (all.empty()) return nullptr;
    const uint64_t prefix = KeyPrefix(key);
    auto below = [&](const Entry& e) { return Compare(e, key, prefix) < 0; };
    auto notAbove = [&](const Entry& e) { return Compare(e, key, prefix) <= 0; };
    auto first = [&](auto test) { return std::partition_point(all.begin(), all.end(), test); };
    auto at = [&](Entries::const_iterator it) { return it == all.end() ? nullptr : &*it; };
    auto before = [&](Entries::const_iterator it) {
        return it == all.begin() ? nullptr : &*(it - 1);
    };
    switch (how) {
        case Seek::kEqual:
            return FindEqual(path, key);
        case Seek::kGreater:
            return at(first(notAbove));
        case Seek::kGreaterOrEqual:
            return at(first(below));
        case Seek::kLess:
            return before(first(below));
        case Seek::kLessOrEqual:
            return before(first(notAbove));
        case Seek::kFirst:
            return &all.front();
        case Seek::kLast:
            return &all.back();
        case Seek::kAfter:
            if (!path.duplicates) return at(first(notAbove));
            return at(first([&](const Entry& e) {
                const int order = Compare(e, key, prefix);
                return order < 0 || (order == 0 && e.seq <= seq);
            }));
        case Seek::kBefore:
            if (!path.duplicates) return before(first(below));
            return before(first([&](const Entry& e) {
                const int order = Compare(e, key, prefix);
                return order < 0 || (order == 0 && e.seq < seq);
            }));
    }
    return nullptr;
}

Status FileImage::Find(int path, Seek how, const Bytes& key, int64_t seq, Row* out) const {
    if (!Covers(path)) return kKeyNotFound;
    const Entry* entry = Land(m_paths[static_cast<size_t>(path)], how, key, seq);
    if (entry == nullptr) return kKeyNotFound;
    Record record;
    std::memcpy(&record, m_records.data() + entry->record, sizeof record);
    out->pos = record.pos;
    UnpackRecord(
        std::string_view(m_records).substr(entry->record + sizeof record, record.packedLength),
        record.length, &out->data);
    const std::string_view stored = KeyOf(*entry);
    out->key.assign(stored.data(), stored.size());
    out->seq = entry->seq;
    return kSuccess;
}

}  // namespace recman
