// Record layouts as data. A table describes its record image, its update
// line and its export line each once, as an array of fields, and the routines
// here walk the array:
//
//   image field  {offset, width, encoding, member, count}
//   line field   {column, width, kind, member, count, first version, last version}
//   export field {width, kind, member, count}
//
// A field with count n > 1 stands for n consecutive fields of the same width
// (for a number in an update line: width plus its sign column), filling
// entries 0..n-1 of an array member.
#ifndef TARVEL_STORE_FIELDLAYOUT_H
#define TARVEL_STORE_FIELDLAYOUT_H

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "store/Member.h"

namespace store {

// ---- Record images ------------------------------------------------------

enum class Enc : uint8_t {
    kText,             // fixed-width text, read up to a zero byte, written zero-padded
    kTextUpper,        // as kText, upper-cased in the record before writing and when read
    kTextStoredUpper,  // upper-cased in the record before writing, read as stored
    kChar,             // one byte, stored and read upper-cased
    kByte,             // one byte, unchanged
    kFlag,             // 'Y'/'N'; read true exactly for 'Y'
    kFlagAnyCase,      // 'Y'/'N'; read true for 'Y' or 'y'
    kFloat,            // 4-byte IEEE single, little-endian
    kDouble,           // 8-byte IEEE double
    kLong,             // 4-byte signed integer (a 64-bit member: a date, widened with its sign)
    kShort,            // 2-byte signed integer
    kDigits,           // digits only: a zip (9) or phone (10), held formatted (see DigitsFormat)
    kBlanks,           // written as blanks, not read (no member)
    kZero,             // written as zero bytes, not read (no member)
};

template <class T>
struct ImageField {
    uint16_t offset;
    uint16_t width;
    Enc enc;
    MemberRef<T> member = std::monostate{};
    const char* name = nullptr;  // the member's name, for dumps
    uint8_t count = 1;
};

// The member reference and its name, for an image field:
//   {0, 12, Enc::kTextUpper, TARVEL_MEMBER(CItem, m_itemNumber)}
#define TARVEL_MEMBER(Class, member) ::store::Mem<&Class::member>, #member
// One entry of an array member, for a field of count 1:
//   {164, 4, Enc::kFloat, TARVEL_MEMBER_AT(CItem, m_amount, 5)}
#define TARVEL_MEMBER_AT(Class, member, index) \
    ::store::MemAt<&Class::member, index>, #member "[" #index "]"

// ---- Update lines -------------------------------------------------------

enum class Col : uint8_t {
    kText,         // the columns as they stand, blanks included
    kTextUpper,    // the columns upper-cased
    kTextTrim,     // the columns with trailing blanks removed
    kFlag,         // true exactly for 'Y'
    kFlagAnyCase,  // true for 'Y' or 'y'
    kChar,         // the byte itself
    kCharUpper,    // the byte upper-cased
    kNumber,       // decimal number in `width` columns, then a sign column ('-' negative)
    kDate,         // month/day/year text (date rule); a failed conversion throws CUpdateLineError
    kDigits,       // a zip or phone: the digits formatted as the record holds them
    kSkip,         // not read
};

template <class T>
struct LineField {
    uint16_t column;
    uint16_t width;
    Col kind;
    MemberRef<T> member = std::monostate{};
    uint8_t count = 1;
    int32_t firstVersion = 0;          // the field is read from this format version on
    int32_t lastVersion = 0x7fffffff;  // ... up to this one
};

// ---- Export lines -------------------------------------------------------

enum class Out : uint8_t {
    kText,    // "%W.Ws": right-aligned, cut to the width
    kAmount,  // "%W.2f" of the absolute value, then '-' or a blank (width + 1 columns)
    kInt,     // "%W.1d" of the absolute value, then '-' or a blank (width + 1 columns)
    kFlag,    // 'Y' or 'N'
    kChar,    // the character as it is
    kDate,    // "%m/%d/%Y", ten columns; ten blanks for no date
    kBlanks,  // `width` blanks (no member)
};

template <class T>
struct ExportField {
    uint16_t width;
    Out kind;
    MemberRef<T> member = std::monostate{};
    uint8_t count = 1;
};

// ---- Value codecs (one per member type; FieldLayout.cpp) -------------------

void DecodeValue(Enc enc, const uint8_t* p, int width, CString& v);
void DecodeValue(Enc enc, const uint8_t* p, int width, float& v);
void DecodeValue(Enc enc, const uint8_t* p, int width, double& v);
void DecodeValue(Enc enc, const uint8_t* p, int width, int32_t& v);
void DecodeValue(Enc enc, const uint8_t* p, int width, int64_t& v);
void DecodeValue(Enc enc, const uint8_t* p, int width, bool& v);
void DecodeValue(Enc enc, const uint8_t* p, int width, char& v);
void DecodeValue(Enc enc, const uint8_t* p, int width, unsigned char& v);

void EncodeValue(Enc enc, uint8_t* p, int width, CString& v);
void EncodeValue(Enc enc, uint8_t* p, int width, float& v);
void EncodeValue(Enc enc, uint8_t* p, int width, double& v);
void EncodeValue(Enc enc, uint8_t* p, int width, int32_t& v);
void EncodeValue(Enc enc, uint8_t* p, int width, int64_t& v);
void EncodeValue(Enc enc, uint8_t* p, int width, bool& v);
void EncodeValue(Enc enc, uint8_t* p, int width, char& v);
void EncodeValue(Enc enc, uint8_t* p, int width, unsigned char& v);
void EncodeConstant(Enc enc, uint8_t* p, int width);

void ParseValue(Col kind, std::string_view text, char sign, CString& v);
void ParseValue(Col kind, std::string_view text, char sign, float& v);
void ParseValue(Col kind, std::string_view text, char sign, double& v);
void ParseValue(Col kind, std::string_view text, char sign, int32_t& v);
void ParseValue(Col kind, std::string_view text, char sign, int64_t& v);
void ParseValue(Col kind, std::string_view text, char sign, bool& v);
void ParseValue(Col kind, std::string_view text, char sign, char& v);
void ParseValue(Col kind, std::string_view text, char sign, unsigned char& v);

// Writers of update-line columns (the inverse of ParseValue): the value
// placed in its columns of line (text left-aligned and cut, numbers
// right-aligned with two decimals for floats, then the sign column).
void EmitValue(Col kind, std::string& line, size_t column, int width, const CString& v);
void EmitValue(Col kind, std::string& line, size_t column, int width, float v);
void EmitValue(Col kind, std::string& line, size_t column, int width, double v);
void EmitValue(Col kind, std::string& line, size_t column, int width, int32_t v);
void EmitValue(Col kind, std::string& line, size_t column, int width, int64_t v);
void EmitValue(Col kind, std::string& line, size_t column, int width, bool v);
void EmitValue(Col kind, std::string& line, size_t column, int width, char v);
void EmitValue(Col kind, std::string& line, size_t column, int width, unsigned char v);

void FormatValue(Out kind, int width, std::string& out, const CString& v);
void FormatValue(Out kind, int width, std::string& out, float v);
void FormatValue(Out kind, int width, std::string& out, double v);
void FormatValue(Out kind, int width, std::string& out, int32_t v);
void FormatValue(Out kind, int width, std::string& out, int64_t v);
void FormatValue(Out kind, int width, std::string& out, bool v);
void FormatValue(Out kind, int width, std::string& out, char v);
void FormatValue(Out kind, int width, std::string& out, unsigned char v);

// Helpers shared by tables.
// The leading decimal number of text (blanks allowed before it); 0 when none.
double ParseNumber(std::string_view text);
// The leading decimal integer of text, held within the 32-bit range.
int32_t ParseInteger(std::string_view text);
// Copies text into a fixed field of width bytes, upper-cased when asked,
// padded with pad.
void PutText(uint8_t* p, int width, std::string_view text, bool upper, char pad = '\0');
// Text of a fixed field: up to width bytes, stopping at a zero byte.
CString GetText(const uint8_t* p, int width, bool upper);

// Text of a member value for dumps (JSON-safe escaping is the caller's).
std::string ValueText(const CString& v);
std::string ValueText(float v);
std::string ValueText(double v);
std::string ValueText(int32_t v);
std::string ValueText(int64_t v);
std::string ValueText(bool v);
std::string ValueText(char v);
std::string ValueText(unsigned char v);

// ---- The walkers ----------------------------------------------------------

template <class T>
void Decode(std::span<const ImageField<T>> fields, const uint8_t* image, T& record) {
    for (const ImageField<T>& f : fields) {
        for (int i = 0; i < f.count; ++i) {
            const uint8_t* p = image + f.offset + i * f.width;
            std::visit(
                [&](auto access) {
                    if constexpr (!std::is_same_v<decltype(access), std::monostate>)
                        DecodeValue(f.enc, p, f.width, access(record, i));
                },
                f.member);
        }
    }
}

// Lays the record over image (bytes no field covers keep their values).
template <class T>
void Encode(std::span<const ImageField<T>> fields, T& record, uint8_t* image) {
    for (const ImageField<T>& f : fields) {
        for (int i = 0; i < f.count; ++i) {
            uint8_t* p = image + f.offset + i * f.width;
            std::visit(
                [&](auto access) {
                    if constexpr (std::is_same_v<decltype(access), std::monostate>)
                        EncodeConstant(f.enc, p, f.width);
                    else
                        EncodeValue(f.enc, p, f.width, access(record, i));
                },
                f.member);
        }
    }
}

// Fills the record from the columns of line that the version carries. A
// field that lies beyond the end of line is left alone.
template <class T>
void Parse(std::span<const LineField<T>> fields, std::string_view line, int version, T& record) {
    for (const LineField<T>& f : fields) {
        if (version < f.firstVersion || version > f.lastVersion) continue;
        int stride = f.width + (f.kind == Col::kNumber ? 1 : 0);
        for (int i = 0; i < f.count; ++i) {
            size_t column = f.column + static_cast<size_t>(i * stride);
            if (column + static_cast<size_t>(stride) > line.size()) continue;
            std::string_view text = line.substr(column, f.width);
            char sign = f.kind == Col::kNumber ? line[column + f.width] : ' ';
            std::visit(
                [&](auto access) {
                    if constexpr (!std::is_same_v<decltype(access), std::monostate>)
                        ParseValue(f.kind, text, sign, access(record, i));
                },
                f.member);
        }
    }
}

// An update line of `length` columns (newline not included) carrying record
// for the given version: the inverse of Parse, for tools that write update
// files. Columns no field covers are blanks.
template <class T>
std::string Emit(std::span<const LineField<T>> fields, T& record, int version, size_t length) {
    std::string line(length, ' ');
    for (const LineField<T>& f : fields) {
        if (version < f.firstVersion || version > f.lastVersion || f.kind == Col::kSkip) continue;
        int stride = f.width + (f.kind == Col::kNumber ? 1 : 0);
        for (int i = 0; i < f.count; ++i) {
            size_t column = f.column + static_cast<size_t>(i * stride);
            if (column + static_cast<size_t>(stride) > line.size()) continue;
            std::visit(
                [&](auto access) {
                    if constexpr (!std::is_same_v<decltype(access), std::monostate>)
                        EmitValue(f.kind, line, column, f.width, access(record, i));
                },
                f.member);
        }
    }
    return line;
}

// The export line of record (without its line end).
template <class T>
std::string Format(std::span<const ExportField<T>> fields, T& record) {
    std::string out;
    for (const ExportField<T>& f : fields) {
        for (int i = 0; i < f.count; ++i) {
            std::visit(
                [&](auto access) {
                    if constexpr (std::is_same_v<decltype(access), std::monostate>)
                        out.append(f.width, ' ');
                    else
                        FormatValue(f.kind, f.width, out, access(record, i));
                },
                f.member);
        }
    }
    return out;
}

// The fields of a layout that fill the named members (names as the fields
// carry them), in layout order: decoding an image through them fills those
// members exactly as decoding through the whole layout does and leaves the
// others alone, for readers that need a few members of a long record.
template <class T>
std::vector<ImageField<T>> FieldsNamed(std::span<const ImageField<T>> fields,
                                       std::initializer_list<std::string_view> names) {
    std::vector<ImageField<T>> chosen;
    for (const ImageField<T>& f : fields) {
        for (std::string_view name : names) {
            if (f.name && f.name == name) chosen.push_back(f);
        }
    }
    return chosen;
}

// (name, value text) of every named member of record, in layout order; an
// array member gives name[i].
template <class T>
std::vector<std::pair<std::string, std::string>> Describe(std::span<const ImageField<T>> fields,
                                                          T& record) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const ImageField<T>& f : fields) {
        if (!f.name) continue;
        for (int i = 0; i < f.count; ++i) {
            std::visit(
                [&](auto access) {
                    if constexpr (!std::is_same_v<decltype(access), std::monostate>) {
                        std::string name = f.name;
                        if (f.count > 1) name += "[" + std::to_string(i) + "]";
                        out.emplace_back(name, ValueText(access(record, i)));
                    }
                },
                f.member);
        }
    }
    return out;
}

}  // namespace store

#endif
