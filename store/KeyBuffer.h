// Key texts: every lookup pads its key text to the key's width and
// upper-cases it before the search.
#ifndef TARVEL_STORE_KEYBUFFER_H
#define TARVEL_STORE_KEYBUFFER_H

#include <cstdint>
#include <string_view>

#include "store/FieldLayout.h"

namespace store {

// Copies text into key[0..width), upper-cased when upper, padded with pad.
inline void Put(uint8_t* key, int width, std::string_view text, bool upper = true, char pad = ' ') {
    store::PutText(key, width, text, upper, pad);
}

}  // namespace store

#endif
