// FuzzBytes: takes typed values off the front of a fuzzer's input. Reading
// past the end gives zero bytes, so every input, however short, decodes to
// one well-defined case.
#ifndef TARVEL_FUZZ_FUZZBYTES_H
#define TARVEL_FUZZ_FUZZBYTES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace fuzz {

class FuzzBytes {
  public:
    FuzzBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool AtEnd() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    bool Flag() { return (Byte() & 1) != 0; }

    // count bytes into out (zeros past the end).
    void Fill(void* out, size_t count) {
        size_t have = m_pos < m_size ? std::min(count, m_size - m_pos) : 0;
        if (have) std::memcpy(out, m_data + m_pos, have);
        std::memset(static_cast<uint8_t*>(out) + have, 0, count - have);
        m_pos += have;
    }
    template <class T>
    T Raw() {
        T value;
        Fill(&value, sizeof value);
        return value;
    }
    // A text of at most maxLength bytes (its length is one byte of input).
    std::string Text(size_t maxLength) {
        size_t length = std::min<size_t>(Byte(), maxLength);
        std::string text(length, '\0');
        Fill(text.data(), length);
        return text;
    }
    // Whatever is left.
    std::string_view Rest() {
        if (m_pos >= m_size) return {};
        std::string_view rest(reinterpret_cast<const char*>(m_data + m_pos), m_size - m_pos);
        m_pos = m_size;
        return rest;
    }

  private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

}  // namespace fuzz

#endif
