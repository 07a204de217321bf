// CString: the text type shared by the library and its hosts.
//
// A small value class on std::string with the operations the host and the
// library use. Everything is inline, so a host links no symbol for it.
#ifndef TARVEL_CSTRING_H
#define TARVEL_CSTRING_H

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

// A value type over std::string. Copies, equality and ordering follow the byte contents, and every
// member that takes a char pointer treats a null one as the empty string.
class CString {
  public:
    CString() = default;
    CString(const char* text) : m_s(text ? text : "") {}
    // A length of zero or less gives an empty string; otherwise exactly length bytes are copied,
    // embedded zeros included, so text must hold at least that many.
    CString(const char* text, int length)
        : m_s(text ? std::string(text, length > 0 ? static_cast<size_t>(length) : 0)
                   : std::string()) {}
    // A count of zero or less gives an empty string; CString('x', 3) is "xxx". Being implicit, a
    // lone char converts to a one-character CString.
    CString(char ch, int count = 1) : m_s(count > 0 ? static_cast<size_t>(count) : 0, ch) {}
    CString(const std::string& text) : m_s(text) {}
    CString(std::string&& text) : m_s(std::move(text)) {}
    CString(std::string_view text) : m_s(text) {}

    // The std::string size is narrowed to int.
    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // The pointer stays usable only until the string is next changed or destroyed.
    operator const char*() const { return m_s.c_str(); }
    const char* c_str() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string& str() { return m_s; }

    // at() is used, so an index past the end, or a negative one (which becomes a huge size_t),
    // throws std::out_of_range instead of reading outside the text.
    char GetAt(int index) const { return m_s.at(static_cast<size_t>(index)); }
    void SetAt(int index, char ch) { m_s.at(static_cast<size_t>(index)) = ch; }
    char operator[](int index) const { return GetAt(index); }

    CString& operator=(const char* text) {
        m_s = text ? text : "";
        return *this;
    }
    CString& operator=(char ch) {
        m_s.assign(1, ch);
        return *this;
    }
    CString& operator+=(const CString& other) {
        m_s += other.m_s;
        return *this;
    }
    CString& operator+=(const char* text) {
        if (text) m_s += text;
        return *this;
    }
    CString& operator+=(char ch) {
        m_s += ch;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const char* a, const CString& b) {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const CString& a, char b) {
        CString r(a);
        r += b;
        return r;
    }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    // A null b compares equal to an empty CString.
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend bool operator==(const char* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
    // Byte-wise ordering from std::string, which lets CString serve as a key of ordered
    // containers.
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

    // strcmp stops at the first zero byte, so bytes after an embedded zero take no part here,
    // although operator== compares them.
    int Compare(const char* text) const { return std::strcmp(m_s.c_str(), text ? text : ""); }

    // printf-style formatting; replaces the contents.
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
    {
        va_list args;
        va_start(args, format);
        FormatV(format, args);
        va_end(args);
    }
    // Two passes: the first measures on a copy of args, since a va_list can be walked only once;
    // e.g. "%d" with 42 gives n = 2. A negative n (a formatting error) leaves the string empty.
    void FormatV(const char* format, va_list args) {
        va_list copy;
        va_copy(copy, args);
        int n = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (n < 0) {
            m_s.clear();
            return;
        }
        m_s.assign(static_cast<size_t>(n), '\0');
        // n + 1 lets vsnprintf write its terminating zero at data()[n], the slot std::string keeps
        // for its own terminator, so all n characters fit.
        std::vsnprintf(m_s.data(), static_cast<size_t>(n) + 1, format, args);
    }

    CString& MakeUpper() {
        // The cast to unsigned char keeps negative chars out of toupper, where they would be
        // undefined.
        for (char& c : m_s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return *this;
    }
    CString& MakeLower() {
        for (char& c : m_s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return *this;
    }
    // Trims white space (or the given character) from the left or right end.
    CString& TrimLeft() {
        // A string of only white space becomes empty.
        size_t i = 0;
        while (i < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[i]))) ++i;
        m_s.erase(0, i);
        return *this;
    }
    CString& TrimLeft(char ch) {
        size_t i = 0;
        while (i < m_s.size() && m_s[i] == ch) ++i;
        m_s.erase(0, i);
        return *this;
    }
    CString& TrimRight() {
        size_t n = m_s.size();
        while (n > 0 && std::isspace(static_cast<unsigned char>(m_s[n - 1]))) --n;
        m_s.resize(n);
        return *this;
    }
    CString& TrimRight(char ch) {
        size_t n = m_s.size();
        while (n > 0 && m_s[n - 1] == ch) --n;
        m_s.resize(n);
        return *this;
    }

    CString Left(int count) const {
        if (count <= 0) return CString();
        // substr clamps a count past the end, so Left(10) of "abc" is "abc".
        return CString(m_s.substr(0, static_cast<size_t>(count)));
    }
    CString Right(int count) const {
        if (count <= 0) return CString();
        size_t n = static_cast<size_t>(count);
        // Right(2) of "abcd" takes substr(2), giving "cd"; a count at or beyond the length returns
        // the whole string.
        return n >= m_s.size() ? *this : CString(m_s.substr(m_s.size() - n));
    }
    CString Mid(int first) const {
        if (first < 0) first = 0;
        // A start past the end returns empty here instead of letting substr throw.
        if (static_cast<size_t>(first) >= m_s.size()) return CString();
        return CString(m_s.substr(static_cast<size_t>(first)));
    }
    CString Mid(int first, int count) const {
        if (first < 0) first = 0;
        if (count <= 0 || static_cast<size_t>(first) >= m_s.size()) return CString();
        // "abcdef".Mid(2, 3) is "cde"; a count running past the end is clamped by substr.
        return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
    }
    // Index of the first occurrence at or after start, or -1.
    int Find(char ch, int start = 0) const {
        if (start < 0) start = 0;
        // A start past the end makes find return npos, so the result is -1.
        size_t p = m_s.find(ch, static_cast<size_t>(start));
        return p == std::string::npos ? -1 : static_cast<int>(p);
    }
    int Find(const char* text, int start = 0) const {
        if (start < 0) start = 0;
        // An empty needle is found at start itself when start is within the length, e.g. Find("",
        // 2) on "abc" is 2.
        size_t p = m_s.find(text ? text : "", static_cast<size_t>(start));
        return p == std::string::npos ? -1 : static_cast<int>(p);
    }
    int ReverseFind(char ch) const {
        size_t p = m_s.rfind(ch);
        return p == std::string::npos ? -1 : static_cast<int>(p);
    }
    // Returns how many characters were changed; 0 when from does not occur.
    int Replace(char from, char to) {
        int n = 0;
        for (char& c : m_s)
            if (c == from) {
                c = to;
                ++n;
            }
        return n;
    }
    int Remove(char ch) {
        size_t before = m_s.size();
        // Erase-remove drops every occurrence at once; the size difference is the count removed.
        m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
        return static_cast<int>(before - m_s.size());
    }

  private:
    std::string m_s;
};

#endif  // TARVEL_CSTRING_H
