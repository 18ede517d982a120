// CString: the class library's wide string.
#include <mfc/text.h>

#include <mfc/resources.h>
#include <win/format.h>
#include <win/text.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace {

// Null becomes an empty view, so every overload that uses view treats null as "".
std::wstring_view view(const wchar_t* p) { return p ? std::wstring_view(p) : std::wstring_view(); }

bool is_space(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

}  // namespace

CString::CString(const wchar_t* text) {
    // A pointer small enough for IS_INTRESOURCE is taken as a string id and loaded. If no such
    // string exists, the CString stays empty.
    if (text && IS_INTRESOURCE(text)) {
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
        return;
    }
    if (text) s_ = text;
}

CString::CString(const wchar_t* text, int length) {
    if (text && length > 0) s_.assign(text, static_cast<size_t>(length));
}

CString::CString(const char* text) {
    // Narrow text is read as UTF-8.
    if (text) s_ = vorn::win::from_utf8(text);
}

CString::CString(wchar_t ch, int repeat) {
    if (repeat > 0) s_.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const wchar_t* text) {
    if (text && IS_INTRESOURCE(text)) {
        // Clears first, so an id that is not found leaves an empty string rather than the old
        // text.
        s_.clear();
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
    } else {
        s_ = view(text);
    }
    return *this;
}

CString& CString::operator=(const char* text) {
    s_ = text ? vorn::win::from_utf8(text) : std::wstring();
    return *this;
}

CString& CString::operator=(wchar_t ch) {
    s_.assign(1, ch);
    return *this;
}

wchar_t CString::GetAt(int index) const {
    // An out-of-range index reads as L'\0', and SetAt ignores it.
    return index >= 0 && index < GetLength() ? s_[static_cast<size_t>(index)] : L'\0';
}

void CString::SetAt(int index, wchar_t ch) {
    if (index >= 0 && index < GetLength()) s_[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const wchar_t* text) {
    s_ += view(text);
    return *this;
}

CString& CString::operator+=(const char* text) {
    if (text) s_ += vorn::win::from_utf8(text);
    return *this;
}

int CString::Compare(const wchar_t* text) const {
    int r = std::wstring_view(s_).compare(view(text));
    // An ordinal comparison by wchar_t value, with the result normalised to -1, 0 or 1.
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CString::CompareNoCase(const wchar_t* text) const { return vorn::mfc::compare_no_case(s_, view(text)); }
int CString::Collate(const wchar_t* text) const { return vorn::mfc::collate(s_, view(text)); }
int CString::CollateNoCase(const wchar_t* text) const { return vorn::mfc::collate_no_case(s_, view(text)); }

CString& CString::MakeUpper() {
    for (auto& c : s_) c = vorn::mfc::to_upper(c);
    return *this;
}

CString& CString::MakeLower() {
    for (auto& c : s_) c = vorn::mfc::to_lower(c);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(s_.begin(), s_.end());
    return *this;
}

int CString::Find(wchar_t ch, int start) const {
    if (start < 0) start = 0;
    // A negative start counts as 0, and a start at or past the end finds nothing.
    if (start >= GetLength()) return -1;
    auto p = s_.find(ch, static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const wchar_t* sub, int start) const {
    if (!sub) return -1;
    if (start < 0) start = 0;
    // Unlike the character overload, start may equal the length, so Find(L"", GetLength()) returns
    // GetLength().
    if (start > GetLength()) return -1;
    auto p = s_.find(sub, static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(wchar_t ch) const {
    auto p = s_.rfind(ch);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const wchar_t* chars) const {
    if (!chars) return -1;
    auto p = s_.find_first_of(chars);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// Clamps both ends. On "abcdef", Mid(-2, 3) gives "abc" and Mid(4, 10) gives "ef".
CString CString::Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first >= GetLength()) return CString();
    count = std::min(count, GetLength() - first);
    return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
    if (count < 0) count = 0;
    count = std::min(count, GetLength());
    // Right(10) on "abc" gives "abc".
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const wchar_t* chars) const {
    // find_first_not_of with an empty set returns 0, so SpanIncluding(nullptr) on a non-empty
    // string gives "". SpanExcluding with an empty set gives the whole string.
    auto p = s_.find_first_not_of(view(chars));
    return Left(p == std::wstring::npos ? GetLength() : static_cast<int>(p));
}

CString CString::SpanExcluding(const wchar_t* chars) const {
    auto p = s_.find_first_of(view(chars));
    return Left(p == std::wstring::npos ? GetLength() : static_cast<int>(p));
}

// Runs of delimiters are skipped. For "a,,b" with ",", the calls return "a" (start 2), then "b"
// (start 4), then "" with start set to -1.
CString CString::Tokenize(const wchar_t* delimiters, int& start) const {
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    std::wstring_view d = view(delimiters);
    // With no delimiters, the rest of the string is returned and start moves to the end, so the
    // next call returns "" and sets start to -1.
    if (d.empty()) {
        CString all = Mid(start);
        start = GetLength();
        return all;
    }
    size_t from = s_.find_first_not_of(d, static_cast<size_t>(start));
    if (from == std::wstring::npos) {
        start = -1;
        return CString();
    }
    size_t to = s_.find_first_of(d, from);
    if (to == std::wstring::npos) to = s_.size();
    // After a token that ends the string, start becomes the length rather than one past it.
    start = static_cast<int>(to == s_.size() ? to : to + 1);
    return CString(s_.substr(from, to - from));
}

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < s_.size() && is_space(s_[i])) ++i;
    s_.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    size_t n = s_.size();
    while (n > 0 && is_space(s_[n - 1])) --n;
    s_.resize(n);
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft(wchar_t ch) {
    wchar_t set[2] = {ch, 0};
    return TrimLeft(set);
}

CString& CString::TrimRight(wchar_t ch) {
    wchar_t set[2] = {ch, 0};
    return TrimRight(set);
}

CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }

CString& CString::TrimLeft(const wchar_t* chars) {
    // An empty set erases nothing; a string made up entirely of set characters is emptied.
    auto p = s_.find_first_not_of(view(chars));
    s_.erase(0, p == std::wstring::npos ? s_.size() : p);
    return *this;
}

CString& CString::TrimRight(const wchar_t* chars) {
    auto p = s_.find_last_not_of(view(chars));
    s_.resize(p == std::wstring::npos ? 0 : p + 1);
    return *this;
}

CString& CString::Trim(const wchar_t* chars) { return TrimRight(chars).TrimLeft(chars); }

int CString::Replace(wchar_t from, wchar_t to) {
    int n = 0;
    for (auto& c : s_)
        if (c == from) { c = to; ++n; }
    return n;
}

// Matches are replaced left to right without overlap. "aaa" with "aa"→"b" gives "ba" and returns
// 1. A null to deletes the matches, and a null or empty from changes nothing.
int CString::Replace(const wchar_t* from, const wchar_t* to) {
    std::wstring_view f = view(from), t = view(to);
    if (f.empty()) return 0;
    int n = 0;
    std::wstring out;
    size_t pos = 0;
    for (size_t hit; (hit = s_.find(f, pos)) != std::wstring::npos; pos = hit + f.size(), ++n) {
        out.append(s_, pos, hit - pos);
        out.append(t);
    }
    if (n) {
        out.append(s_, pos, std::wstring::npos);
        s_ = std::move(out);
    }
    return n;
}

int CString::Remove(wchar_t ch) {
    auto n = std::erase(s_, ch);
    return static_cast<int>(n);
}

int CString::Insert(int index, wchar_t ch) {
    index = std::clamp(index, 0, GetLength());
    s_.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const wchar_t* text) {
    index = std::clamp(index, 0, GetLength());
    s_.insert(static_cast<size_t>(index), view(text));
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // std::wstring::erase stops at the end, so a count that runs past it deletes to the end.
    if (count > 0 && index < GetLength()) s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

void CString::Format(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

// A null format empties the string, while AppendFormatV leaves the string unchanged.
void CString::FormatV(const wchar_t* fmt, va_list args) { s_ = fmt ? vorn::win::vformat(fmt, args) : std::wstring(); }

void CString::AppendFormat(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    AppendFormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormatV(const wchar_t* fmt, va_list args) {
    if (fmt) s_ += vorn::win::vformat(fmt, args);
}

BOOL CString::LoadString(UINT id) {
    // The null instance sends the lookup through AfxFindResourceHandle. On failure the current
    // text is kept.
    const wchar_t* text = vorn::mfc::find_string_resource(nullptr, id);
    if (!text) return FALSE;
    s_ = text;
    return TRUE;
}

BOOL CString::LoadString(HINSTANCE instance, UINT id) {
    const wchar_t* text = vorn::mfc::find_string_resource(instance, id);
    if (!text) return FALSE;
    s_ = text;
    return TRUE;
}

wchar_t* CString::GetBuffer(int min_length) {
    // The buffer is grown with NULs but never shrunk here.
    if (min_length > GetLength()) s_.resize(static_cast<size_t>(min_length), L'\0');
    return s_.data();
}

wchar_t* CString::GetBufferSetLength(int length) {
    s_.resize(static_cast<size_t>(std::max(length, 0)), L'\0');
    return s_.data();
}

void CString::ReleaseBuffer(int new_length) {
    // A negative length cuts at the first NUL. A length greater than the current one is ignored,
    // as in Truncate.
    if (new_length < 0) {
        auto p = s_.find(L'\0');
        if (p != std::wstring::npos) s_.resize(p);
    } else if (new_length <= GetLength()) {
        s_.resize(static_cast<size_t>(new_length));
    }
}

void CString::Truncate(int new_length) {
    if (new_length >= 0 && new_length < GetLength()) s_.resize(static_cast<size_t>(new_length));
}

CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }
CString operator+(const CString& a, const wchar_t* b) { CString r(a); r += b; return r; }
// CString(a) goes through the const wchar_t* constructor, so an IS_INTRESOURCE value on the left
// loads that string resource.
CString operator+(const wchar_t* a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, wchar_t b) { CString r(a); r += b; return r; }
CString operator+(wchar_t a, const CString& b) { CString r(a); r += b; return r; }
