// UTF-8 conversions for wide text.
#include <win/label.h>
#include <win/text.h>

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn::win {

void from_utf8(std::string_view text, std::wstring& out) {
    // Every byte gives at most one character.
    out.resize(text.size());
    wchar_t* const first = out.data();
    wchar_t* to = first;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned c = *p;
        if (c < 0x80) {
            // A run of plain characters (most of a name with a letter or two above 127) is widened
            // 8 bytes at a time; there is room, as every byte before them gave at most one character.
            std::uint64_t block;
            if (end - p >= 8 && (std::memcpy(&block, p, 8), (block & 0x8080808080808080u) == 0)) {
#if defined(__SSE2__)
                static_assert(sizeof(wchar_t) == 4, "text is widened to 32-bit characters");
                const __m128i zero = _mm_setzero_si128();
                // Zero-extends the 8 bytes into 16-bit lanes; the two stores below then widen each
                // half to 32-bit characters, 4 per store.
                const __m128i words = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi16(words, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), _mm_unpackhi_epi16(words, zero));
#else
                for (int k = 0; k < 8; ++k) to[k] = static_cast<wchar_t>(p[k]);
#endif
                to += 8;
                p += 8;
                continue;
            }
            *to++ = static_cast<wchar_t>(c);
            ++p;
            continue;
        }
        // The lead byte gives the number of continuation bytes: 110xxxxx gives 1, 1110xxxx 2,
        // 11110xxx 3; a stray continuation byte or 0xF8 and above gives -1.
        int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Also catches a sequence cut short by the end of the text; in both cases only the lead
        // byte is consumed and the bytes after it are decoded afresh.
        if (extra < 0 || end - p <= extra) {
            *to++ = L'\uFFFD';
            ++p;
            continue;
        }
        // Keeps the lead byte's payload bits with mask 0x1f, 0x0f or 0x07. Example: C3 A9 starts
        // at 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        unsigned cp = c & (0x3f >> extra);
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xc0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (p[i] & 0x3f);
        }
        static const unsigned min_for[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms, values past U+10FFFF and surrogates all become U+FFFD; e.g. C0 80
        // decodes to 0, below 0x80, so it yields two U+FFFD, one for each byte.
        if (!ok || cp < min_for[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
            *to++ = L'\uFFFD';
            ++p;
            continue;
        }
        *to++ = static_cast<wchar_t>(cp);
        p += extra + 1;
    }
    out.resize(static_cast<std::size_t>(to - first));
}

std::wstring from_utf8(std::string_view text) {
    std::wstring out;
    from_utf8(text, out);
    return out;
}

std::string to_utf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto cp = static_cast<unsigned>(wc);
        // Values that UTF-8 cannot carry are written as U+FFFD (EF BF BD) rather than dropped.
        if (cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) cp = 0xfffd;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xc0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3f)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xe0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(char(0x80 | (cp & 0x3f)));
        } else {
            out.push_back(char(0xf0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3f)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(char(0x80 | (cp & 0x3f)));
        }
    }
    return out;
}

std::wstring shown_label(std::wstring_view text) {
    std::wstring shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&') {
            // A lone '&' marks the access key and is dropped, a trailing one too, while "&&" keeps
            // one. Example: "Save && &Exit" shows as "Save & Exit".
            if (i + 1 == text.size() || text[i + 1] != L'&') continue;
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

}  // namespace vorn::win
