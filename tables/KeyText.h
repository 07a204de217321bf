// Key texts of the customer-side and markup tables. A key field is stored
// blank-padded to its width (upper-cased where the key is), and every lookup
// builds its key the same way from the text it is given, so that a key
// written short through a table class and the full-width, blank-padded keys
// of update files and request blocks meet.
#ifndef TARVEL_TABLES_KEYTEXT_H
#define TARVEL_TABLES_KEYTEXT_H

#include <cstdint>
#include <span>
#include <string_view>

#include "store/FieldLayout.h"
#include "store/KeyBuffer.h"
#include "tarvel/CString.h"

namespace tables {

// Pads text with blanks to width (a longer text is left as it is: the field
// takes its first width characters).
inline void BlankPad(CString& text, int width) {
    if (text.GetLength() < width) text += CString(' ', width - text.GetLength());
}

// Puts up to width characters of text (null: none) into key, blank-padded,
// upper-cased when upper. A text ends at its first zero byte.
inline void Put(uint8_t* key, int width, const char* text, bool upper = true) {
    store::Put(key, width, text ? std::string_view(text) : std::string_view(), upper, ' ');
}

// True for a text of nothing but blanks (or none at all): "no chain", "no
// group". (IsBlank also takes zero bytes for blanks.)
inline bool HasOnlyBlanks(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// After store::Encode: the text fields of image padded with blanks in place
// of zero bytes (for the tables whose every text field is blank-padded).
template <class T>
void BlankPadTexts(std::span<const store::ImageField<T>> fields, uint8_t* image) {
    for (const store::ImageField<T>& f : fields) {
        if (f.enc != store::Enc::kText && f.enc != store::Enc::kTextUpper &&
            f.enc != store::Enc::kTextStoredUpper)
            continue;
        for (int i = 0; i < f.width * f.count; ++i)
            if (image[f.offset + i] == 0) image[f.offset + i] = ' ';
    }
}

}  // namespace tables

#endif
