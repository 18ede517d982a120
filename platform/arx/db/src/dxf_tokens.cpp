// The DXF group reader: one group code line and one value line at a time, every value checked.
#include "dxf_tokens.h"

#include <win/codepage.h>
#include <win/text.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vorn::db {

namespace {
constexpr std::size_t kMaxLine = 1 << 20;  // a value line longer than this is not DXF

bool is_point_x(int code) {
    return (code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210 || (code >= 1010 && code <= 1013);
}

std::string trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}
}  // namespace

bool DxfTokens::readLine(std::string& out) {
    out.clear();
    bool any = false;
    for (;;) {
        if (m_pos >= m_len) {
            if (m_eof) return any;
            m_len = std::fread(m_buf, 1, sizeof m_buf, m_file);
            m_pos = 0;
            if (m_len == 0) {
                m_eof = true;
                return any;
            }
        }
        any = true;
        char* start = m_buf + m_pos;
        auto* nl = static_cast<char*>(std::memchr(start, '\n', m_len - m_pos));
        if (nl) {
            out.append(start, static_cast<std::size_t>(nl - start));
            m_pos = static_cast<std::size_t>(nl - m_buf) + 1;
            ++m_line;
            if (!out.empty() && out.back() == '\r') out.pop_back();
            return true;
        }
        out.append(start, m_len - m_pos);
        m_pos = m_len;
        if (out.size() > kMaxLine) fail(m_line + 1, L"a line longer than any DXF line");
    }
}

bool DxfTokens::rawPair(int& code, std::string& value, int& line) {
    if (m_havePending) {
        m_havePending = false;
        code = m_pendingCode;
        value = std::move(m_pendingValue);
        line = m_pendingLine;
        return true;
    }
    std::string c;
    do {
        if (!readLine(c)) return false;
    } while (m_line == 1 && c.empty());
    line = m_line;
    std::string t = trim(c);
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(t.c_str(), &end, 10);
    if (t.empty() || *end != 0 || errno != 0 || v < -5 || v > 1071)
        fail(line, L"\"" + vorn::win::from_utf8(t.substr(0, 40)) + L"\" is not a group code");
    code = static_cast<int>(v);
    if (!readLine(value)) fail(line, L"the file ends after a group code (it is truncated)");
    return true;
}

std::wstring DxfTokens::decode(const std::string& s) const {
    std::wstring w = m_utf8 ? vorn::win::from_utf8(s) : vorn::win::from_code_page(m_codePage, s);
    // \U+XXXX stands for a character the code page lacks; ^J and friends for control characters.
    std::wstring r;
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
    return r;
}

bool DxfTokens::next(Tag& t) {
    if (m_haveBack) {
        m_haveBack = false;
        t = std::move(m_back);
        return true;
    }
    int code = 0, line = 0;
    std::string value;
    if (!rawPair(code, value, line)) return false;
    t = Tag{};
    t.code = code;
    t.line = line;
    auto number = [&](const std::string& v, int ln, int c) {
        std::string s = trim(v);
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        if (s.empty() || *end != 0 || !std::isfinite(d))
            fail(ln + 1, L"the value \"" + vorn::win::from_utf8(s.substr(0, 40)) + L"\" of group " + std::to_wstring(c) +
                             L" is not a number");
        return d;
    };
    switch (group_code_kind(code)) {
    case ValueKind::kString:
        t.s = decode(value);
        break;
    case ValueKind::kHandle:
    case ValueKind::kBinary: {
        std::string s = trim(value);
        for (char ch : s)
            if (!std::isxdigit(static_cast<unsigned char>(ch)))
                fail(line + 1, L"the value of group " + std::to_wstring(code) + L" is not hexadecimal");
        if (group_code_kind(code) == ValueKind::kHandle && s.size() > 16)
            fail(line + 1, L"the handle of group " + std::to_wstring(code) + L" is too long");
        t.s = vorn::win::from_utf8(s);
        break;
    }
    case ValueKind::kDouble:
        t.d[0] = number(value, line, code);
        break;
    case ValueKind::kPoint: {
        t.d[0] = number(value, line, code);
        t.dims = 1;
        if (!is_point_x(code)) break;
        // The y and z groups follow the x group directly.
        for (int k = 1; k <= 2; ++k) {
            int c2 = 0, l2 = 0;
            std::string v2;
            if (!rawPair(c2, v2, l2)) break;
            if (c2 != code + 10 * k) {
                m_havePending = true;
                m_pendingCode = c2;
                m_pendingValue = std::move(v2);
                m_pendingLine = l2;
                break;
            }
            t.d[k] = number(v2, l2, c2);
            t.dims = k + 1;
        }
        if (t.dims < 2) fail(line, L"the point of group " + std::to_wstring(code) + L" has no y coordinate");
        break;
    }
    default: {
        double d = number(value, line, code);
        if (d != std::floor(d) || std::fabs(d) > 9.2e18)
            fail(line + 1, L"the value of group " + std::to_wstring(code) + L" is not an integer");
        t.i = static_cast<std::int64_t>(d);
        // 16-bit groups must fit in 16 bits.
        if (group_code_kind(code) == ValueKind::kInt16 && (t.i < -32768 || t.i > 65535))
            fail(line + 1, L"the value of group " + std::to_wstring(code) + L" is out of range");
        if (group_code_kind(code) == ValueKind::kInt32 && (t.i < -2147483648LL || t.i > 4294967295LL))
            fail(line + 1, L"the value of group " + std::to_wstring(code) + L" is out of range");
    }
    }
    return true;
}

}  // namespace vorn::db
