// Code-page conversions: single-byte tables built with iconv, UTF-8 and UTF-16 by hand.
#include <win/codepage.h>

#include <win/module.h>
#include <win/text.h>

#include <iconv.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vorn::win {
namespace {

// Stands for anything that cannot be decoded: a bad UTF-8 sequence, a lone surrogate, an odd last
// byte, or a non-ASCII byte of a page that cannot be converted.
constexpr wchar_t kReplacement = L'\uFFFD';

// One single-byte code page: what each byte means, and the way back.
struct SingleByte {
    // to_wide and defined are indexed by byte. from_wide keeps the first byte that gives a
    // character, because emplace does not replace an existing entry.
    std::array<wchar_t, 256> to_wide{};
    std::array<bool, 256> defined{};
    std::unordered_map<wchar_t, unsigned char> from_wide;
};

// Asks iconv about each of the 256 bytes alone, resetting its state before each one. A byte counts
// as defined only when it yields exactly one wchar_t. When iconv does not know the page, only the
// ASCII bytes are defined.
SingleByte build_table(const char* iconv_name) {
    SingleByte t;
    iconv_t cd = iconv_open("WCHAR_T", iconv_name);
    for (int b = 0; b < 256; ++b) {
        wchar_t out = 0;
        bool ok = false;
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            char in = static_cast<char>(b);
            char* inp = &in;
            std::size_t inleft = 1;
            char* outp = reinterpret_cast<char*>(&out);
            std::size_t outleft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            ok = iconv(cd, &inp, &inleft, &outp, &outleft) != static_cast<std::size_t>(-1) && outleft == 0;
        } else {
            ok = b < 0x80;
            out = static_cast<wchar_t>(b);
        }
        // Bytes the code page leaves undefined map to the control character of the same value,
        // as Windows maps them, so that every byte survives a round trip.
        t.defined[b] = ok;
        // For example, an undefined byte 0x81 gives U+0081, and U+0081 converts back to 0x81.
        t.to_wide[b] = ok ? out : static_cast<wchar_t>(b);
        t.from_wide.emplace(t.to_wide[b], static_cast<unsigned char>(b));
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return t;
}

// Code pages of two bytes a character for some characters (East Asian): converted by iconv a text at
// a time, not through a table.
bool is_double_byte(UINT cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 1361; }

// The table of a single-byte code page iconv knows ("CP1251", ...), made on first use; null for a
// page iconv does not know or one of two-byte characters.
const SingleByte* single_byte(UINT cp) {
    // The two single-byte ANSI pages are function statics, each built once on the first call.
    // Every other page goes through the cache below.
    static const SingleByte cp1250 = build_table("CP1250");
    static const SingleByte cp1252 = build_table("CP1252");
    if (cp == 1250) return &cp1250;
    if (cp == 1252) return &cp1252;
    // Page 0 and the pages from 65000 up have no table. Two-byte pages go through iconv_text
    // instead.
    if (cp == 0 || cp >= 65000 || is_double_byte(cp)) return nullptr;
    static std::mutex lock;
    static std::unordered_map<UINT, std::unique_ptr<SingleByte>> tables;
    std::lock_guard<std::mutex> g(lock);
    auto it = tables.find(cp);
    if (it != tables.end()) return it->second.get();
    std::string name = "CP" + std::to_string(cp);
    std::unique_ptr<SingleByte> table;
    iconv_t cd = iconv_open("WCHAR_T", name.c_str());
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        iconv_close(cd);
        table = std::make_unique<SingleByte>(build_table(name.c_str()));
    }
    // An unknown page is also cached, as a null entry, so iconv_open is tried only once for each
    // page. The lock is held while a table is built.
    return tables.emplace(cp, std::move(table)).first->second.get();
}

// A whole text through iconv between a two-byte code page and wide characters; false when iconv
// does not know the page or (strict) the text does not convert. Lenient: a byte that does not
// convert becomes U+FFFD, a character '?'.
bool iconv_text(UINT cp, const char* from, const char* to, std::string_view in, std::string& out, bool strict) {
    // A null from or to names the code page itself. (nullptr, "WCHAR_T") therefore decodes, and
    // ("WCHAR_T", nullptr) encodes.
    if (!is_double_byte(cp)) return false;
    std::string name = "CP" + std::to_string(cp);
    iconv_t cd = iconv_open(to ? to : name.c_str(), from ? from : name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    const bool toWide = to != nullptr;
    char* inp = const_cast<char*>(in.data());
    std::size_t inleft = in.size();
    // Allows four output bytes for each input byte, plus slack. When iconv still runs out of room
    // (E2BIG), what it wrote is kept and the loop continues with the buffer emptied.
    std::string buf(in.size() * 4 + 16, '\0');
    out.clear();
    bool ok = true;
    while (inleft > 0) {
        char* outp = buf.data();
        std::size_t outleft = buf.size();
        std::size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
        out.append(buf.data(), static_cast<std::size_t>(outp - buf.data()));
        // A result other than -1 means all of the input was consumed.
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        if (strict) {
            ok = false;
            break;
        }
        // Skip what does not convert, one unit of the input at a time.
        std::size_t unit = toWide ? 1 : sizeof(wchar_t);
        // An invalid unit (EILSEQ) and an incomplete one at the end (EINVAL) both arrive here. The
        // min keeps a last fragment shorter than a wchar_t from stepping past the input.
        unit = std::min(unit, inleft);
        inp += unit;
        inleft -= unit;
        if (toWide) {
            wchar_t rep = kReplacement;
            out.append(reinterpret_cast<const char*>(&rep), sizeof rep);
        } else {
            out.push_back('?');
        }
    }
    iconv_close(cd);
    return ok;
}

// Only the three pages that set_ansi_code_page accepts are taken from VORN_ANSI_CODE_PAGE. Any
// other value, such as "1251" or text that reads as 0, leaves 1250.
UINT initial_ansi_code_page() {
    if (const char* e = std::getenv("VORN_ANSI_CODE_PAGE")) {
        UINT cp = static_cast<UINT>(std::strtoul(e, nullptr, 10));
        if (cp == 1250 || cp == 1252 || cp == CP_UTF8) return cp;
    }
    return 1250;
}

std::atomic<UINT>& acp() {
    // Read from the environment once, on first use. After that, only set_ansi_code_page changes
    // it, for every thread.
    static std::atomic<UINT> value{initial_ansi_code_page()};
    return value;
}

// CP_THREAD_ACP also resolves to the process's page, since there is no page per thread.
UINT resolve(UINT cp) { return cp == CP_ACP || cp == CP_THREAD_ACP ? acp().load() : cp; }

// Strict UTF-8 decoding; false on the first invalid sequence when strict.
bool decode_utf8(std::string_view in, std::wstring& out, bool strict) {
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const auto* end = p + in.size();
    while (p < end) {
        unsigned c = *p;
        // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three. A continuation byte, or any byte from 0xF8 up, gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        unsigned cp = 0;
        // end - p > extra requires the whole sequence to be in the input, so a cut-off sequence
        // fails instead of reading past the end.
        bool ok = extra >= 0 && end - p > extra;
        if (ok) {
            // 0x3f >> extra keeps the lead byte's payload: 5 bits for one extra byte, 4 for two, 3
            // for three.
            cp = extra == 0 ? c : c & (0x3f >> extra);
            for (int i = 1; i <= extra && ok; ++i) {
                ok = (p[i] & 0xc0) == 0x80;
                cp = (cp << 6) | (p[i] & 0x3f);
            }
            static const unsigned min_for[] = {0, 0x80, 0x800, 0x10000};
            // Overlong forms, values beyond U+10FFFF and surrogates are refused. For example, C0
            // 80 decodes to 0, which is below the 0x80 that a two-byte form needs.
            ok = ok && cp >= min_for[extra] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
        }
        // Lenient decoding replaces one byte and starts again at the next one. The cut-off "E2 82"
        // becomes two U+FFFD, one for each byte.
        if (!ok) {
            if (strict) return false;
            out.push_back(kReplacement);
            ++p;
            continue;
        }
        out.push_back(static_cast<wchar_t>(cp));
        p += extra + 1;
    }
    return true;
}

// Converts for the API functions; false when the code page is unknown or (strict) the input invalid.
bool to_wide(UINT cp, std::string_view in, std::wstring& out, bool strict) {
    // The UTF-8 and single-byte paths append to whatever out already holds.
    cp = resolve(cp);
    if (cp == CP_UTF8) return decode_utf8(in, out, strict);
    const SingleByte* t = single_byte(cp);
    if (!t) {
        std::string wide;
        if (!iconv_text(cp, nullptr, "WCHAR_T", in, wide, strict)) return false;
        // This path replaces the contents of out instead of appending to them.
        out.assign(reinterpret_cast<const wchar_t*>(wide.data()), wide.size() / sizeof(wchar_t));
        return true;
    }
    // Checked before anything is written, so a strict failure leaves out unchanged.
    if (strict)
        for (unsigned char b : in)
            if (!t->defined[b]) return false;
    // One character for each byte: written in place, with no check of room for each.
    const std::size_t base = out.size();
    out.resize(base + in.size());
    wchar_t* to = out.data() + base;
    for (unsigned char b : in) *to++ = t->to_wide[b];
    return true;
}

// A character that a single-byte page lacks becomes default_char and sets *used_default. The
// two-byte path writes '?' for such characters and ignores default_char.
bool to_narrow(UINT cp, std::wstring_view in, std::string& out, char default_char, bool* used_default) {
    cp = resolve(cp);
    if (cp == CP_UTF8) {
        out = to_utf8(in);
        return true;
    }
    const SingleByte* t = single_byte(cp);
    if (!t) {
        std::string_view bytes(reinterpret_cast<const char*>(in.data()), in.size() * sizeof(wchar_t));
        if (!iconv_text(cp, "WCHAR_T", nullptr, bytes, out, false)) return false;
        // Any '?' in the result counts as the default, including one that was in the text.
        if (used_default && out.find('?') != std::string::npos) *used_default = true;
        return true;
    }
    out.reserve(in.size());
    for (wchar_t wc : in) {
        auto it = t->from_wide.find(wc);
        if (it != t->from_wide.end()) {
            out.push_back(static_cast<char>(it->second));
        } else {
            out.push_back(default_char);
            if (used_default) *used_default = true;
        }
    }
    return true;
}

}  // namespace

// For a two-byte page the empty probe converts nothing, so the result only tells whether iconv can
// open the page.
bool can_convert_code_page(UINT cp) {
    cp = resolve(cp);
    if (cp == CP_UTF8 || single_byte(cp) != nullptr) return true;
    std::string probe;
    return iconv_text(cp, nullptr, "WCHAR_T", "", probe, true);
}

bool is_known_code_page(UINT cp) {
    cp = resolve(cp);
    // The Windows ANSI code pages; the OEM pages of the console are not the functions' to convert.
    bool ansi = cp == CP_UTF8 || cp == 874 || (cp >= 1250 && cp <= 1258) || is_double_byte(cp);
    return ansi && can_convert_code_page(cp);
}

// Only 1250, 1252 and UTF-8 are accepted, the same pages that initial_ansi_code_page takes from
// the environment.
bool set_ansi_code_page(UINT cp) {
    if (cp != 1250 && cp != 1252 && cp != CP_UTF8) return false;
    acp().store(cp);
    return true;
}

UINT ansi_code_page() { return acp().load(); }

// On a page that cannot be converted, ASCII bytes are kept and every other byte becomes U+FFFD, so
// the call never fails: "a\xE9" gives "a" followed by U+FFFD.
void from_code_page(UINT cp, std::string_view bytes, std::wstring& out) {
    out.clear();
    if (!to_wide(cp, bytes, out, false)) {
        out.clear();
        for (unsigned char b : bytes) out.push_back(b < 0x80 ? wchar_t(b) : kReplacement);
    }
}

std::wstring from_code_page(UINT cp, std::string_view bytes) {
    std::wstring out;
    from_code_page(cp, bytes, out);
    return out;
}

// On a page that cannot be converted, ASCII is kept and everything above it becomes '?'.
std::string to_code_page(UINT cp, std::wstring_view text) {
    std::string out;
    if (!to_narrow(cp, text, out, '?', nullptr)) {
        out.clear();
        for (wchar_t c : text) out.push_back(static_cast<unsigned>(c) < 0x80 ? char(c) : '?');
    }
    return out;
}

std::wstring from_ansi(std::string_view bytes) { return from_code_page(CP_ACP, bytes); }
std::string to_ansi(std::wstring_view text) { return to_code_page(CP_ACP, text); }

// Reads pairs of little-endian bytes, and a high surrogate followed by a low one is joined. D83D
// DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A lone surrogate and an odd last byte each
// become U+FFFD.
std::wstring from_utf16le(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned u = p[2 * i] | (p[2 * i + 1] << 8);
        if (u >= 0xd800 && u <= 0xdbff && i + 1 < n) {
            unsigned v = p[2 * i + 2] | (p[2 * i + 3] << 8);
            if (v >= 0xdc00 && v <= 0xdfff) {
                out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xd800) << 10) + (v - 0xdc00)));
                ++i;
                continue;
            }
        }
        out.push_back(u >= 0xd800 && u <= 0xdfff ? kReplacement : static_cast<wchar_t>(u));
    }
    if (bytes.size() % 2) out.push_back(kReplacement);
    return out;
}

}  // namespace vorn::win

extern "C" {

// A count of -1 means NUL-terminated, with the terminator counted: "ab" gives 3. cch_wide 0 asks
// only for the size. When the buffer is too small, nothing is written. No flag other than
// MB_ERR_INVALID_CHARS is looked at.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCCH multi_byte, int cb_multi_byte, LPWSTR wide,
                        int cch_wide) {
    if (!multi_byte || cb_multi_byte == 0 || cch_wide < 0 || (cch_wide > 0 && !wide)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t len = cb_multi_byte < 0 ? std::strlen(multi_byte) + 1 : static_cast<std::size_t>(cb_multi_byte);
    std::wstring out;
    if (!vorn::win::is_known_code_page(code_page)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!vorn::win::to_wide(code_page, std::string_view(multi_byte, len), out, (flags & MB_ERR_INVALID_CHARS) != 0)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (cch_wide == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<std::size_t>(cch_wide)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(out.begin(), out.end(), wide);
    return static_cast<int>(out.size());
}

// A default character or a used-default flag is refused with UTF-8. The check uses the resolved
// page, so CP_ACP is refused too when it stands for UTF-8. A length of -1 counts the terminator.
// *used_default_char is set even when only the size is asked for.
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWCH wide, int cch_wide, LPSTR multi_byte,
                        int cb_multi_byte, LPCCH default_char, LPBOOL used_default_char) {
    if (!wide || cch_wide == 0 || cb_multi_byte < 0 || (cb_multi_byte > 0 && !multi_byte)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT cp = vorn::win::resolve(code_page);
    if (cp == CP_UTF8 && (default_char || used_default_char)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!vorn::win::is_known_code_page(cp)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t len = cch_wide < 0 ? std::wcslen(wide) + 1 : static_cast<std::size_t>(cch_wide);
    std::string out;
    bool used = false;
    vorn::win::to_narrow(cp, std::wstring_view(wide, len), out, default_char ? *default_char : '?', &used);
    if (used_default_char) *used_default_char = used ? TRUE : FALSE;
    if (cb_multi_byte == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<std::size_t>(cb_multi_byte)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(multi_byte, out.data(), out.size());
    return static_cast<int>(out.size());
}

// Returns the page that CP_ACP currently stands for.
UINT GetACP() { return vorn::win::ansi_code_page(); }

}  // extern "C"
