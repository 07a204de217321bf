#include "platform/recman/RecordPacking.h"

#include <algorithm>
#include <cstring>

namespace recman {

namespace {

constexpr size_t kMaxLiteral = 128;
constexpr size_t kMaxRun = 64;
constexpr unsigned char kSpaces = 0x80;
constexpr unsigned char kZeros = 0xC0;

// The length of the run of c that starts at i (at most kMaxRun).
size_t RunAt(std::string_view s, size_t i, char c) {
    size_t n = 0;
    while (i + n < s.size() && n < kMaxRun && s[i + n] == c) ++n;
    return n;
}

// A run worth a token of its own: two bytes or more of space or zero.
size_t PackableRun(std::string_view s, size_t i) {
    if (s[i] != ' ' && s[i] != '\0') return 0;
    const size_t n = RunAt(s, i, s[i]);
    return n >= 2 ? n : 0;
}

}  // namespace

void PackRecord(std::string_view record, std::string* out) {
    size_t i = 0;
    while (i < record.size()) {
        if (const size_t run = PackableRun(record, i)) {
            const unsigned char base = record[i] == ' ' ? kSpaces : kZeros;
            out->push_back(static_cast<char>(base + run - 1));
            i += run;
            continue;
        }
        size_t end = i + 1;
        while (end < record.size() && end - i < kMaxLiteral && PackableRun(record, end) == 0) ++end;
        out->push_back(static_cast<char>(end - i - 1));
        out->append(record.substr(i, end - i));
        i = end;
    }
}

void UnpackRecord(std::string_view packed, size_t size, std::string* out) {
    out->resize(size);
    char* to = out->data();
    char* const end = to + size;
    for (size_t i = 0; i < packed.size() && to < end;) {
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
