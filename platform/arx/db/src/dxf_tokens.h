// Reading DXF text into groups: line numbers, value checks, points joined, strings decoded.
#pragma once

#include "internal.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::db {

// Thrown for a file that is not DXF at all: the text names the line.
struct DxfError {
    int line;
    std::wstring what;
};

// A fault the reader repaired or skipped: the line and what was done.
struct DxfWarning {
    int line;
    std::wstring what;
};

// The faults of one read; only the first kMaxKept are kept in full.
class DxfWarnings {
public:
    static constexpr std::size_t kMaxKept = 1000;
    void add(int line, std::wstring what) {
        ++m_count;
        if (m_list.size() < kMaxKept) m_list.push_back({line, std::move(what)});
    }
    std::size_t count() const { return m_count; }
    const std::vector<DxfWarning>& list() const { return m_list; }

private:
    std::vector<DxfWarning> m_list;
    std::size_t m_count = 0;
};

// The text of a group (a string, a handle, binary digits) as the file holds it, until somebody asks
// for it: most groups of a record go straight to their place, and the groups that only steer the
// reading (handles, owners, reactor brackets) are never made into wide strings.
struct GroupText {
    std::string_view bytes;  // a view into the reader's buffer: valid until the next group is read
    bool pending = false;    // the tag's string is still these bytes (false: the tag holds its text)
    bool digits = false;     // hexadecimal digits, already checked: they mean themselves
    std::uint64_t handle = 0;  // the number the digits spell, for a handle's group
};

// The lines are read as views into one buffer, refilled from the file as they are taken: a group's
// value is parsed or decoded straight from there. Used only inside this library: its calls, one or
// more a group, go straight to the function and not through the library's table of exported ones.
class [[gnu::visibility("hidden")]] DxfTokens {
public:
    DxfTokens(std::FILE* file, DxfWarnings& warnings);
    // The next group (points joined); false at the end of the file. A group whose value does not
    // fit its code is skipped with a warning; only a file that does not start as DXF is refused.
    // The tag's own string keeps its room from one group to the next.
    bool next(Tag& t);
    // The same, but a group's text is left in the file's bytes (t.s keeps what it held, as room):
    // text() decodes it, as next(t) would have, as long as no other group has been read since.
    // Numbers are checked and parsed at once, so that the warnings come in the order of the file.
    bool next(Tag& t, GroupText& text) {
        if (!m_haveBack) return nextFromFile(t, text);
        m_haveBack = false;
        takeBack(t);
        text = m_backText;
        return true;
    }
    // The group's text in the code page the file is read in now.
    void text(const GroupText& text, std::wstring& out) const;
    // Puts a group back to be read again.
    void unread(const Tag& t) {
        m_back = t;
        m_backText.pending = false;
        m_haveBack = true;
    }
    void unread(Tag&& t) {
        m_back = std::move(t);
        m_backText.pending = false;
        m_haveBack = true;
    }
    // Puts back a group read by next(t, text). Its text stays in the file's bytes, which no read
    // moves before the group is taken again; next(t) decodes it then, next(t, text) leaves it so.
    // A group of text has no numbers: its code and line are all it keeps besides.
    void unread(const Tag& t, const GroupText& text) {
        if (!text.pending) {
            unread(t);
            return;
        }
        m_back.code = t.code;
        m_back.line = t.line;
        m_backText = text;
        m_haveBack = true;
    }
    int line() const { return m_line; }
    // Strings are read in this code page until the version says the file is in UTF-8.
    void setCodePage(unsigned cp) {
        decodeBack();
        m_codePage = cp;
        m_codePageGiven = true;
    }
    void setUtf8(bool utf8) {
        decodeBack();
        m_utf8 = utf8;
        m_codePageGiven = true;
    }

private:
    // A group put back with its text undecoded is decoded in the code page it was read in.
    void decodeBack();
    void takeBack(Tag& t);
    bool nextFromFile(Tag& t, GroupText& text);
    [[gnu::noinline]] bool nextFromFileSlowly(Tag& t, GroupText& text);
    [[gnu::noinline]] bool takeTaken(Tag& t, GroupText& text);
    // The next line, valid until another line is read.
    bool readLine(std::string_view& out);
    bool refillAndReadLine(std::string_view& out);
    void takeLine(const char* start, const char* end, std::string_view& out);
    bool rawPair(int& code, std::string_view& value, int& line);
    bool quickPair(int& code, std::string_view& value, int& line);
    bool fullPair(int& code, std::string_view& value, int& line);
    // Text that is not plain: in the file's code page or UTF-8, with its escapes.
    void decodeCoded(std::string_view s, std::wstring& out) const;
    [[gnu::noinline]] void textSlowly(std::string_view bytes, std::wstring& out) const;
    // The group of that code and value, false (with a warning) when its value cannot be taken.
    bool take(int code, std::string_view value, int line, Tag& t, GroupText& text);
    bool takeHex(ValueKind kind, int code, std::string_view value, int line, GroupText& text);
    bool takePoint(int code, std::string_view value, int line, Tag& t);
    bool takeInteger(ValueKind kind, int code, std::string_view value, int line, Tag& t);
    bool skipGroup(int line, const std::wstring& why);
    bool number(std::string_view v, int line, int code, double& d);
    bool fullNumber(std::string_view v, int line, int code, double& d);
    [[noreturn]] void fail(int line, const std::wstring& what) const { throw DxfError{line, what}; }

    std::FILE* m_file;
    DxfWarnings& m_warnings;
    int m_line = 0;
    bool m_anyGroup = false;  // a group has been read: the file started as DXF
    bool m_haveBack = false;
    Tag m_back;
    GroupText m_backText;  // pending: m_back's text is still these bytes
    // The pair nextFromFile read and handed on to takeTaken.
    struct Pair {
        int code = 0;
        int line = 0;
        std::string_view value;
    } m_taken;
    // A group read after a point's x that is not its y or z: its value is the last line read.
    bool m_havePending = false;
    bool m_quick = false;  // a group has been read and none is pending: quickPair may take the next
    int m_pendingCode = 0;
    std::string_view m_pendingValue;
    int m_pendingLine = 0;
    unsigned m_codePage = 0;  // CP_ACP: a file that names no code page is in the process's ANSI code page
    bool m_utf8 = false;
    bool m_codePageGiven = false;  // the header named the code page or a version
    std::unique_ptr<char[]> m_buf;
    const char* m_next = nullptr;  // the unread bytes of the buffer, up to m_end
    char* m_end = nullptr;
    bool m_eof = false;
    // Code lines met, each by its first four bytes, which hold the whole line and its line end: a file
    // writes a few dozen, over and over, and most groups' codes are found so in one look.
    struct CodeLine {
        std::uint32_t opening;
        std::uint16_t code;
        std::uint16_t length;  // with the line end
    };
    std::array<CodeLine, 256> m_codeLines;
    char m_lineEnd = '\n';      // '\r' for a file whose lines end in a carriage return alone
    bool m_lineEndKnown = false;  // decided on the first chunk
    alignas(16) char m_lineEnds[16];  // m_lineEnd, 16 times, for a search of a block at once
    bool m_crBeforeLf = true;  // the buffer has a CR, which may end a line before its LF
};

}  // namespace vorn::db
