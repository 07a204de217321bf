// Memory for the arrays of a read cache image (FileImage.h), in one mapping
// aligned to the processor's large pages (2 MiB) and marked for them
// (MADV_HUGEPAGE): filling it costs one page fault per 2 MiB rather than
// one per 4 KiB. Faults are much of what reading a table whole costs where
// they are slow, as in a virtual machine. Where the system gives no large
// pages it still works, with small ones.
//
// An Arena is mapped once, at the size its image is expected to take; the
// arrays are carved from it in turn. An array that does not fit comes from
// operator new as usual (ArenaAllocator), so a wrong guess costs only speed.
// (Under the address sanitizer every array comes from operator new.)
#ifndef TARVEL_PLATFORM_RECMAN_ARENA_H
#define TARVEL_PLATFORM_RECMAN_ARENA_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace recman {

constexpr size_t kLargePage = size_t{2} << 20;

class Arena {
  public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena();

    // Maps room for bytes; once, before any Take. False when it cannot (no
    // memory, or under the address sanitizer): Take then gives nothing.
    bool Map(size_t bytes);
    // bytes aligned to align (a power of two, at most a page), or null when
    // the room left is too small.
    void* Take(size_t bytes, size_t align);
    bool Holds(const void* p) const {
        const auto at = reinterpret_cast<uintptr_t>(p);
        return at >= reinterpret_cast<uintptr_t>(m_begin) &&
               at < reinterpret_cast<uintptr_t>(m_end);
    }
    // A block taken last goes back into the room; any other stays taken.
    void GiveBack(void* p, size_t bytes);
    // Unmaps the whole pages after the last block taken; nothing may be
    // taken after.
    void Seal();
    // The bytes mapped now.
    size_t Mapped() const { return static_cast<size_t>(m_end - m_begin); }

  private:
    char* m_begin = nullptr;
    char* m_next = nullptr;  // the first byte not taken
    char* m_end = nullptr;
};

// Takes from an arena while it has room (none: operator new).
template <class T>
struct ArenaAllocator {
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    Arena* arena = nullptr;

    ArenaAllocator() = default;
    explicit ArenaAllocator(Arena* a) : arena(a) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}  // NOLINT: converts

    T* allocate(size_t n) {
        if (arena != nullptr) {
            if (void* p = arena->Take(n * sizeof(T), alignof(T))) return static_cast<T*>(p);
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) {
        if (arena != nullptr && arena->Holds(p)) {
            arena->GiveBack(p, n * sizeof(T));
        } else {
            std::allocator<T>().deallocate(p, n);
        }
    }
    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const {
        return arena == other.arena;
    }
};

using ArenaBytes = std::basic_string<char, std::char_traits<char>, ArenaAllocator<char>>;

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_ARENA_H
