// Numbers as drawings write them (short decimals such as "-3107.0" or "5400012345.123"), read
// without the general conversion where one floating-point operation gives the exact answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorn::db {

// The whole of s as [-]digits[.digits][(e|E)[+|-]digits] whose value is m * 10^e with m < 2^53 and
// |e| <= 22: m and 10^|e| are then both exact doubles, and one multiplication or division of them is
// rounded correctly, which is the double every correct conversion gives. False for every other text
// (more digits, a larger exponent, white space, a sign '+', "inf"): the caller converts it in full.
inline constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// exact_decimal for every text: leading zeros and exponents included.
inline bool exact_decimal_in_full(std::string_view s, double& out) {
    const auto& kTens = kExactTens;
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    // Leading zeros (before the point, and after it while nothing else came) add no digit to m.
    const char* const first = p;
    while (p != end && *p == '0') ++p;
    std::uint64_t m = 0;
    const char* const integer = p;
    for (unsigned d; p != end && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) m = m * 10 + d;
    std::ptrdiff_t significant = p - integer;
    bool anyDigit = p != first;
    int fraction = 0;  // digits after the point
    if (p != end && *p == '.') {
        const char* const point = ++p;
        if (m == 0)
            while (p != end && *p == '0') ++p;
        const char* const digits = p;
        for (unsigned d; p != end && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) m = m * 10 + d;
        significant += p - digits;
        fraction = static_cast<int>(p - point);
        anyDigit = anyDigit || p != point;
    }
    if (!anyDigit || significant > 19) return false;
    int e = -fraction;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool down = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        if (p == end) return false;
        int x = 0;
        for (; p != end; ++p) {
            const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (d > 9) return false;
            if (x < 10000) x = x * 10 + static_cast<int>(d);
        }
        e += down ? -x : x;
    }
    if (p != end || m >= (std::uint64_t{1} << 53) || e < -22 || e > 22) return false;
    double v = static_cast<double>(m);
    v = e < 0 ? v / kTens[-e] : v * kTens[e];
    out = negative ? -v : v;
    return true;
}

// Most numbers of a drawing are [-]digits[.digits] of at most 19 digits, leading zeros counted: m
// cannot overflow, and their value is m / 10^(digits after the point). The others are read in full.
inline bool exact_decimal(std::string_view s, double& out) {
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* const first = p;
    std::uint64_t m = 0;
    for (unsigned d; p != end && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) m = m * 10 + d;
    std::ptrdiff_t digits = p - first, fraction = 0;
    if (p != end && *p == '.') {
        const char* const point = ++p;
        for (unsigned d; p != end && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) m = m * 10 + d;
        fraction = p - point;
        digits += fraction;
    }
    if (p != end || digits == 0 || digits > 19) return exact_decimal_in_full(s, out);
    if (m >= (std::uint64_t{1} << 53)) return false;
    const double v = static_cast<double>(m) / kExactTens[fraction];
    out = negative ? -v : v;
    return true;
}

// The whole of s as hexadecimal digits, into v (the last 16 digits of a longer text); false where a
// byte is no hexadecimal digit.
inline bool hex_number(std::string_view s, std::uint64_t& v) {
    static constexpr auto kDigit = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        for (int c = 0; c < 10; ++c) t[static_cast<std::size_t>('0' + c)] = static_cast<signed char>(c);
        for (int c = 0; c < 6; ++c) t[static_cast<std::size_t>('a' + c)] = t[static_cast<std::size_t>('A' + c)] = static_cast<signed char>(10 + c);
        return t;
    }();
    std::uint64_t r = 0;
    int bad = 0;
    for (char c : s) {
        const int d = kDigit[static_cast<unsigned char>(c)];
        bad |= d;
        r = (r << 4) | static_cast<std::uint64_t>(d & 15);
    }
    v = r;
    return bad >= 0;
}

// The whole of s as [-]digits of at most 15 digits (which a double holds exactly, as the integer
// groups were once read through one); false for anything else.
inline bool short_integer(std::string_view s, std::int64_t& out) {
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    if (p == end || end - p > 15) return false;
    std::int64_t v = 0;
    for (; p != end; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (d > 9) return false;
        v = v * 10 + static_cast<std::int64_t>(d);
    }
    out = negative ? -v : v;
    return true;
}

}  // namespace vorn::db
