#include "platform/recman/RecordPacking.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace recman {

namespace {

constexpr size_t kMaxLiteral = 128;
constexpr size_t kMaxRun = 64;
constexpr unsigned char kSpaces = 0x80;
constexpr unsigned char kZeros = 0xC0;

// The length of the run of c that starts at i (at most kMaxRun).
size_t RunAt(std::string_view s, size_t i, char c) {
    size_t n = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(c);
    while (n < kMaxRun && i + n + 16 <= s.size()) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i + n));
        const unsigned same =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        if (same != 0xFFFFu) return std::min(kMaxRun, n + std::countr_one(same));
        n += 16;
    }
#endif
    while (i + n < s.size() && n < kMaxRun && s[i + n] == c) ++n;
    return std::min(n, kMaxRun);
}

// Whether a run worth a token of its own starts at i: two bytes or more of
// space or zero.
bool RunStartsAt(std::string_view s, size_t i) {
    return (s[i] == ' ' || s[i] == '\0') && i + 1 < s.size() && s[i + 1] == s[i];
}

// The first place from i on, before limit, where such a run starts; limit
// where none does. Sixteen places at a time where the bytes allow.
size_t NextRunStart(std::string_view s, size_t i, size_t limit) {
#ifdef __SSE2__
    const __m128i spaces = _mm_set1_epi8(' ');
    const __m128i zeros = _mm_setzero_si128();
    while (i < limit && i + 17 <= s.size()) {
        const auto* at = reinterpret_cast<const __m128i*>(s.data() + i);
        const __m128i bytes = _mm_loadu_si128(at);
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i + 1));
        const __m128i blank =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, spaces), _mm_cmpeq_epi8(bytes, zeros));
        const auto starts = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(blank, _mm_cmpeq_epi8(bytes, next))));
        if (starts != 0) return std::min(limit, i + std::countr_zero(starts));
        i += 16;
    }
#endif
    while (i < limit && !RunStartsAt(s, i)) ++i;
    return std::min(i, limit);
}

}  // namespace

void PackRecord(std::string_view record, std::string* out) {
    // Written through a pointer into room for the longest packed form (a
    // control byte for every kMaxLiteral bytes, or fewer): a token costs no
    // check of the string's capacity.
    const size_t start = out->size();
    out->resize(start + record.size() + record.size() / kMaxLiteral + 1);
    char* to = out->data() + start;
    char* const room = out->data() + out->size();
    size_t i = 0;
    while (i < record.size()) {
        if (RunStartsAt(record, i)) {
            const size_t run = RunAt(record, i, record[i]);
            const unsigned char base = record[i] == ' ' ? kSpaces : kZeros;
            *to++ = static_cast<char>(base + run - 1);
            i += run;
            continue;
        }
        const size_t end = NextRunStart(record, i + 1, std::min(record.size(), i + kMaxLiteral));
        *to++ = static_cast<char>(end - i - 1);
        // A short literal in one 16-byte move where both sides have the
        // bytes (what it writes past the literal, later tokens overwrite).
        if (end - i <= 16 && i + 16 <= record.size() && room - to >= 16) {
            std::memcpy(to, record.data() + i, 16);
        } else {
            std::memcpy(to, record.data() + i, end - i);
        }
        to += end - i;
        i = end;
    }
    out->resize(static_cast<size_t>(to - out->data()));
}

void UnpackRecord(std::string_view packed, size_t size, std::string* out) {
    out->resize(size);
    char* to = out->data();
    char* const end = to + size;
    const char* from = packed.data();
    const char* const last = from + packed.size();
    // While the record has room for the longest run, each token is copied in
    // one fixed-size move that may write past its end (the next token, or
    // the zeros at the end, write over that): a short literal as 16 bytes
    // when the packed form has them, a run as 64.
    while (end - to >= static_cast<ptrdiff_t>(kMaxRun) && from < last) {
        const auto control = static_cast<unsigned char>(*from);
        if (control >= kSpaces) {
            std::memset(to, control < kZeros ? ' ' : '\0', kMaxRun);
            to += (control & 0x3Fu) + 1u;
            ++from;
            continue;
        }
        const size_t n = control + 1u;
        if (n <= 16 && last - from > 16) {
            std::memcpy(to, from + 1, 16);
        } else if (n <= static_cast<size_t>(last - from - 1) &&
                   n <= static_cast<size_t>(end - to)) {
            std::memcpy(to, from + 1, n);
        } else {
            break;  // cut short: the careful loop below
        }
        to += n;
        from += 1 + n;
    }
    for (size_t i = static_cast<size_t>(from - packed.data()); i < packed.size() && to < end;) {
        const auto control = static_cast<unsigned char>(packed[i++]);
        if (control < kSpaces) {
            size_t n = std::min<size_t>(control + 1u, packed.size() - i);
            n = std::min<size_t>(n, static_cast<size_t>(end - to));
            std::memcpy(to, packed.data() + i, n);
            to += n;
            i += control + 1u;
            continue;
        }
        const size_t run = std::min<size_t>((control & 0x3Fu) + 1u, static_cast<size_t>(end - to));
        std::memset(to, control < kZeros ? ' ' : '\0', run);
        to += run;
    }
    std::memset(to, 0, static_cast<size_t>(end - to));
}

}  // namespace recman
