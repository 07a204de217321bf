/*
 * Holds the per-type codecs the layout walkers call for each field: DecodeValue and EncodeValue
 * move a member between record-image bytes and its value, ParseValue and EmitValue read and write
 * update-line columns, and FormatValue appends the export-line form. The member's type picks the
 * overload, and the Enc, Col or Out value picks the variant within it. The text and number helpers
 * serve these codecs and the tables, and ValueText gives each type's dump text.
 */
#include "store/FieldLayout.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "store/DateText.h"
#include "store/UpdateLineError.h"
#include "store/UpperCase.h"

namespace store {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// memcpy reads a value at any offset of the image, whatever its alignment, taking the bytes in the
// machine's order.
template <class V>
V Load(const uint8_t* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
void Store(uint8_t* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// Held form of a digits field: a 9-digit zip as 12345-6789, a 10-digit phone as (123) 456-7890.
CString DigitsHeld(std::string_view digits) {
    // Built piece by piece: customers are decoded on every pricing call.
    auto part = [&](size_t from, size_t count) {
        // A start past the end gives an empty piece and substr cuts a short last piece, so
        // 123456789 becomes 12345-6789, 5551234567 becomes (555) 123-4567 and 1234567 becomes
        // (123) 456-7.
        return from < digits.size() ? digits.substr(from, count) : std::string_view();
    };
    std::string held;
    if (digits.size() == 9) {
        held.append(part(0, 5)).append("-").append(part(5, 4));
    } else {
        held.append("(").append(part(0, 3)).append(") ").append(part(3, 3)).append("-");
        held.append(part(6, 4));
    }
    return CString(std::move(held));
}

// v becomes the text of a fixed field, as GetText reads it.
void AssignText(CString& v, const uint8_t* p, int width, bool upper) {
    // strnlen stops at the first zero byte or at width, so a field filled to its width needs no
    // terminator; assigning into v's own string reuses its storage.
    const size_t n = strnlen(reinterpret_cast<const char*>(p), static_cast<size_t>(width));
    std::string& text = v.str();
    text.assign(reinterpret_cast<const char*>(p), n);
    if (upper) UpperCase().Apply(text.data(), n);
}

}  // namespace

double ParseNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    double value = 0;
    bool any = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        any = true;
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            value += (text[i] - '0') * scale;
            scale /= 10;
            any = true;
        }
    }
    // An exponent is read only after at least one mantissa digit: "-12.5e2" gives -1250, while
    // "e5" gives 0. Exponent digits stop growing past 400, so a huge exponent overflows pow to
    // infinity and the value falls back to 0 below.
    if (any && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) expNegative = text[j++] == '-';
        int exponent = 0;
        bool digits = false;
        for (; j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])); ++j) {
            if (exponent < 400) exponent = exponent * 10 + (text[j] - '0');
            digits = true;
        }
        if (digits) value *= std::pow(10.0, expNegative ? -exponent : exponent);
    }
    if (!std::isfinite(value)) value = 0;
    return negative ? -value : value;
}

int32_t ParseInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Once past INT_MAX the value stops growing and is clamped below: "99999999999" gives
        // 2147483647, and "-99999999999" gives -2147483647.
        if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
    }
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int32_t>(negative ? -value : value);
}

void PutText(uint8_t* p, int width, std::string_view text, bool upper, char pad) {
    // Key texts are a few characters: a plain loop beats library calls.
    const size_t size = static_cast<size_t>(width);
    // Text longer than width is cut to width; shorter text is padded with pad up to width bytes,
    // with nothing written beyond.
    const size_t n = std::min(text.size(), size);
    if (upper) {
        const UpperCase up;
        for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(up(text[i]));
    } else {
        for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(text[i]);
    }
    for (size_t i = n; i < size; ++i) p[i] = static_cast<uint8_t>(pad);
}

CString GetText(const uint8_t* p, int width, bool upper) {
    CString text;
    AssignText(text, p, width, upper);
    return text;
}

// ---- Images -----------------------------------------------------------------

void DecodeValue(Enc enc, const uint8_t* p, int width, CString& v) {
    if (enc == Enc::kDigits) {
        // Digits are read as stored, without upper-casing and up to a zero byte, then reformatted
        // by DigitsHeld.
        v = DigitsHeld(std::string_view(GetText(p, width, false).c_str()));
        return;
    }
    // Only kTextUpper upper-cases as it reads; kTextStoredUpper gives the bytes as stored.
    AssignText(v, p, width, enc == Enc::kTextUpper);
}

void DecodeValue(Enc, const uint8_t* p, int width, float& v) {
    // An 8-byte field is read as a double and narrowed; any other width is read as a 4-byte float.
    v = width == 8 ? static_cast<float>(Load<double>(p)) : Load<float>(p);
}

void DecodeValue(Enc, const uint8_t* p, int width, double& v) {
    v = width == 4 ? static_cast<double>(Load<float>(p)) : Load<double>(p);
}

void DecodeValue(Enc enc, const uint8_t* p, int, int32_t& v) {
    // kShort sign-extends a 2-byte value, both flag encodings give 1 or 0, and every other
    // encoding reads 4 bytes.
    if (enc == Enc::kShort)
        v = Load<int16_t>(p);
    else if (enc == Enc::kFlag)
        v = p[0] == 'Y';
    else if (enc == Enc::kFlagAnyCase)
        v = Upper(static_cast<char>(p[0])) == 'Y';
    else
        v = Load<int32_t>(p);
}

void DecodeValue(Enc enc, const uint8_t* p, int, int64_t& v) {
    // Only kShort reads two bytes; any other encoding reads a signed 4-byte value, so a stored -1
    // (no date) comes back as -1.
    v = enc == Enc::kShort ? Load<int16_t>(p) : Load<int32_t>(p);
}

void DecodeValue(Enc enc, const uint8_t* p, int, bool& v) {
    v = enc == Enc::kFlagAnyCase ? Upper(static_cast<char>(p[0])) == 'Y' : p[0] == 'Y';
}

void DecodeValue(Enc enc, const uint8_t* p, int, char& v) {
    // kByte keeps the byte; every other encoding, kChar included, upper-cases it.
    v = enc == Enc::kByte ? static_cast<char>(p[0]) : Upper(static_cast<char>(p[0]));
}

void DecodeValue(Enc enc, const uint8_t* p, int, unsigned char& v) {
    // Here only kChar upper-cases; any other encoding gives the raw byte.
    v = enc == Enc::kChar ? static_cast<unsigned char>(Upper(static_cast<char>(p[0]))) : p[0];
}

void EncodeValue(Enc enc, uint8_t* p, int width, CString& v) {
    if (enc == Enc::kDigits) {
        std::string digits;
        // Blanks, dashes and parentheses are dropped, so (555) 123-4567 is stored as 5551234567,
        // blank-padded to the width.
        for (char c : v.str())
            if (c != ' ' && c != '-' && c != '(' && c != ')') digits += c;
        PutText(p, width, digits, false, ' ');
        return;
    }
    // The upper-casing changes the record's own member as well as the bytes, which is why v is a
    // non-const reference.
    if (enc == Enc::kTextUpper || enc == Enc::kTextStoredUpper) v.MakeUpper();
    PutText(p, width, v.str(), false, '\0');
}

void EncodeValue(Enc, uint8_t* p, int width, float& v) {
    if (width == 8)
        Store<double>(p, v);
    else
        Store<float>(p, v);
}

void EncodeValue(Enc, uint8_t* p, int width, double& v) {
    if (width == 4)
        Store<float>(p, static_cast<float>(v));
    else
        Store<double>(p, v);
}

void EncodeValue(Enc enc, uint8_t* p, int, int32_t& v) {
    if (enc == Enc::kShort)
        Store<int16_t>(p, static_cast<int16_t>(v));
    else if (enc == Enc::kFlag || enc == Enc::kFlagAnyCase)
        p[0] = v ? 'Y' : 'N';
    else
        Store<int32_t>(p, v);
}

void EncodeValue(Enc enc, uint8_t* p, int, int64_t& v) {
    if (enc == Enc::kShort)
        Store<int16_t>(p, static_cast<int16_t>(v));
    else
        Store<int32_t>(p, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))));
}

void EncodeValue(Enc, uint8_t* p, int, bool& v) { p[0] = v ? 'Y' : 'N'; }

void EncodeValue(Enc enc, uint8_t* p, int, char& v) {
    p[0] = static_cast<uint8_t>(enc == Enc::kByte ? v : Upper(v));
}

void EncodeValue(Enc enc, uint8_t* p, int, unsigned char& v) {
    p[0] = enc == Enc::kChar ? static_cast<uint8_t>(Upper(static_cast<char>(v))) : v;
}

void EncodeConstant(Enc enc, uint8_t* p, int width) {
    std::memset(p, enc == Enc::kBlanks ? ' ' : 0, static_cast<size_t>(width));
}

// ---- Update lines -------------------------------------------------------------

void ParseValue(Col kind, std::string_view text, char, CString& v) {
    switch (kind) {
        case Col::kDigits: {
            // The text goes to DigitsHeld as it stands, non-digits included: nine characters take
            // the zip form, any other count the phone form.
            std::string digits(text);
            v = DigitsHeld(digits);
            return;
        }
        case Col::kTextTrim: {
            CString t{std::string(text)};
            v = t.TrimRight();
            return;
        }
        default:
            v = CString(std::string(text));
            if (kind == Col::kTextUpper) v.MakeUpper();
    }
}

void ParseValue(Col, std::string_view text, char sign, float& v) {
    // The sign column negates whatever ParseNumber read, so "12.50" with '-' beside it gives
    // -12.5.
    double d = ParseNumber(text);
    v = static_cast<float>(sign == '-' ? -d : d);
}

void ParseValue(Col, std::string_view text, char sign, double& v) {
    double d = ParseNumber(text);
    v = sign == '-' ? -d : d;
}

void ParseValue(Col kind, std::string_view text, char sign, int32_t& v) {
    if (kind == Col::kFlag || kind == Col::kFlagAnyCase) {
        bool b = false;
        ParseValue(kind, text, sign, b);
        v = b;
        return;
    }
    int32_t n = ParseInteger(text);
    v = sign == '-' ? -n : n;
}

void ParseValue(Col kind, std::string_view text, char sign, int64_t& v) {
    if (kind == Col::kDate) {
        // Starting from the current value means a text with fewer than two '/' leaves the member
        // as it was, an all-blank text stores -1, and only kFailed throws.
        int64_t value = v;
        if (store::ParseDate(text, &value) == store::DateParse::kFailed)
            throw CUpdateLineError("Invalid date " + CString(std::string(text)));
        v = value;
        return;
    }
    int32_t n = ParseInteger(text);
    v = sign == '-' ? -static_cast<int64_t>(n) : n;
}

void ParseValue(Col kind, std::string_view text, char, bool& v) {
    char c = text.empty() ? ' ' : text[0];
    v = kind == Col::kFlagAnyCase ? Upper(c) == 'Y' : c == 'Y';
}

void ParseValue(Col kind, std::string_view text, char, char& v) {
    char c = text.empty() ? ' ' : text[0];
    v = kind == Col::kCharUpper ? Upper(c) : c;
}

void ParseValue(Col kind, std::string_view text, char, unsigned char& v) {
    char c = text.empty() ? ' ' : text[0];
    v = static_cast<unsigned char>(kind == Col::kCharUpper ? Upper(c) : c);
}

// ---- Writing update lines -------------------------------------------------------

namespace {

void Place(std::string& line, size_t column, int width, std::string_view text) {
    // Fills exactly width columns from column on, cutting longer text and padding shorter text
    // with blanks; the line must already reach that far.
    for (int i = 0; i < width; ++i)
        line[column + static_cast<size_t>(i)] =
            static_cast<size_t>(i) < text.size() ? text[static_cast<size_t>(i)] : ' ';
}

void PlaceNumber(std::string& line, size_t column, int width, double v, bool decimals) {
    char text[400];
    double magnitude = std::isfinite(v) ? std::fabs(v) : 0.0;
    // The magnitude is printed right-aligned in width columns, with two decimals when asked, and
    // the sign goes in the column after them: width 6 and -12.5 give " 12.50" then '-'. A
    // non-finite value prints as zero.
    int n = decimals ? std::snprintf(text, sizeof text, "%*.2f", width, magnitude)
                     : std::snprintf(text, sizeof text, "%*lld", width,
                                     static_cast<long long>(magnitude));
    // A value too wide for its columns keeps its leading digits.
    Place(line, column, width, std::string_view(text, static_cast<size_t>(n)));
    line[column + static_cast<size_t>(width)] = v < 0 ? '-' : ' ';
}

}  // namespace

void EmitValue(Col kind, std::string& line, size_t column, int width, const CString& v) {
    if (kind == Col::kDigits) {
        std::string digits;
        for (char c : v.str())
            if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        Place(line, column, width, digits);
        return;
    }
    Place(line, column, width, v.str());
}

void EmitValue(Col kind, std::string& line, size_t column, int width, float v) {
    EmitValue(kind, line, column, width, static_cast<double>(v));
}

void EmitValue(Col, std::string& line, size_t column, int width, double v) {
    PlaceNumber(line, column, width, v, true);
}

void EmitValue(Col kind, std::string& line, size_t column, int width, int32_t v) {
    if (kind == Col::kFlag || kind == Col::kFlagAnyCase) {
        line[column] = v ? 'Y' : 'N';
        return;
    }
    PlaceNumber(line, column, width, v, false);
}

void EmitValue(Col kind, std::string& line, size_t column, int width, int64_t v) {
    if (kind == Col::kDate) {
        // FormatDate fills ten columns, blanks for -1 (no date).
        Place(line, column, width, store::FormatDate(v));
        return;
    }
    PlaceNumber(line, column, width, static_cast<double>(v), false);
}

void EmitValue(Col, std::string& line, size_t column, int, bool v) { line[column] = v ? 'Y' : 'N'; }

void EmitValue(Col, std::string& line, size_t column, int, char v) { line[column] = v ? v : ' '; }

void EmitValue(Col, std::string& line, size_t column, int, unsigned char v) {
    line[column] = v ? static_cast<char>(v) : ' ';
}

// ---- Export lines ---------------------------------------------------------------

namespace {

void AppendSigned(Out kind, int width, std::string& out, double value) {
    char text[400];
    // The magnitude is printed in width columns, then '-' or a blank: width 5 and -42 as an
    // integer give "   42-". A value wider than width is not cut here and widens the line.
    bool negative = value < 0;
    double magnitude = negative ? -value : value;
    if (kind == Out::kInt)
        std::snprintf(text, sizeof text, "%*.1lld", width, static_cast<long long>(magnitude));
    else
        std::snprintf(text, sizeof text, "%*.2f", width, magnitude);
    out += text;
    out += negative ? '-' : ' ';
}

}  // namespace

void FormatValue(Out kind, int width, std::string& out, const CString& v) {
    if (kind == Out::kChar) {
        // kChar writes only the first character, a blank when the text is empty.
        out += v.IsEmpty() ? ' ' : v[0];
        return;
    }
    char text[600];
    // Any other kind is right-aligned and cut to width, stopping at the text's terminator: width 4
    // gives "ABCD" for ABCDEF and "  AB" for AB.
    std::snprintf(text, sizeof text, "%*.*s", width, width, v.c_str());
    out += text;
}

void FormatValue(Out kind, int width, std::string& out, float v) {
    FormatValue(kind, width, out, static_cast<double>(v));
}

void FormatValue(Out kind, int width, std::string& out, double v) {
    // A double under kText is written as an amount, and a non-finite value as 0.
    if (kind == Out::kText) kind = Out::kAmount;
    AppendSigned(kind, width, out, std::isfinite(v) ? v : 0.0);
}

void FormatValue(Out kind, int width, std::string& out, int32_t v) {
    if (kind == Out::kFlag) {
        out += v ? 'Y' : 'N';
        return;
    }
    // kAmount gives two decimals; every kind but kFlag and kAmount is written as an integer.
    AppendSigned(kind == Out::kAmount ? Out::kAmount : Out::kInt, width, out, v);
}

void FormatValue(Out kind, int width, std::string& out, int64_t v) {
    if (kind == Out::kDate) {
        out += store::FormatDate(v);
        return;
    }
    AppendSigned(Out::kInt, width, out, static_cast<double>(v));
}

void FormatValue(Out, int, std::string& out, bool v) { out += v ? 'Y' : 'N'; }

void FormatValue(Out, int, std::string& out, char v) { out += v; }

void FormatValue(Out, int, std::string& out, unsigned char v) { out += static_cast<char>(v); }

std::string ValueText(const CString& v) { return v.str(); }
std::string ValueText(float v) {
    char text[64];
    // Six significant digits for a float and ten for a double, in the shorter of fixed or exponent
    // form.
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(v));
    return text;
}
std::string ValueText(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}
std::string ValueText(int32_t v) { return std::to_string(v); }
std::string ValueText(int64_t v) { return std::to_string(v); }
std::string ValueText(bool v) { return v ? "true" : "false"; }
std::string ValueText(char v) { return std::string(1, v); }
std::string ValueText(unsigned char v) { return std::string(1, static_cast<char>(v)); }

}  // namespace store
