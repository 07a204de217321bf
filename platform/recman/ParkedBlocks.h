// The position blocks a session has parked: closed by their table objects
// but kept open, each under the path it was opened by, so that opening
// that path again in a later read scope takes one back rather than going
// through the whole open. Holds cursor ids only; the session owns the
// cursors. One thread uses an instance.
#ifndef TARVEL_PLATFORM_RECMAN_PARKEDBLOCKS_H
#define TARVEL_PLATFORM_RECMAN_PARKEDBLOCKS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace recman {

class ParkedBlocks {
  public:
    // At most this many paths, and this many blocks under one: a pricing
    // call has a few tables of each kind open at a time; past this, tables
    // close as usual.
    static constexpr size_t kMost = 64;

    // Where a block taken back was parked, to park it there again without
    // looking its path up: good while no path's place has moved since.
    struct Place {
        size_t index = 0;
        uint64_t layout = 0;  // zero: none
    };

    // Parks cursor id under path, at place when it is still good: false,
    // nothing kept, when there is no room.
    bool Put(std::string_view path, const Place& place, uint64_t id) {
        Entry* entry = place.layout == m_layout ? &m_entries[place.index] : Find(path, Print(path));
        if (entry == nullptr) entry = Room(path);
        if (entry == nullptr || entry->ids.size() == kMost) return false;
        entry->ids.push_back(id);
        ++m_count;
        return true;
    }

    // Takes the cursor id parked last under path into *id, and where it
    // was into *place: false when none is.
    bool Take(std::string_view path, uint64_t* id, Place* place) {
        if (m_count == 0) return false;
        Entry* entry = Find(path, Print(path));
        if (entry == nullptr || entry->ids.empty()) return false;
        *id = entry->ids.back();
        entry->ids.pop_back();
        --m_count;
        *place = {static_cast<size_t>(entry - m_entries.data()), m_layout};
        return true;
    }

    size_t Count() const { return m_count; }

    // Forgets every parked id without handing it on (the cursors are gone).
    void Clear() {
        m_entries.clear();
        m_count = 0;
        ++m_layout;
    }

  private:
    struct Entry {
        uint64_t print = 0;  // Print(path)
        std::string path;
        std::vector<uint64_t> ids;  // none: the entry's room is free
    };

    // Tells most paths apart at one compare: the length and the first and
    // last eight characters (tables of a folder differ in their names).
    static uint64_t Print(std::string_view path) {
        const size_t n = path.size();
        if (n < 8) {
            uint64_t print = n;
            for (const char c : path) print = print * 131 + static_cast<unsigned char>(c);
            return print;
        }
        uint64_t head = 0;
        uint64_t tail = 0;
        std::memcpy(&head, path.data(), sizeof head);
        std::memcpy(&tail, path.data() + n - sizeof tail, sizeof tail);
        return (head * 0x9e3779b97f4a7c15ULL) ^ (tail + n);
    }

    Entry* Find(std::string_view path, uint64_t print) {
        for (Entry& entry : m_entries) {
            if (entry.print == print && entry.path == path) return &entry;
        }
        return nullptr;
    }

    // An entry for path, which has none: a new one, or one whose blocks
    // have all been taken back (a path parked under again and again keeps
    // its entry). Null when there are kMost, all in use.
    Entry* Room(std::string_view path) {
        Entry* entry = nullptr;
        if (m_entries.size() < kMost) {
            entry = &m_entries.emplace_back();
        } else {
            for (Entry& e : m_entries) {
                if (e.ids.empty()) {
                    entry = &e;
                    ++m_layout;  // the entry changes path
                    break;
                }
            }
            if (entry == nullptr) return nullptr;
        }
        entry->print = Print(path);
        entry->path.assign(path);
        return entry;
    }

    std::vector<Entry> m_entries;  // one per path parked under, kept for reuse
    size_t m_count = 0;            // ids parked in all
    uint64_t m_layout = 1;         // moves on when an entry changes path
};

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_PARKEDBLOCKS_H
