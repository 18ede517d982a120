// Numbers as drawings write them (short decimals such as "-3107.0" or "5400012345.123", and the 17
// digits a double may need), read without the general conversion where one floating-point operation,
// or a quotient of integers rounded once, gives the exact answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vorn::db {

// The whole of s as [-]digits[.digits][(e|E)[+|-]digits] whose value is m * 10^e with m < 2^53 and
// |e| <= 22: m and 10^|e| are then both exact doubles, and one multiplication or division of them is
// rounded correctly, which is the double every correct conversion gives. Digits alone, at most 19 of
// them, whose m is 2^53 or more are rounded as a quotient of integers (rounded_quotient). False for
// every other text (more digits, a larger exponent, white space, a sign '+', "inf"): the caller
// converts it in full.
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

// m / 10^f rounded to the nearest double (ties to even), for f <= 19: the quotient is formed in
// integers to 63 or 64 bits, and the bits past the double's 53 (with the remainder, which says
// whether anything follows them) decide the rounding, once. Writers give 17 digits where a double
// needs them, which one division of doubles cannot take exactly.
[[gnu::noinline]] inline double rounded_quotient(std::uint64_t m, unsigned f) {
    if (f == 0 || m == 0) return static_cast<double>(m);  // the conversion itself rounds so
    static constexpr std::uint64_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
                                              10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000,
                                              1000000000000000, 10000000000000000, 100000000000000000,
                                              1000000000000000000, 10000000000000000000u};
    const std::uint64_t d = kTens[f];
    // m * 2^s / d lies between 2^62 and 2^64, and m * 2^s below 2^127.
    const int s = 63 - (64 - __builtin_clzll(m)) + (64 - __builtin_clzll(d));
    const unsigned __int128 n = static_cast<unsigned __int128>(m) << s;
    const auto q = static_cast<std::uint64_t>(n / d);
    const bool inexact = static_cast<std::uint64_t>(n) - q * d != 0;
    const int drop = (64 - __builtin_clzll(q)) - 53;
    std::uint64_t mantissa = q >> drop;
    const std::uint64_t rest = q & ((std::uint64_t{1} << drop) - 1), half = std::uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (inexact || (mantissa & 1)))) ++mantissa;  // 2^53 at most: still exact
    // mantissa * 2^(drop - s), a power of two between 2^-63 and 2^8 made from its bits: exact.
    const std::uint64_t scaleBits = static_cast<std::uint64_t>(1023 + drop - s) << 52;
    double scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    return static_cast<double>(mantissa) * scale;
}

// Most numbers of a drawing are [-]digits[.digits] of at most 19 digits, leading zeros counted: m
// cannot overflow, and their value is m / 10^(digits after the point). The others are read in full.
// The byte after s must be readable and no digit (the line end after a value, or the zeroed room
// after the bytes read), which ends the loops over digits.
inline bool exact_decimal(std::string_view s, double& out) {
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = *p == '-';
    p += negative;
    const char* const first = p;
    std::uint64_t m = 0;
    for (unsigned d; (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) m = m * 10 + d;
    std::ptrdiff_t digits = p - first, fraction = 0;
    if (*p == '.') {
        const char* const point = ++p;
        for (unsigned d; (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) m = m * 10 + d;
        fraction = p - point;
        digits += fraction;
    }
    if (p != end || digits == 0 || digits > 19) return exact_decimal_in_full(s, out);
    const double v = m < (std::uint64_t{1} << 53) ? static_cast<double>(m) / kExactTens[fraction] : rounded_quotient(m, static_cast<unsigned>(fraction));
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
