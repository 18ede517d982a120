// CString, the class library's wide string, with the Czech letter rules of the system's texts.
//
// Comparison rules: Compare is ordinal; CompareNoCase compares the lower-case forms ordinally;
// Collate and CollateNoCase use the Czech collation of vorn::mfc::collate (the locale the system
// sets at start-up is the Czech code page's); MakeUpper and MakeLower know the Czech letters whatever
// the process locale says.
#pragma once

#include <win/types.h>

#include <cstdarg>
#include <string>
#include <string_view>

// Resource ids in the place of names, as the Windows resource functions take them.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

class VORN_API CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A MAKEINTRESOURCE value loads that string resource, as in the class library.
    CString(const wchar_t* text);
    CString(const wchar_t* text, int length);
    // Narrow text is UTF-8 (the encoding of the system's sources).
    CString(const char* text);
    CString(wchar_t ch, int repeat = 1);
    CString(std::wstring text) : s_(std::move(text)) {}
    CString(std::wstring_view text) : s_(text) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const wchar_t* text);
    CString& operator=(const char* text);
    CString& operator=(wchar_t ch);

    int GetLength() const { return static_cast<int>(s_.size()); }
    BOOL IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    wchar_t GetAt(int index) const;
    void SetAt(int index, wchar_t ch);
    wchar_t operator[](int index) const { return GetAt(index); }
    const wchar_t* GetString() const { return s_.c_str(); }
    operator const wchar_t*() const { return s_.c_str(); }
    const std::wstring& str() const { return s_; }

    CString& operator+=(const CString& text) { s_ += text.s_; return *this; }
    CString& operator+=(const wchar_t* text);
    CString& operator+=(wchar_t ch) { s_ += ch; return *this; }
    CString& operator+=(const char* text);
    void Append(const wchar_t* text) { *this += text; }
    void AppendChar(wchar_t ch) { s_ += ch; }

    int Compare(const wchar_t* text) const;
    int CompareNoCase(const wchar_t* text) const;
    int Collate(const wchar_t* text) const;
    int CollateNoCase(const wchar_t* text) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Positions are character indexes; -1 when nothing is found or the start lies past the end.
    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const wchar_t* chars) const;

    // Out-of-range counts and starts are clamped, as in the class library.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const wchar_t* chars) const;
    CString SpanExcluding(const wchar_t* chars) const;
    // The next token after start, skipping leading delimiters; start becomes -1 (and the result
    // empty) once no token is left.
    CString Tokenize(const wchar_t* delimiters, int& start) const;

    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(const wchar_t* chars);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(const wchar_t* chars);
    CString& TrimRight();
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(const wchar_t* chars);

    int Replace(wchar_t from, wchar_t to);
    int Replace(const wchar_t* from, const wchar_t* to);
    int Remove(wchar_t ch);
    int Insert(int index, wchar_t ch);
    int Insert(int index, const wchar_t* text);
    int Delete(int index, int count = 1);

    // printf-style with the Windows conventions of <win/format.h>: %s takes a wide string.
    void Format(const wchar_t* fmt, ...);
    void FormatV(const wchar_t* fmt, va_list args);
    void AppendFormat(const wchar_t* fmt, ...);
    void AppendFormatV(const wchar_t* fmt, va_list args);
    // The string resource from the current resource chain; FALSE (string unchanged) when missing.
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE instance, UINT id);

    // A buffer of at least min_length characters plus the terminator, valid until ReleaseBuffer;
    // ReleaseBuffer(-1) takes the text up to the first terminator.
    wchar_t* GetBuffer(int min_length);
    wchar_t* GetBuffer() { return GetBuffer(GetLength()); }
    wchar_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int new_length = -1);
    void ReleaseBufferSetLength(int new_length) { ReleaseBuffer(new_length); }
    void Truncate(int new_length);
    void Preallocate(int length) { s_.reserve(length); }

private:
    std::wstring s_;
};

VORN_API CString operator+(const CString& a, const CString& b);
VORN_API CString operator+(const CString& a, const wchar_t* b);
VORN_API CString operator+(const wchar_t* a, const CString& b);
VORN_API CString operator+(const CString& a, wchar_t b);
VORN_API CString operator+(wchar_t a, const CString& b);
inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
inline bool operator==(const wchar_t* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
inline bool operator!=(const wchar_t* a, const CString& b) { return !(b == a); }
inline bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
inline bool operator>(const CString& a, const CString& b) { return b.str() < a.str(); }
inline bool operator<=(const CString& a, const CString& b) { return !(b < a); }
inline bool operator>=(const CString& a, const CString& b) { return !(a < b); }

using CStringW = CString;

namespace vorn::mfc {

// Czech collation: letters in the order of the Czech alphabet (C < Č < D, H < CH < I, R < Ř < S,
// S < Š < T, Z < Ž), other accents (á, é, ě, í, ó, ú, ů, ý, ď, ť, ň) as secondary differences,
// lower before upper case as a tertiary one; blanks and punctuation before digits before letters.
// Returns <0, 0 or >0.
VORN_API int collate(std::wstring_view a, std::wstring_view b);
VORN_API int collate_no_case(std::wstring_view a, std::wstring_view b);
// Ordinal comparison of the lower-case forms (the C runtime's _wcsicmp).
VORN_API int compare_no_case(std::wstring_view a, std::wstring_view b);
VORN_API wchar_t to_upper(wchar_t ch);
VORN_API wchar_t to_lower(wchar_t ch);

}  // namespace vorn::mfc
