#include "platform/recman/Arena.h"

#include <sys/mman.h>
#include <unistd.h>

// Under the address sanitizer (GCC says so with __SANITIZE_ADDRESS__, clang
// with __has_feature) the arena stays empty.
#if defined(__SANITIZE_ADDRESS__)
#define TARVEL_ARENA_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVEL_ARENA_OFF 1
#endif
#endif

namespace recman {

namespace {

uintptr_t RoundUp(uintptr_t n, uintptr_t to) { return (n + to - 1) / to * to; }

size_t PageSize() {
    static const auto size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

Arena::~Arena() {
    if (m_begin != nullptr) ::munmap(m_begin, Mapped());
}

bool Arena::Map(size_t bytes) {
#if defined(TARVEL_ARENA_OFF)
    // Under the address sanitizer every array comes from operator new, where
    // it watches each one's bounds; the arena stays empty.
    (void)bytes;
    return false;
#else
    const size_t size = RoundUp(bytes, PageSize());
    // A large page more than needed, to find an aligned start in it; the
    // rest goes back.
    void* mapped = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return false;
    const auto raw = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = RoundUp(raw, kLargePage);
    if (start > raw) ::munmap(mapped, start - raw);
    const uintptr_t end = start + size;
    const uintptr_t mappedEnd = raw + size + kLargePage;
    if (mappedEnd > end) ::munmap(reinterpret_cast<void*>(end), mappedEnd - end);
    m_begin = m_next = reinterpret_cast<char*>(start);
    m_end = reinterpret_cast<char*>(end);
    ::madvise(m_begin, size, MADV_HUGEPAGE);  // a hint: small pages serve where it fails
    return true;
#endif
}

void* Arena::Take(size_t bytes, size_t align) {
    if (m_begin == nullptr) return nullptr;
    char* at = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(m_next), align));
    if (at > m_end || static_cast<size_t>(m_end - at) < bytes) return nullptr;
    m_next = at + bytes;
    return at;
}

void Arena::GiveBack(void* p, size_t bytes) {
    if (static_cast<char*>(p) + bytes == m_next) m_next = static_cast<char*>(p);
}

void Arena::Seal() {
    if (m_begin == nullptr) return;
    char* const kept =
        reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(m_next), PageSize()));
    if (kept < m_end) ::munmap(kept, static_cast<size_t>(m_end - kept));
    m_end = kept;
    m_next = kept;
    if (m_end == m_begin) m_begin = m_next = m_end = nullptr;
}

}  // namespace recman
