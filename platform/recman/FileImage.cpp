#include "platform/recman/FileImage.h"

#include <algorithm>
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
    size_t size = sizeof(FileImage) + m_packed.capacity() + m_keys.capacity() +
                  m_records.capacity() * sizeof(Record);
    for (const Path& path : m_paths) {
        size += sizeof(Path) + path.entries.capacity() * sizeof(Entry) +
                path.equal.capacity() * sizeof(uint32_t);
    }
    return size;
}

std::shared_ptr<const FileImage> FileImage::Read(BackendFile& file, uint64_t paths, size_t maxBytes,
                                                 Status* status) {
    // Offsets are 32-bit: no image is larger than that.
    maxBytes = std::min<size_t>(maxBytes, std::numeric_limits<uint32_t>::max());
    auto image = std::make_shared<FileImage>();
    const FileLayout& layout = file.Layout();
    image->m_paths.resize(layout.keys.size());
    std::vector<size_t> held;
    for (size_t n = 0; n < layout.keys.size() && n < 64; ++n) {
        if ((paths >> n & 1) == 0) continue;
        image->m_paths[n].held = true;
        image->m_paths[n].duplicates = layout.keys[n].duplicates;
        image->m_pathBits |= uint64_t{1} << n;
        held.push_back(n);
    }
    const size_t perRecord = sizeof(Record) + held.size() * sizeof(Entry);

    bool tooBig = false;
    *status = file.Scan([&](const ScannedRecord& scanned) {
        const size_t grown = image->m_packed.size() + image->m_keys.size() +
                             (image->m_records.size() + 1) * perRecord + scanned.data.size();
        bool keysFit = true;
        for (size_t n : held) keysFit = keysFit && scanned.keys[n].size() <= kMaxKeyLength;
        if (grown > maxBytes || !keysFit || image->m_records.size() >= kMaxRecords) {
            tooBig = true;
            return false;
        }
        const auto record = static_cast<uint32_t>(image->m_records.size());
        const auto packed = static_cast<uint32_t>(image->m_packed.size());
        PackRecord(scanned.data, &image->m_packed);
        image->m_records.push_back({scanned.pos, packed,
                                    static_cast<uint32_t>(image->m_packed.size() - packed),
                                    static_cast<uint32_t>(scanned.data.size())});
        for (size_t n : held) {
            const std::string_view key = scanned.keys[n];
            image->m_paths[n].entries.push_back({KeyPrefix(key), record,
                                                 static_cast<uint32_t>(image->m_keys.size()),
                                                 scanned.seqs[n]});
            image->m_keys.push_back(static_cast<char>(key.size()));
            image->m_keys.append(key);
        }
        return true;
    });
    if (*status != kSuccess || tooBig) return nullptr;

    for (Path& path : image->m_paths) {
        std::sort(path.entries.begin(), path.entries.end(), [&](const Entry& a, const Entry& b) {
            const int order = image->Compare(a, image->KeyOf(b), b.prefix);
            return order != 0 ? order < 0 : a.seq < b.seq;
        });
        path.entries.shrink_to_fit();
        image->IndexEqualKeys(path);
    }
    image->m_packed.shrink_to_fit();
    image->m_keys.shrink_to_fit();
    image->m_records.shrink_to_fit();
    image->m_size = image->Measure();
    return image;
}

namespace {

uint64_t HashOf(std::string_view key) { return std::hash<std::string_view>()(key); }

// A slot: the hash's top byte, then the entry's number plus one.
constexpr uint32_t kEntryBits = 0x00FFFFFFu;
uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 56) << 24; }

}  // namespace

void FileImage::IndexEqualKeys(Path& path) const {
    size_t slots = 16;
    while (slots < 2 * path.entries.size()) slots *= 2;
    path.equal.assign(slots, 0);
    for (size_t i = 0; i < path.entries.size(); ++i) {
        const std::string_view key = KeyOf(path.entries[i]);
        if (i > 0 && KeyOf(path.entries[i - 1]) == key) continue;  // not the first of its value
        const uint64_t hash = HashOf(key);
        size_t slot = hash & (slots - 1);
        while (path.equal[slot] != 0) slot = (slot + 1) & (slots - 1);
        path.equal[slot] = TagOf(hash) | static_cast<uint32_t>(i + 1);
    }
}

const FileImage::Entry* FileImage::FindEqual(const Path& path, std::string_view key) const {
    const size_t mask = path.equal.size() - 1;
    const uint64_t hash = HashOf(key);
    const uint32_t tag = TagOf(hash);
    const uint64_t prefix = KeyPrefix(key);
    for (size_t slot = hash & mask; path.equal[slot] != 0; slot = (slot + 1) & mask) {
        const uint32_t held = path.equal[slot];
        if ((held & ~kEntryBits) != tag) continue;
        const Entry& entry = path.entries[(held & kEntryBits) - 1];
        if (Compare(entry, key, prefix) == 0) return &entry;
    }
    return nullptr;
}

// The entry a seek lands on, or null. Keys compare as their bytes do
// (memcmp, then length), the order the back ends keep.
const FileImage::Entry* FileImage::Land(const Path& path, Seek how, std::string_view key,
                                        int64_t seq) const {
    const std::vector<Entry>& all = path.entries;
    if (all.empty()) return nullptr;
    const uint64_t prefix = KeyPrefix(key);
    auto below = [&](const Entry& e) { return Compare(e, key, prefix) < 0; };
    auto notAbove = [&](const Entry& e) { return Compare(e, key, prefix) <= 0; };
    auto first = [&](auto test) { return std::partition_point(all.begin(), all.end(), test); };
    auto at = [&](std::vector<Entry>::const_iterator it) {
        return it == all.end() ? nullptr : &*it;
    };
    auto before = [&](std::vector<Entry>::const_iterator it) {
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
    const Record& record = m_records[entry->record];
    out->pos = record.pos;
    UnpackRecord(std::string_view(m_packed).substr(record.packed, record.packedLength),
                 record.length, &out->data);
    const std::string_view stored = KeyOf(*entry);
    out->key.assign(stored.data(), stored.size());
    out->seq = entry->seq;
    return kSuccess;
}

}  // namespace recman
