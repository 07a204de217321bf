// Upper-casing as std::toupper does it (the calling thread's C locale),
// with the locale's table looked up once for a whole text instead of once
// a character: record fields and keys are upper-cased on every read.
#ifndef TARVEL_STORE_UPPERCASE_H
#define TARVEL_STORE_UPPERCASE_H

#include <ctype.h>

#include <cstddef>
#include <cstdint>

namespace store {

class UpperCase {
  public:
    // The table of the locale in force on this thread now; valid while it is.
    UpperCase() : m_table(*__ctype_toupper_loc()) {}

    // std::toupper of c.
    char operator()(char c) const {
        return static_cast<char>(m_table[static_cast<unsigned char>(c)]);
    }
    // Upper-cases text[0..size) in place.
    void Apply(char* text, size_t size) const {
        for (size_t i = 0; i < size; ++i) text[i] = (*this)(text[i]);
    }

  private:
    const int32_t* m_table;
};

}  // namespace store

#endif
