// The DXF group reader: one group code line and one value line at a time, every value checked.
#include "dxf_tokens.h"

#include "decimal_text.h"

#include <win/codepage.h>
#include <win/text.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn::db {

namespace {
constexpr std::size_t kMaxLine = 1 << 20;  // a value line longer than this is not DXF
constexpr std::size_t kChunk = 1 << 20;    // read from the file at a time
// The buffer holds a line of the longest kind and a chunk after it.
constexpr std::size_t kCapacity = kMaxLine + kChunk;
// Room after the bytes read, zeroed, so that a search may read a whole block of 16 at the last byte
// and a loop over a line's characters stops at the zero after the last.
constexpr std::size_t kRoomAfter = 16;
constexpr int kMaxSkipped = 200;  // lines in a row that are no group codes before the file is refused

bool is_point_x(int code) {
    return (code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210 || (code >= 1010 && code <= 1013);
}

// The first byte equal to those of wanted (16 alike) from p on, before end; null if there is none.
// Most lines are shorter than a block, which one comparison covers where a call of memchr costs more
// than the search. The zeroed room after the bytes read holds none of the bytes searched for (line
// ends), so that a hit lies before end and a block that starts before end may be read whole.
[[gnu::always_inline]] inline const char* find_line_end(const char* p, const char* end, const char* wanted16) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_load_si128(reinterpret_cast<const __m128i*>(wanted16));
    for (; p < end; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted))))
            return p + __builtin_ctz(hits);
    }
    return nullptr;
#else
    return static_cast<const char*>(std::memchr(p, wanted16[0], static_cast<std::size_t>(end - p)));
#endif
}

std::string_view trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// Bytes that are not plain text: bytes above 127 and the caret and backslash escapes. Plain text
// means itself in every code page and in UTF-8.
constexpr auto kNotPlain = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0x80; c < 256; ++c) t[static_cast<std::size_t>(c)] = 1;
    t['^'] = t['\\'] = 1;
    return t;
}();

// Widens plain text into to (room for s.size() characters); false, with to unfinished, for text
// that is not. Blocks of 16 and of 8 bytes are checked and widened at once.
[[gnu::always_inline]] inline bool widen_plain(std::string_view s, wchar_t* const to) {
    static_assert(sizeof(wchar_t) == 4, "text is widened to 32-bit characters");
    const std::size_t n = s.size();
    const char* const from = s.data();
    std::size_t i = 0;
    unsigned char notPlain = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), caret = _mm_set1_epi8('^'), backslash = _mm_set1_epi8('\\');
    // A byte above 127 has its top bit set, as has a byte found equal to an escape.
    __m128i marks = zero;
    const auto check = [&](__m128i b) { marks = _mm_or_si128(marks, _mm_or_si128(b, _mm_or_si128(_mm_cmpeq_epi8(b, caret), _mm_cmpeq_epi8(b, backslash)))); };
    const auto store4 = [&](std::size_t at, __m128i halfWidened) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_unpacklo_epi16(halfWidened, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at + 4), _mm_unpackhi_epi16(halfWidened, zero));
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        check(b);
        store4(i, _mm_unpacklo_epi8(b, zero));
        store4(i + 8, _mm_unpackhi_epi8(b, zero));
    }
    if (i + 8 <= n) {
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i));
        check(b);
        store4(i, _mm_unpacklo_epi8(b, zero));
        i += 8;
    }
    notPlain = _mm_movemask_epi8(marks) != 0;
#endif
    for (; i < n; ++i) {
        auto c = static_cast<unsigned char>(from[i]);
        notPlain |= kNotPlain[c];
        to[i] = c;
    }
    return !notPlain;
}

// The kind of each group code a file may hold (-5 to 1071), looked up once a group; made when the
// library is loaded, so that no look-up asks whether it is made yet.
constexpr int kLowestCode = -5, kHighestCode = 1071;
const auto kKinds = [] {
    std::array<ValueKind, kHighestCode - kLowestCode + 1> k{};
    for (int c = kLowestCode; c <= kHighestCode; ++c) k[static_cast<std::size_t>(c - kLowestCode)] = group_code_kind(c);
    return k;
}();
ValueKind kind_of(int code) { return kKinds[static_cast<std::size_t>(code - kLowestCode)]; }

// A group code as most writers put it: digits, perhaps after spaces (false for anything else,
// which the full reading of a code decides).
bool plain_code(std::string_view s, int& code) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size() || s.size() - i > 4) return false;
    int v = 0;
    for (; i < s.size(); ++i) {
        unsigned d = static_cast<unsigned char>(s[i]) - '0';
        if (d > 9) return false;
        v = v * 10 + static_cast<int>(d);
    }
    if (v > kHighestCode) return false;
    code = v;
    return true;
}

// The slot of a code line's first four bytes among the code lines known.
std::size_t code_line_slot(std::uint32_t opening) { return (opening * 0x9E3779B1u) >> 24; }

// Text of the file as a message shows it: control characters (a stray line end) as escapes.
std::wstring printable(const std::wstring& s) {
    std::wstring out;
    for (wchar_t c : s) {
        if (c >= 0x20 && c != 0x7F) {
            out += c;
            continue;
        }
        wchar_t esc[8];
        std::swprintf(esc, 8, c == L'\r' ? L"\\r" : c == L'\n' ? L"\\n" : L"\\x%02X", static_cast<unsigned>(c));
        out += esc;
    }
    return out;
}

}  // namespace

DxfTokens::DxfTokens(std::FILE* file, DxfWarnings& warnings)
    : m_file(file), m_warnings(warnings), m_buf(new char[kCapacity + kRoomAfter]) {
    std::memset(m_buf.get(), 0, kRoomAfter);
    m_next = m_end = m_buf.get();
    std::memset(m_lineEnds, m_lineEnd, sizeof m_lineEnds);
    // No code line opens with a byte above 127.
    m_codeLines.fill({0xFFFFFFFFu, 0, 0});
}

// A line that lies whole in the buffer is taken at once, here where each group is read; the rest
// (the buffer's end, the file's end) is left to the refill.
inline bool DxfTokens::readLine(std::string_view& out) {
    const char* start = m_next;
    if (const auto* nl = static_cast<const char*>(std::memchr(start, m_lineEnd, static_cast<std::size_t>(m_end - m_next)))) {
        takeLine(start, nl, out);
        return true;
    }
    return refillAndReadLine(out);
}

// The line from start to its end marker, without a CR before a LF; the buffer moves past the marker.
inline void DxfTokens::takeLine(const char* start, const char* end, std::string_view& out) {
    std::size_t n = static_cast<std::size_t>(end - start);
    m_next += n + 1;
    ++m_line;
    if (m_lineEnd == '\n' && n > 0 && start[n - 1] == '\r') --n;
    out = std::string_view(start, n);
}

bool DxfTokens::refillAndReadLine(std::string_view& out) {
    for (;;) {
        const char* start = m_next;
        std::size_t avail = static_cast<std::size_t>(m_end - m_next);
        if (const auto* nl = static_cast<const char*>(std::memchr(start, m_lineEnd, avail))) {
            takeLine(start, nl, out);
            return true;
        }
        if (avail > kMaxLine) fail(m_line + 1, L"a line longer than any DXF line");
        if (m_eof) {
            // The last line without its line end.
            if (avail == 0) return false;
            out = std::string_view(start, avail);
            m_next = m_end;
            return true;
        }
        // The unfinished line moves to the front, and the file fills the buffer after it.
        if (m_next != m_buf.get()) {
            std::memmove(m_buf.get(), start, avail);
            m_next = m_buf.get();
            m_end = m_buf.get() + avail;
        }
        std::size_t n = std::fread(m_end, 1, kCapacity - static_cast<std::size_t>(m_end - m_buf.get()), m_file);
        if (n == 0) m_eof = true;
        m_end += n;
        std::memset(m_end, 0, kRoomAfter);
        const std::size_t held = static_cast<std::size_t>(m_end - m_buf.get());
        // A file whose first chunk has carriage returns and no line feed ends its lines the old way.
        if (!m_lineEndKnown && held > 0) {
            m_lineEndKnown = true;
            if (!std::memchr(m_buf.get(), '\n', held) && std::memchr(m_buf.get(), '\r', held)) m_lineEnd = '\r';
            std::memset(m_lineEnds, m_lineEnd, sizeof m_lineEnds);
        }
        // Most files of LF line ends have no CR at all: one search of the buffer spares the look at
        // the byte before each line end.
        m_crBeforeLf = m_lineEnd == '\n' && std::memchr(m_buf.get(), '\r', held);
    }
}

// Most groups are a code line of plain digits (perhaps after spaces) and a value line, both whole in
// the buffer: they are taken in one pass here. Anything else (a pending group, the first group, a
// stray line, a line the buffer cuts, the file's end) is left, untouched, to the full reading.
[[gnu::always_inline]] inline bool DxfTokens::quickPair(int& code, std::string_view& value, int& line) {
    const char* p = m_next;
    const char* const end = m_end;
    std::uint32_t opening;
    std::memcpy(&opening, p, 4);
    CodeLine& known = m_codeLines[code_line_slot(opening)];
    int v;
    if (known.opening == opening) {
        v = known.code;
        p += known.length;
    } else {
        const char* const start = p;
        // The zeroed byte after what was read ends both loops at the latest.
        while (*p == ' ') ++p;
        // One to four digits, taken one after another.
        const auto digit = [&p](unsigned& d) { return (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; };
        unsigned d = 0;
        if (!digit(d)) return false;
        v = static_cast<int>(d);
        for (int more = 0; ++p, digit(d); ++more) {
            if (more == 3) return false;
            v = v * 10 + static_cast<int>(d);
        }
        if (v > kHighestCode || p >= end) return false;
        // The code line ends right after its digits (a LF file's line may end in CR LF).
        if (*p == '\r' && m_lineEnd == '\n') ++p;
        if (p == end || *p != m_lineEnd) return false;
        ++p;
        // A code line whose line end lies in its first four bytes is known by them from now on.
        if (p - start <= 4) known = {opening, static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(p - start)};
    }
    const char* nl = find_line_end(p, end, m_lineEnds);
    if (!nl) return false;
    // A CR before the value's LF is no part of the value (the byte before an empty value's line end is
    // the code line's LF).
    std::size_t n = static_cast<std::size_t>(nl - p);
    if (m_crBeforeLf && nl[-1] == '\r') --n;
    value = std::string_view(p, n);
    m_next = nl + 1;
    code = v;
    line = m_line + 1;
    m_line += 2;
    return true;
}

[[gnu::always_inline]] inline bool DxfTokens::rawPair(int& code, std::string_view& value, int& line) {
    if (m_quick && quickPair(code, value, line)) return true;
    // The full reading fills a pair of its own, so that the caller's stay in registers.
    int slowCode = 0, slowLine = 0;
    std::string_view slowValue;
    if (!fullPair(slowCode, slowValue, slowLine)) return false;
    code = slowCode;
    value = slowValue;
    line = slowLine;
    return true;
}

bool DxfTokens::fullPair(int& code, std::string_view& value, int& line) {
    if (m_havePending) {
        m_havePending = false;
        m_quick = true;
        code = m_pendingCode;
        value = m_pendingValue;
        line = m_pendingLine;
        return true;
    }
    // A line that is no group code is skipped, and the next line is tried as one: a stray line
    // (a comment, a value of two lines) costs one warning and the groups after it stay in step.
    int skipped = 0;
    for (;;) {
        std::string_view c;
        do {
            if (!readLine(c)) return false;
        } while (m_line == 1 && c.empty());
        line = m_line;
        if (plain_code(c, code)) break;
        std::string_view t = trim(c);
        int v = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec == std::errc() && r.ptr == t.data() + t.size() && v >= -5 && v <= 1071) {
            code = v;
            break;
        }
        // What the quick form does not take, strtol may (a sign, other white space).
        std::string text(t);
        char* end = nullptr;
        errno = 0;
        long lv = std::strtol(text.c_str(), &end, 10);
        if (!text.empty() && *end == 0 && errno == 0 && lv >= -5 && lv <= 1071) {
            code = static_cast<int>(lv);
            break;
        }
        std::wstring shown = L"\"" + printable(vorn::win::from_utf8(t.substr(0, 40))) + L"\" is not a group code";
        if (!m_anyGroup) fail(line, shown + L" (this is not a DXF file)");
        if (++skipped > kMaxSkipped) fail(line, shown + L", and no group follows for " + std::to_wstring(kMaxSkipped) + L" lines");
        m_warnings.add(line, shown + L"; the line is skipped");
    }
    if (!readLine(value)) {
        m_warnings.add(line, L"the file ends after a group code (it is truncated)");
        return false;
    }
    m_anyGroup = true;
    m_quick = true;
    return true;
}

namespace {
// True when the text has bytes above 127 and all of them form UTF-8 sequences.
bool looks_utf8(std::string_view s) {
    bool multi = false;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + static_cast<std::size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) >> 6) != 2) return false;
        multi = multi || n > 0;
        i += static_cast<std::size_t>(n) + 1;
    }
    return multi;
}
}  // namespace

namespace {
// True where s has a caret or a backslash. Blocks of 16 bytes are compared at once, the last one's
// bytes past s left out: s lies in the reader's buffer, which has room after every text.
bool has_escape(std::string_view s) {
#if defined(__SSE2__)
    const __m128i caret = _mm_set1_epi8('^'), backslash = _mm_set1_epi8('\\');
    for (std::size_t i = 0; i < s.size(); i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, caret), _mm_cmpeq_epi8(b, backslash))));
        if (s.size() - i < 16) hits &= (1u << (s.size() - i)) - 1;
        if (hits) return true;
    }
    return false;
#else
    return std::any_of(s.begin(), s.end(), [](char c) { return c == '^' || c == '\\'; });
#endif
}
}  // namespace

void DxfTokens::decodeCoded(std::string_view s, std::wstring& r) const {
    // A file that names no code page and no version is taken as UTF-8 where its text is UTF-8
    // (diagram and GIS exports write it so).
    bool utf8 = m_utf8 || (!m_codePageGiven && looks_utf8(s));
    // UTF-8 gives a caret or a backslash only for its byte: text without them is decoded in place.
    if (utf8 && !has_escape(s)) {
        vorn::win::from_utf8(s, r);
        return;
    }
    // Decoded into the caller's string, whose room serves text after text; only a text with a
    // caret or a backslash needs a copy to resolve them from.
    if (utf8) vorn::win::from_utf8(s, r);
    else vorn::win::from_code_page(m_codePage, s, r);
    // One pass over the text (a search for either of a set looks up the set at each character).
    if (std::none_of(r.begin(), r.end(), [](wchar_t c) { return c == L'^' || c == L'\\'; })) return;
    std::wstring w;
    w.swap(r);
    // \U+XXXX stands for a character the code page lacks; ^J and friends for control characters.
    r.clear();
    r.reserve(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i] == L'\\' && i + 6 < w.size() + 0 && (w[i + 1] == L'U' || w[i + 1] == L'u') && w[i + 2] == L'+') {
            unsigned long cp = 0;
            bool ok = i + 7 <= w.size();
            for (std::size_t k = 0; ok && k < 4; ++k) {
                wchar_t h = w[i + 3 + k];
                int d = (h >= L'0' && h <= L'9') ? h - L'0' : (h >= L'a' && h <= L'f') ? h - L'a' + 10 : (h >= L'A' && h <= L'F') ? h - L'A' + 10 : -1;
                if (d < 0) ok = false;
                else cp = cp * 16 + static_cast<unsigned long>(d);
            }
            if (ok) {
                r += static_cast<wchar_t>(cp);
                i += 6;
                continue;
            }
        }
        if (w[i] == L'^' && i + 1 < w.size()) {
            wchar_t n = w[i + 1];
            if (n == L' ') {
                r += L'^';
                ++i;
                continue;
            }
            if (n >= L'@' && n <= L'_') {
                r += static_cast<wchar_t>(n - 64);
                ++i;
                continue;
            }
        }
        r += w[i];
    }
}

// Most numbers are short decimals.
inline bool DxfTokens::number(std::string_view v, int ln, int c, double& d) {
    return exact_decimal(v, d) || fullNumber(v, ln, c, d);
}

bool DxfTokens::fullNumber(std::string_view v, int ln, int c, double& d) {
    // A number without white space round it is the common case.
    auto whole = std::from_chars(v.data(), v.data() + v.size(), d);
    if (whole.ec == std::errc() && whole.ptr == v.data() + v.size() && !v.empty() && std::isfinite(d)) return true;
    std::string_view t = trim(v);
    auto r = std::from_chars(t.data(), t.data() + t.size(), d);
    if (r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(d)) return true;
    // What the quick form does not take, strtod may (a sign, a hexadecimal number, other white space).
    std::string s(t);
    char* end = nullptr;
    d = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != 0 || !std::isfinite(d)) {
        m_warnings.add(ln + 1, L"the value \"" + vorn::win::from_utf8(s.substr(0, 40)) + L"\" of group " + std::to_wstring(c) +
                                   L" is not a number; the group is skipped");
        return false;
    }
    return true;
}

// The tag's string mostly had a text of this length or a longer one before (tags are read over the
// last record of their kind): plain text is then widened over it here, where nothing is called.
// Hexadecimal digits are plain text.
void DxfTokens::text(const GroupText& text, std::wstring& out) const {
    if (text.bytes.size() > out.size()) return textSlowly(text.bytes, out);
    out.resize(text.bytes.size());
    if (!widen_plain(text.bytes, out.data())) decodeCoded(text.bytes, out);
}

// Text longer than the string held.
void DxfTokens::textSlowly(std::string_view bytes, std::wstring& out) const {
    out.resize(bytes.size());
    if (!widen_plain(bytes, out.data())) decodeCoded(bytes, out);
}

// A group whose value does not fit its code: skipped, with the reason.
bool DxfTokens::skipGroup(int line, const std::wstring& why) {
    m_warnings.add(line + 1, why + L"; the group is skipped");
    return false;
}

bool DxfTokens::takeHex(ValueKind kind, int code, std::string_view value, int line, GroupText& text) {
    // Handles are nearly always written without white space round them.
    const bool plain = value.empty() || (value.front() != ' ' && value.front() != '\t' && value.back() != ' ' && value.back() != '\t');
    const std::string_view s = plain ? value : trim(value);
    std::uint64_t handle = 0;
    if (!hex_number(s, handle)) {
        if (kind == ValueKind::kBinary)
            return skipGroup(line, L"the value of group " + std::to_wstring(code) + L" is not hexadecimal");
        // Some writers name a record (a text style, a linetype) where its handle belongs.
        return skipGroup(line, L"group " + std::to_wstring(code) + L" holds \"" + vorn::win::from_utf8(s.substr(0, 40)) +
                                   L"\" where a handle is expected");
    }
    if (kind == ValueKind::kHandle && s.size() > 16)
        return skipGroup(line, L"the handle of group " + std::to_wstring(code) + L" is too long");
    text = {s, true, true, handle};
    return true;
}

bool DxfTokens::takePoint(int code, std::string_view value, int line, Tag& t) {
    bool ok = number(value, line, code, t.d[0]);
    t.dims = 1;
    if (!is_point_x(code)) return ok;
    // The y and z groups follow the x group directly.
    for (int k = 1; k <= 2; ++k) {
        int c2 = 0, l2 = 0;
        std::string_view v2;
        if (!rawPair(c2, v2, l2)) break;
        if (c2 != code + 10 * k) {
            m_havePending = true;
            m_quick = false;
            m_pendingCode = c2;
            m_pendingValue = v2;
            m_pendingLine = l2;
            break;
        }
        if (!number(v2, l2, c2, t.d[k])) ok = false;
        t.dims = k + 1;
    }
    if (!ok) return false;
    if (t.dims < 2) {
        // Some writers leave out a zero coordinate.
        m_warnings.add(line, L"the point of group " + std::to_wstring(code) + L" has no y coordinate; y is taken as 0");
        t.d[1] = 0;
        t.dims = 2;
    }
    return true;
}

namespace {
// A 16-bit or 32-bit group's integer within its range (the other integer groups have none).
bool in_range(ValueKind kind, std::int64_t i) {
    if (kind == ValueKind::kInt16) return i >= -32768 && i <= 65535;
    if (kind == ValueKind::kInt32) return i >= -2147483648LL && i <= 4294967295LL;
    return true;
}
}  // namespace

bool DxfTokens::takeInteger(ValueKind kind, int code, std::string_view value, int line, Tag& t) {
    if (!short_integer(value, t.i) && !short_integer(trim(value), t.i)) {
        double d = 0;
        if (!number(value, line, code, d)) return false;
        if (d != std::floor(d) || std::fabs(d) > 9.2e18)
            return skipGroup(line, L"the value of group " + std::to_wstring(code) + L" is not an integer");
        t.i = static_cast<std::int64_t>(d);
    }
    // 16-bit and 32-bit groups must fit in their bits.
    if (!in_range(kind, t.i)) return skipGroup(line, L"the value of group " + std::to_wstring(code) + L" is out of range");
    return true;
}

namespace {
// The numbers of a tag as a new tag has them: none. A group of text has no numbers, and a group put
// back with its text in the file's bytes keeps only its code and line.
void clear_numbers(Tag& t) {
    t.dims = 0;
    t.d[0] = t.d[1] = t.d[2] = 0;
    t.i = 0;
    t.isId = false;
}

// The groups taken with no call: texts, short handles, integers in range. False, with the tag and
// the text untouched, for any other.
[[gnu::always_inline]] inline bool take_at_once(ValueKind kind, int code, std::string_view value, int line, Tag& t, GroupText& text) {
    switch (kind) {
    case ValueKind::kString:
        clear_numbers(t);
        t.code = code;
        t.line = line;
        text = {value, true, false};
        return true;
    case ValueKind::kHandle:
    case ValueKind::kBinary: {
        // Handles are nearly always written short and without white space round them (which is no
        // hexadecimal digit, and leaves the handle to takeHex).
        std::uint64_t handle = 0;
        if (value.size() > 16 || !hex_number(value, handle)) return false;
        clear_numbers(t);
        t.code = code;
        t.line = line;
        text = {value, true, true, handle};
        return true;
    }
    case ValueKind::kDouble:
    case ValueKind::kPoint:
        return false;
    default: {
        std::int64_t i = 0;
        if (!short_integer(value, i) || !in_range(kind, i)) return false;
        clear_numbers(t);
        t.code = code;
        t.line = line;
        t.i = i;
        t.s.clear();
        text.pending = false;
        return true;
    }
    }
}
}  // namespace

// Taken once a group: the common kinds and forms at once, the rest (and every warning) out of line.
[[gnu::always_inline]] inline bool DxfTokens::take(int code, std::string_view value, int line, Tag& t, GroupText& text) {
    const ValueKind kind = kind_of(code);
    if (take_at_once(kind, code, value, line, t, text)) return true;
    // As a new tag, but its string keeps its room (and, for a group of text, its last text until
    // the text is decoded over it).
    text.pending = false;
    t.code = code;
    t.line = line;
    clear_numbers(t);
    if (kind != ValueKind::kHandle && kind != ValueKind::kBinary) t.s.clear();
    switch (kind) {
    case ValueKind::kHandle:
    case ValueKind::kBinary:
        return takeHex(kind, code, value, line, text);
    case ValueKind::kDouble:
        return number(value, line, code, t.d[0]);
    case ValueKind::kPoint:
        return takePoint(code, value, line, t);
    default:
        return takeInteger(kind, code, value, line, t);
    }
}

// Most groups are read here in one pass that calls nothing: texts, short handles and integers in
// range. Any other group goes on with its pair to take() out of line, and anything the quick
// reading leaves to the full reading.
bool DxfTokens::nextFromFile(Tag& t, GroupText& text) {
    int code, line;
    std::string_view value;
    if (!m_quick) {
        // The group read after a point's x that was not its y or z (the next vertex of a polyline).
        if (!m_havePending) return nextFromFileSlowly(t, text);
        m_havePending = false;
        m_quick = true;
        m_taken = {m_pendingCode, m_pendingLine, m_pendingValue};
        return takeTaken(t, text);
    }
    if (!quickPair(code, value, line)) return nextFromFileSlowly(t, text);
    if (take_at_once(kind_of(code), code, value, line, t, text)) return true;
    m_taken = {code, line, value};
    return takeTaken(t, text);
}

// The group nextFromFile read and left; the groups after it where it is skipped.
bool DxfTokens::takeTaken(Tag& t, GroupText& text) {
    if (take(m_taken.code, m_taken.value, m_taken.line, t, text)) return true;
    return nextFromFileSlowly(t, text);
}

bool DxfTokens::nextFromFileSlowly(Tag& t, GroupText& text) {
    for (;;) {
        int code, line;
        std::string_view value;
        if (!rawPair(code, value, line)) return false;
        if (take(code, value, line, t, text)) return true;
    }
}

// The group put back, its text still in the file's bytes if it was put back so.
void DxfTokens::takeBack(Tag& t) {
    if (!m_backText.pending) {
        t = std::move(m_back);
        return;
    }
    t.code = m_back.code;
    t.line = m_back.line;
    clear_numbers(t);
}

void DxfTokens::decodeBack() {
    if (!m_haveBack || !m_backText.pending) return;
    clear_numbers(m_back);
    text(m_backText, m_back.s);
    m_backText.pending = false;
}

bool DxfTokens::next(Tag& t) {
    GroupText raw;
    if (!next(t, raw)) return false;
    if (raw.pending) text(raw, t.s);
    return true;
}

}  // namespace vorn::db
