// The Windows-style printf formatter (wide and narrow) and the MSVC bounded formatters over it.
#include <win/format.h>

#include <win/codepage.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <locale.h>

namespace vorn::win {
namespace {

// Numbers are printed under the "C" locale so that the decimal point is always '.'.
locale_t c_locale() {
    // Created on first use and never freed. Each print_number call switches only the calling
    // thread to it with uselocale, so the process-wide locale is left as it is.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// One parsed conversion. flags holds its ASCII flag characters in the order met, width and
// precision are -1 when absent, size is the length modifier, and force_wide or force_narrow record
// an h, l or w that fixes the width of a %s or %c argument.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    enum Size { none, hh, h, l, ll, L, i32, i64, ptr, size_t_ } size = none;
    bool force_wide = false;
    bool force_narrow = false;
    char conv = 0;
};

// Widens each byte to Ch one by one, with no code-page conversion, so it is used only for ASCII
// results such as digits.
template <typename Ch>
void append_ascii(std::basic_string<Ch>& out, const std::string& s) {
    for (unsigned char c : s) out.push_back(static_cast<Ch>(c));
}

// Precision acts as a maximum length, then the text is padded to width. It is right-aligned by
// default and left-aligned with '-'; '0' pads with zeros only when not left-aligned. For example,
// "ab" with width 5 gives "000ab" under "0" and "ab   " under "-".
template <typename Ch>
void append_text(std::basic_string<Ch>& out, const std::basic_string<Ch>& text, const Spec& spec) {
    std::basic_string<Ch> t = text;
    if (spec.precision >= 0 && t.size() > static_cast<std::size_t>(spec.precision)) t.resize(spec.precision);
    std::size_t pad = spec.width > 0 && static_cast<std::size_t>(spec.width) > t.size() ? spec.width - t.size() : 0;
    bool left = spec.flags.find('-') != std::string::npos;
    Ch fill = (!left && spec.flags.find('0') != std::string::npos) ? Ch('0') : Ch(' ');
    if (!left) out.append(pad, fill);
    out += t;
    if (left) out.append(pad, Ch(' '));
}

// Narrow arguments and narrow output are in the ANSI code page, as the Windows library's are.
std::wstring widen(const char* s) { return from_ansi(s); }
std::string narrow(const wchar_t* s) { return to_ansi(s); }

// Reads a string pointer of the width asked for and substitutes "(null)" for a null one. When the
// argument's width differs from the output's, it converts through the ANSI code-page helpers.
template <typename Ch>
std::basic_string<Ch> text_arg(va_list& args, bool wide_arg) {
    if (wide_arg) {
        const wchar_t* s = va_arg(args, const wchar_t*);
        if (!s) s = L"(null)";
        if constexpr (sizeof(Ch) == sizeof(wchar_t)) return s; else return narrow(s);
    }
    const char* s = va_arg(args, const char*);
    if (!s) s = "(null)";
    if constexpr (sizeof(Ch) == sizeof(char)) return s; else return widen(s);
}

// Rebuilds a narrow spec for the C library. For example, flags "-", width 8, precision 3, length
// "ll" and conv 'x' give "%-8.3llx".
std::string number_spec(const Spec& spec, const char* length, char conv) {
    std::string s = "%" + spec.flags;
    if (spec.width >= 0) s += std::to_string(spec.width);
    if (spec.precision >= 0) s += "." + std::to_string(spec.precision);
    return s + length + conv;
}

// Measures with a null buffer first, then prints into a string of exactly that size. The n + 1
// lets snprintf write its terminator into the string's own terminating slot. A negative count
// yields an empty string, and the thread's previous locale is restored afterwards.
template <typename T>
std::string print_number(const std::string& fmt, T value) {
    locale_t old = uselocale(c_locale());
    int n = std::snprintf(nullptr, 0, fmt.c_str(), value);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0) std::snprintf(out.data(), n + 1, fmt.c_str(), value);
    uselocale(old);
    return out;
}

// The argument is read at the type the length modifier promises, because va_arg must match what
// the caller passed. 'd' and 'i' are signed; every other integer conversion is unsigned.
std::string integer_arg(va_list& args, const Spec& spec) {
    bool is_signed = spec.conv == 'd' || spec.conv == 'i';
    switch (spec.size) {
    case Spec::ll: case Spec::i64:
        return is_signed ? print_number(number_spec(spec, "ll", spec.conv), va_arg(args, long long))
                         : print_number(number_spec(spec, "ll", spec.conv), va_arg(args, unsigned long long));
    case Spec::l:
        return is_signed ? print_number(number_spec(spec, "l", spec.conv), va_arg(args, long))
                         : print_number(number_spec(spec, "l", spec.conv), va_arg(args, unsigned long));
    case Spec::ptr: case Spec::size_t_:
        return is_signed ? print_number(number_spec(spec, "ll", spec.conv), static_cast<long long>(va_arg(args, std::intptr_t)))
                         : print_number(number_spec(spec, "ll", spec.conv), static_cast<unsigned long long>(va_arg(args, std::uintptr_t)));
    // h and hh arguments arrive promoted to int and are cut back to their own width. For example,
    // %hx of -1 prints "ffff", not "ffffffff".
    case Spec::h:
        return is_signed ? print_number(number_spec(spec, "", spec.conv), static_cast<int>(static_cast<short>(va_arg(args, int))))
                         : print_number(number_spec(spec, "", spec.conv), static_cast<unsigned>(static_cast<unsigned short>(va_arg(args, unsigned))));
    case Spec::hh:
        return is_signed ? print_number(number_spec(spec, "", spec.conv), static_cast<int>(static_cast<signed char>(va_arg(args, int))))
                         : print_number(number_spec(spec, "", spec.conv), static_cast<unsigned>(static_cast<unsigned char>(va_arg(args, unsigned))));
    default:
        return is_signed ? print_number(number_spec(spec, "", spec.conv), va_arg(args, int))
                         : print_number(number_spec(spec, "", spec.conv), va_arg(args, unsigned));
    }
}

// Walks the format once, copying plain characters and handing each conversion to the helpers
// above. A null format gives an empty string.
template <typename Ch>
std::basic_string<Ch> vformat_impl(const Ch* fmt, va_list args_in) {
    constexpr bool wide_format = sizeof(Ch) == sizeof(wchar_t);
    std::basic_string<Ch> out;
    if (!fmt) return out;
    va_list args;
    // Arguments are taken from a copy, so the caller's list is not advanced.
    va_copy(args, args_in);
    for (const Ch* p = fmt; *p; ++p) {
        if (*p != Ch('%')) { out.push_back(*p); continue; }
        // start remembers the '%' so that an unknown conversion can be copied back unchanged.
        const Ch* start = p++;
        if (*p == Ch('%')) { out.push_back(Ch('%')); continue; }
        Spec spec;
        while (*p == Ch('-') || *p == Ch('+') || *p == Ch(' ') || *p == Ch('#') || *p == Ch('0'))
            spec.flags.push_back(static_cast<char>(*p++));
        if (*p == Ch('*')) {
            spec.width = va_arg(args, int);
            // A negative '*' width means left alignment with the absolute width, as in standard
            // printf.
            if (spec.width < 0) { spec.flags.push_back('-'); spec.width = -spec.width; }
            ++p;
        } else if (*p >= Ch('0') && *p <= Ch('9')) {
            spec.width = 0;
            while (*p >= Ch('0') && *p <= Ch('9')) spec.width = spec.width * 10 + (*p++ - Ch('0'));
        }
        if (*p == Ch('.')) {
            ++p;
            spec.precision = 0;
            if (*p == Ch('*')) {
                spec.precision = va_arg(args, int);
                // A negative '*' precision counts as no precision.
                if (spec.precision < 0) spec.precision = -1;
                ++p;
            } else {
                while (*p >= Ch('0') && *p <= Ch('9')) spec.precision = spec.precision * 10 + (*p++ - Ch('0'));
            }
        }
        // Length modifiers may be stacked. The last size set wins, while the force flags
        // accumulate, and force_wide is checked before force_narrow.
        for (bool more = true; more;) {
            switch (*p) {
            case Ch('h'):
                // As in Microsoft's formats, h also makes a %s or %c argument narrow, and a single
                // l makes it wide.
                if (p[1] == Ch('h')) { spec.size = Spec::hh; p += 2; } else { spec.size = Spec::h; spec.force_narrow = true; ++p; }
                break;
            case Ch('l'):
                if (p[1] == Ch('l')) { spec.size = Spec::ll; p += 2; } else { spec.size = Spec::l; spec.force_wide = true; ++p; }
                break;
            case Ch('w'): spec.force_wide = true; ++p; break;
            case Ch('L'): spec.size = Spec::L; ++p; break;
            case Ch('z'): case Ch('t'): case Ch('j'): spec.size = Spec::size_t_; ++p; break;
            case Ch('I'):
                if (p[1] == Ch('6') && p[2] == Ch('4')) { spec.size = Spec::i64; p += 3; }
                else if (p[1] == Ch('3') && p[2] == Ch('2')) { spec.size = Spec::i32; p += 3; }
                else { spec.size = Spec::ptr; ++p; }
                break;
            default: more = false;
            }
        }
        // If the format ends inside a spec, this is the terminator, which the default case
        // handles.
        spec.conv = static_cast<char>(*p);
        switch (*p) {
        case Ch('d'): case Ch('i'): case Ch('u'): case Ch('o'): case Ch('x'): case Ch('X'):
            append_ascii(out, integer_arg(args, spec));
            break;
        case Ch('f'): case Ch('F'): case Ch('e'): case Ch('E'): case Ch('g'): case Ch('G'): case Ch('a'): case Ch('A'):
            if (spec.size == Spec::L)
                append_ascii(out, print_number(number_spec(spec, "L", spec.conv), va_arg(args, long double)));
            else
                append_ascii(out, print_number(number_spec(spec, "", spec.conv), va_arg(args, double)));
            break;
        case Ch('s'): case Ch('S'): {
            // With no forcing modifier, %s takes an argument as wide as the format and %S the
            // other width. In a wchar_t format, 's' makes the comparison true (wide); in a char
            // format, 'S' makes false == false, which is also wide.
            bool wide_arg = spec.force_wide ? true : spec.force_narrow ? false
                            : (*p == Ch('s')) == wide_format;
            append_text(out, text_arg<Ch>(args, wide_arg), spec);
            break;
        }
        case Ch('c'): case Ch('C'): {
            bool wide_arg = spec.force_wide ? true : spec.force_narrow ? false
                            : (*p == Ch('c')) == wide_format;
            // Character arguments arrive promoted to int, so one int read serves both the narrow
            // and the wide form.
            int v = va_arg(args, int);
            std::basic_string<Ch> one;
            if (wide_arg) {
                wchar_t wc[2] = {static_cast<wchar_t>(v), 0};
                if constexpr (wide_format) one = wc; else one = narrow(wc);
            } else {
                char c[2] = {static_cast<char>(v), 0};
                if constexpr (wide_format) one = widen(c); else one = c;
            }
            // Precision has no meaning for a single character, so only width and flags are
            // applied.
            Spec s = spec;
            s.precision = -1;
            append_text(out, one, s);
            break;
        }
        case Ch('p'): {
            // As the MSVC library prints pointers: every hex digit, upper case, no prefix.
            char buf[32];
            // Sixteen digits, zero-filled, so an address of 0x1a2b prints as "0000000000001A2B".
            std::snprintf(buf, sizeof buf, "%016llX",
                          static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(va_arg(args, void*))));
            Spec s = spec;
            s.precision = -1;
            std::basic_string<Ch> t;
            append_ascii(t, buf);
            append_text(out, t, s);
            break;
        }
        case Ch('n'):
            // Writing through an argument pointer is refused, as the MSVC library does by default.
            (void)va_arg(args, void*);
            break;
        default:
            // An unknown conversion is copied as it stands, so that the text is not silently shortened.
            out.append(start, p + (*p ? 1 : 0));
            if (!*p) --p;
            break;
        }
    }
    va_end(args);
    return out;
}

// Formats the whole text, then copies it. It returns the length without the terminator, or -1 for
// a null buffer, a zero count, or text that does not fit with its terminator. In that last case
// the buffer holds the first count-1 characters, terminated: count 4 with "hello" gives "hel" and
// -1.
template <typename Ch>
int bounded(Ch* buffer, std::size_t count, const Ch* fmt, va_list args) {
    if (!buffer || count == 0) return -1;
    auto text = vformat_impl(fmt, args);
    if (text.size() >= count) {
        std::copy(text.begin(), text.begin() + (count - 1), buffer);
        buffer[count - 1] = Ch(0);
        return -1;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = Ch(0);
    return static_cast<int>(text.size());
}

}  // namespace

// vformat_impl works on its own copy of the list, so the caller still owns args and must va_end
// it.
std::wstring vformat(const wchar_t* fmt, va_list args) { return vformat_impl(fmt, args); }
std::string vformat(const char* fmt, va_list args) { return vformat_impl(fmt, args); }

// Each variadic form opens its own list, formats, and ends the list before returning the string.
std::wstring format(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    auto s = vformat_impl(fmt, args);
    va_end(args);
    return s;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    auto s = vformat_impl(fmt, args);
    va_end(args);
    return s;
}

}  // namespace vorn::win

extern "C" {

// The C-linkage entry points all share bounded's rule: on overflow the text is truncated,
// terminated, and -1 is returned.
int vswprintf_s(wchar_t* buffer, std::size_t count, const wchar_t* fmt, va_list args) {
    return vorn::win::bounded(buffer, count, fmt, args);
}

int swprintf_s(wchar_t* buffer, std::size_t count, const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = vorn::win::bounded(buffer, count, fmt, args);
    va_end(args);
    return n;
}

int _snwprintf(wchar_t* buffer, std::size_t count, const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = vorn::win::bounded(buffer, count, fmt, args);
    va_end(args);
    return n;
}

int sprintf_s(char* buffer, std::size_t count, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = vorn::win::bounded(buffer, count, fmt, args);
    va_end(args);
    return n;
}

int _snprintf(char* buffer, std::size_t count, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = vorn::win::bounded(buffer, count, fmt, args);
    va_end(args);
    return n;
}

}  // extern "C"
