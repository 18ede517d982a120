// Reading DXF text into groups: line numbers, value checks, points joined, strings decoded.
#pragma once

#include "internal.h"

#include <cstdio>
#include <string>

namespace vorn::db {

// Thrown for a damaged file: the text names the line.
struct DxfError {
    int line;
    std::wstring what;
};

class DxfTokens {
public:
    explicit DxfTokens(std::FILE* file) : m_file(file) {}
    // The next group (points joined); false at the end of the file.
    bool next(Tag& t);
    // Puts a group back to be read again.
    void unread(const Tag& t) {
        m_back = t;
        m_haveBack = true;
    }
    int line() const { return m_line; }
    // Strings are read in this code page until the version says the file is in UTF-8.
    void setCodePage(unsigned cp) { m_codePage = cp; }
    void setUtf8(bool utf8) { m_utf8 = utf8; }

private:
    bool readLine(std::string& out);
    bool rawPair(int& code, std::string& value, int& line);
    std::wstring decode(const std::string& s) const;
    [[noreturn]] void fail(int line, const std::wstring& what) const { throw DxfError{line, what}; }

    std::FILE* m_file;
    int m_line = 0;
    bool m_haveBack = false;
    Tag m_back;
    bool m_havePending = false;
    int m_pendingCode = 0;
    std::string m_pendingValue;
    int m_pendingLine = 0;
    unsigned m_codePage = 1252;
    bool m_utf8 = false;
    char m_buf[1 << 16];
    std::size_t m_pos = 0, m_len = 0;
    bool m_eof = false;
};

}  // namespace vorn::db
