// The DXF filer: group formatting, reading a record by segments, kept groups, and DXF fields
// carried through DWG filers.
#include "dxf_filer.h"
#include "memory_filer.h"

#include <win/text.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

namespace vorn::db {

namespace {
// The kinds of the group codes 0 to 1071, looked up once: the filer asks for every group written.
struct CodeKinds {
    // One entry per group code from 0 to 1071, filled once during static initialisation. kind_of
    // reads from this table instead of calling group_code_kind for each group written.
    ValueKind kind[1072];
    CodeKinds() {
        for (int code = 0; code < 1072; ++code) kind[code] = group_code_kind(code);
    }
};
const CodeKinds g_codeKinds;

inline ValueKind kind_of(int code) {
    // Codes outside the table go to group_code_kind on every call. For example, 1071 is served
    // from the table, while 1072 and any negative code are not.
    return code >= 0 && code < 1072 ? g_codeKinds.kind[code] : group_code_kind(code);
}

// Groups whose value is written as text (strings, handles, binary chunks).
bool is_string_kind(int code) {
    ValueKind k = kind_of(code);
    return k == ValueKind::kString || k == ValueKind::kHandle || k == ValueKind::kBinary;
}
}  // namespace

// Uses the same test as the writers' fast paths, so a Tag and a direct write agree on which codes
// are text.
bool Tag::isString() const { return is_string_kind(code); }

// Any filled bytes are handed on first. With a file, that leaves m_used at 0 and usually enough
// room. The buffer grows only when the space still free is under n: without a file, or for a group
// longer than the buffer. It grows to at least twice its size.
void DxfOut::makeRoom(std::size_t n) {
    handOn();
    // Without a file (or for a group longer than the room kept), the buffer grows.
    if (m_buf.size() - m_used < n) m_buf.resize(std::max(2 * m_buf.size(), m_used + n + kRoom));
}

void DxfOut::put(std::string_view s) {
    // room() is relied on to give at least s.size() writable bytes. advance() then moves the used
    // mark to the end of what was copied.
    char* at = room(s.size());
    std::memcpy(at, s.data(), s.size());
    advance(at + s.size());
}

void DxfOut::handOn() {
    // Does nothing with no file or an empty buffer. Without a file, the whole output stays in
    // m_buf.
    if (m_used == 0 || !m_file) return;
    m_chunks.hand(m_buf, m_used);
    m_used = 0;
}

// Without a file, the bytes are copied after what is buffered. With a file, the buffer is handed
// on before them, so the output keeps its order: what was written earlier comes first.
void DxfOut::append(std::string& bytes, std::size_t used) {
    if (!m_file) {
        put(std::string_view(bytes.data(), used));
        return;
    }
    handOn();
    m_chunks.hand(bytes, used);
}

void DxfOut::take(std::string& bytes, std::size_t& used) {
    // The caller gets the buffer and its used count, and its own string becomes the new buffer.
    // That string is resized to at least kChunk + kRoom so the next group has room.
    std::swap(bytes, m_buf);
    used = m_used;
    m_used = 0;
    if (m_buf.size() < kChunk + kRoom) m_buf.resize(kChunk + kRoom);
}

void DxfOut::flush() {
    handOn();
    // A failure to finish the chunks is only recorded in m_failed; flush itself returns nothing.
    if (!m_chunks.finish()) m_failed = true;
}

namespace {
// "%3d\n" of every group code 0 to 999, made once: this runs for every group of a drawing.
struct CodeLines {
    // Four characters per code, with no terminator: codeAt copies exactly four bytes.
    char text[1000][4];
    CodeLines() {
        for (int code = 0; code < 1000; ++code) {
            char* b = text[code];
            b[0] = b[1] = b[2] = ' ';
            b[3] = '\n';
            // Digits are filled from the right and padded with spaces. For example, 5 becomes "
            // 5\n" and 100 becomes "100\n". Three places are why only codes up to 999 are listed.
            int i = 2, c = code;
            do {
                b[i--] = static_cast<char>('0' + c % 10);
                c /= 10;
            } while (c > 0);
        }
    }
};
const CodeLines g_codeLines;
}  // namespace

char* DxfOut::codeAt(char* at, int code) {
    if (code >= 0 && code <= 999) {
        std::memcpy(at, g_codeLines.text[code], 4);
        return at + 4;
    }
    // Larger or negative codes are formatted each time, for example 1071 as "1071\n". snprintf's
    // terminating NUL falls inside the kCodeRoom reserved and is overwritten by the value that
    // follows.
    return at + std::snprintf(at, kCodeRoom, "%3d\n", code);
}

namespace {

// Plain printable ASCII is written as it is; false at the first character that is not.
bool is_plain(wchar_t c) { return c >= 32 && c < 127 && c != L'^'; }

// The shortest form std::to_chars gives a whole value below 1e15 in magnitude (every such double
// is an integer and its digits are exact): the digits, or the scientific form where that is
// shorter ("2e+05" for 200000), the digits on a tie; the digits are followed by ".0".
char* whole_number(char* at, double value) {
    // The caller passes only whole values below 1e15 in magnitude, so -value is exact and fits in
    // 64 bits.
    bool negative = value < 0;
    auto n = static_cast<std::uint64_t>(negative ? -value : value);
    char digits[20];  // the last digit first
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    // Counts the trailing zeros of the number, keeping at least one digit so that 0 still prints
    // "0".
    int zeros = 0;
    while (zeros < count - 1 && digits[zeros] == '0') ++zeros;
    int significant = count - zeros;
    int exponent = count - 1;  // below 15: two digits
    // Length of the scientific form: the significant digits, a point if there is more than one,
    // and "e+" with two exponent digits. For 200000: count 6, zeros 5, significant 1, scientific
    // 5.
    int scientific = significant + (significant > 1 ? 1 : 0) + 4;
    if (negative) *at++ = '-';
    // Scientific form is used only when strictly shorter. 200000 gives "2e+05" (5 < 6). 1200000
    // gives 7 against 7, a tie, so it is written as "1200000.0". 12000000 gives "1.2e+07". The
    // sign does not enter the comparison.
    if (scientific < count) {
        *at++ = digits[count - 1];
        if (significant > 1) {
            *at++ = '.';
            for (int i = count - 2; i >= zeros; --i) *at++ = digits[i];
        }
        *at++ = 'e';
        *at++ = '+';
        *at++ = static_cast<char>('0' + exponent / 10);
        *at++ = static_cast<char>('0' + exponent % 10);
        return at;
    }
    // The fixed form always gets ".0", so readers see a real: 42 becomes "42.0".
    for (int i = count - 1; i >= 0; --i) *at++ = digits[i];
    *at++ = '.';
    *at++ = '0';
    return at;
}

}  // namespace

void DxfOut::codeLine(int code) {
    char* b = room(kCodeRoom);
    advance(codeAt(b, code));
}

void DxfOut::str(int code, std::wstring_view value) {
    // Plain printable ASCII goes out as it is (copied while it is checked); anything else through the
    // caret form and UTF-8.
    char* start = room(kCodeRoom + value.size() + 1);
    char* at = codeAt(start, code);
    bool plain = true;
    for (wchar_t c : value) {
        if (!is_plain(c)) {
            plain = false;
            break;
        }
        *at++ = static_cast<char>(c);
    }
    if (plain) {
        *at++ = '\n';
        advance(at);
        return;
    }
    // Nothing was advanced, so the bytes copied so far are left behind. The code line is written
    // again from the same place, and the value follows in its escaped form.
    codeLine(code);
    // A group value is one line: control characters are written in caret form (^J), "^" as "^ ".
    std::wstring safe;
    safe.reserve(value.size());
    for (wchar_t c : value) {
        // Control characters become a caret and the character plus 64. Newline (10) becomes "^J",
        // tab "^I", and NUL "^@". Characters from 127 up pass unchanged into the UTF-8 conversion.
        if (c < 32) {
            safe += L'^';
            safe += static_cast<wchar_t>(c + 64);
        } else if (c == L'^') {
            safe += L"^ ";
        } else {
            safe += c;
        }
    }
    put(vorn::win::to_utf8(safe));
    put("\n");
}

void DxfOut::str(int code, const wchar_t* value) {
    // Most values are short plain names: copied as the end is looked for, without measuring first.
    char* start = room(kCodeRoom + kRoom);
    char* at = codeAt(start, code);
    char* limit = start + kRoom;
    const wchar_t* c = value;
    for (; *c && at < limit && is_plain(*c); ++c) *at++ = static_cast<char>(*c);
    if (*c == 0) {
        *at++ = '\n';
        advance(at);
        return;
    }
    // Reached when the value is longer than the room or not plain. The wide-string form rewrites
    // the group from the same place, measuring the value this time.
    str(code, std::wstring_view(value));
}

void DxfOut::ascii(int code, std::string_view value) {
    // The value is copied byte for byte, without the plain test or caret form used for wide
    // strings.
    char* at = codeAt(room(kCodeRoom + value.size() + 1), code);
    std::memcpy(at, value.data(), value.size());
    at += value.size();
    *at++ = '\n';
    advance(at);
}

void DxfOut::dbl(int code, double value) {
    char* at = codeAt(room(kCodeRoom + 64), code);
    // -0.0 compares equal to 0.0, so this turns it into +0.0, which prints "0.0".
    if (value == 0.0) value = 0.0;  // no "-0"
    // The range is tested before the cast, so the cast to int64 cannot overflow. NaN fails the
    // comparisons and goes to to_chars. For example, 3.0 takes the whole-number path and 2.5 does
    // not.
    if (value > -1e15 && value < 1e15 && static_cast<double>(static_cast<std::int64_t>(value)) == value) {
        at = whole_number(at, value);
    } else {
        // The shortest form; every reader takes "1" for a real, but some want to see a decimal point.
        auto r = std::to_chars(at, at + 60, value);
        // A point, an exponent, or the letters of "nan" and "inf" already mark the text. A whole
        // value of 1e15 or more, such as 1234567890123456, comes out as bare digits and gets ".0"
        // added.
        bool marked = false;
        for (const char* c = at; c < r.ptr; ++c)
            if (*c == '.' || *c == 'e' || *c == 'E' || *c == 'n' || *c == 'i') marked = true;
        at = r.ptr;
        if (!marked) {
            *at++ = '.';
            *at++ = '0';
        }
    }
    *at++ = '\n';
    advance(at);
}

void DxfOut::integer(int code, std::int64_t value) {
    char* at = codeAt(room(kCodeRoom + 32), code);
    // A 64-bit integer needs at most 20 characters, well inside the 31 given. The newline goes
    // right after the digits.
    auto r = std::to_chars(at, at + 31, value);
    *r.ptr = '\n';
    advance(r.ptr + 1);
}

void DxfOut::handle(int code, std::uint64_t h) {
    // "%llX\n"
    char* at = codeAt(room(kCodeRoom + 24), code);
    // Uppercase hex with no leading zeros; zero still gets one digit. For 0x1A3, bit_width is 9,
    // so (9+3)/4 = 3 digits: "1A3".
    int digits = h == 0 ? 1 : (std::bit_width(h) + 3) / 4;
    char* end = at + digits;
    for (char* d = end; d > at; h >>= 4) *--d = "0123456789ABCDEF"[h & 15];
    *end = '\n';
    advance(end + 1);
}

void DxfOut::point(int code, const double* v, int dims) {
    // Each coordinate goes under a code ten higher than the last. A point at code 10 writes codes
    // 10, 20 and 30.
    for (int i = 0; i < dims; ++i) dbl(code + 10 * i, v[i]);
}

TagFiler::TagFiler(AcDbDatabase* db, const std::vector<Tag>* tags) : m_db(db), m_tags(tags) {
    // The groups before the first marker are a segment of their own (an empty one when the record
    // begins with a marker); each marker begins another. A group's place is counted beside its
    // pointer: a pointer's distance from the first group is a division by a group's size.
    const Tag* t = tags->data();
    const std::size_t n = tags->size();
    // The unsigned subtraction sends every code below 100 to a large value, so only codes 100 and
    // 101 count as markers.
    auto isMarker = [](const Tag* g) { return static_cast<unsigned>(g->code - 100) < 2u; };
    std::size_t i = 0;
    while (i != n && !isMarker(t)) ++i, ++t;
    // A record with no marker is flat: every claim is given the whole record.
    m_flat = i == n;
    addSegment(nullptr, 0, i);
    while (i != n) {
        const Tag* marker = t;
        // A segment starts after its marker, so the marker group is never part of a segment. For
        // codes 5, 330, 100 "A", 10, 20, 100 "B", 40, the segments are the unnamed [0,2), A [3,5)
        // and B [6,7).
        const std::size_t begin = ++i;
        ++t;
        while (i != n && !isMarker(t)) ++i, ++t;
        addSegment(marker, begin, i);
    }
}

void TagFiler::addMoreSegment(const Tag* marker, std::size_t begin, std::size_t end) {
    // On the first overflow, the fixed segments are copied in, so the vector holds every segment
    // in record order.
    if (m_moreSegments.empty()) m_moreSegments.assign(m_fewSegments, m_fewSegments + m_segmentCount);
    m_moreSegments.push_back(made(marker, begin, end));
}

// The writing and collecting filers have no m_tags, so their claims and reads find nothing.
TagFiler::TagFiler(AcDbDatabase* db, DxfOut* out) : m_db(db), m_out(out) {}
TagFiler::TagFiler(AcDbDatabase* db, std::vector<Tag>* collect) : m_db(db), m_collect(collect) {}

bool TagFiler::claimAny(std::wstring_view name, std::size_t& begin, std::size_t& end) {
    if (!m_tags) return false;
    // Nothing is marked claimed here, so each later claim gets the whole record again.
    if (m_flat) {
        begin = 0;
        end = m_tags->size();
        return true;
    }
    Segment* all = listed();
    while (m_open < m_segmentCount && all[m_open].claimed) ++m_open;
    // The first segment, before any marker, has no name: only a claim without a name may take it.
    if (name.empty() && !all[0].claimed && all[0].isNamed(name)) {
        all[0].claimed = true;
        begin = all[0].begin;
        end = all[0].end;
        return true;
    }
    // Segments are handed out in record order. Two markers with the same name go to successive
    // claims.
    for (std::size_t k = m_open; k < m_segmentCount; ++k) {
        Segment& s = all[k];
        if (!s.claimed && s.isNamed(name)) {
            s.claimed = true;
            begin = s.begin;
            end = s.end;
            return true;
        }
    }
    return false;
}

// If the claimed segment starting at begin holds no group that first accepts, it is released. It
// then trades places with the next unclaimed segment of that name that holds such a group.
// Lowering m_open makes the next claim of that name take the later segment, with the released one
// still open after it.
bool TagFiler::relistAfterLater(std::wstring_view name, std::size_t begin, bool (*first)(int code)) {
    if (m_flat) return false;
    Segment* all = listed();
    auto holdsFirst = [&](const Segment& s) {
        for (std::size_t i = s.begin; i < s.end; ++i)
            if (first((*m_tags)[i].code)) return true;
        return false;
    };
    // Only the unnamed segment begins at the record's first group; each other begins after its marker.
    std::size_t one = 1;
    while (one < m_segmentCount && !(all[one].claimed && all[one].begin == begin)) ++one;
    if (one == m_segmentCount || holdsFirst(all[one])) return false;
    std::size_t two = one + 1;
    while (two < m_segmentCount && (all[two].claimed || !all[two].isNamed(name))) ++two;
    if (two == m_segmentCount || !holdsFirst(all[two])) return false;
    all[one].claimed = false;
    std::swap(all[one], all[two]);
    m_open = std::min(m_open, one);
    return true;
}

AcDbObjectId TagFiler::idOf(const Tag& t) {
    // Collected groups carry the id's stub pointer in i instead of a handle text, so no lookup is
    // needed.
    if (t.isId) return AcDbObjectId(reinterpret_cast<IdStub*>(t.i));
    if (!m_db) return {};
    AcDbHandle h(t.s.c_str());
    if (h.isNull()) return {};
    DatabaseImpl* impl = impl_of(m_db);
    // Tested before the lookup, because getAcDbObjectId with true may create the stub. ahead is
    // therefore true only for a handle first seen here while reading.
    bool ahead = impl->reading && !impl->stubFor(h.value(), false);
    AcDbObjectId id;
    m_db->getAcDbObjectId(id, true, h);
    // A handle named before its record: the reader checks at the end that the record came.
    if (ahead && !id.isNull()) impl->forwardRefs.push_back({id.stub(), t.line, t.code});
    return id;
}

Acad::ErrorStatus TagFiler::readResBuf(resbuf* rb) {
    if (!rb) return Acad::eInvalidInput;
    if (!m_tags || m_cursor >= m_tags->size()) return Acad::eEndOfFile;
    const Tag& t = (*m_tags)[m_cursor++];
    rb->restype = static_cast<short>(t.code);
    rb->rbnext = nullptr;
    switch (group_code_kind(t.code)) {
    case ValueKind::kString:
    case ValueKind::kHandle:
    case ValueKind::kBinary:
        // The returned string points into m_lastString, so it holds only until the next text group
        // is read.
        m_lastString = t.s;
        rb->resval.rstring = const_cast<ACHAR*>(m_lastString.c_str());
        break;
    case ValueKind::kPoint:
        // Three coordinates are copied whatever dims says.
        for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = t.d[i];
        break;
    case ValueKind::kDouble:
        rb->resval.rreal = t.d[0];
        break;
    case ValueKind::kInt16:
    case ValueKind::kInt8:
    case ValueKind::kBool:
        rb->resval.rint = static_cast<short>(t.i);
        break;
    case ValueKind::kInt32:
        rb->resval.rlong = static_cast<Adesk::Int32>(t.i);
        break;
    case ValueKind::kInt64:
        rb->resval.mnInt64 = t.i;
        break;
    }
    return Acad::eOk;
}

Acad::ErrorStatus TagFiler::pushBackItem() {
    // At the first group there is nothing to step back to. Otherwise the next read returns the
    // same group again.
    if (m_cursor == 0) return Acad::eInvalidInput;
    --m_cursor;
    return Acad::eOk;
}

bool TagFiler::atSubclassData(const ACHAR* name) {
    if (!m_tags || m_cursor >= m_tags->size()) return false;
    const Tag& t = (*m_tags)[m_cursor];
    // Only a 100 marker whose text equals name is consumed. Otherwise the cursor stays, and a null
    // name never matches.
    if (t.code == 100 && name && t.s == name) {
        ++m_cursor;
        return true;
    }
    return false;
}

Acad::ErrorStatus TagFiler::writeTag(Tag&& t) {
    if (m_collect) {
        // While collecting, the tag is moved in whole and the status is left as it is.
        m_collect->push_back(std::move(t));
        return m_status;
    }
    return writeTag(static_cast<const Tag&>(t));
}

Acad::ErrorStatus TagFiler::writeTag(const Tag& t) {
    if (m_collect) {
        m_collect->push_back(t);
        return m_status;
    }
    // A filer with neither a stream nor a collection is reading, and the status records that.
    if (!m_out) return m_status = Acad::eIsReading;
    if (t.isId) {
        auto* stub = reinterpret_cast<IdStub*>(t.i);
        // An id is written as its stub's handle. A null stub or a zero handle writes nothing.
        if (stub && stub->handle) m_out->handle(t.code, stub->handle);
        return m_status;
    }
    switch (kind_of(t.code)) {
    case ValueKind::kString:
    case ValueKind::kHandle:
    case ValueKind::kBinary:
        m_out->str(t.code, t.s);
        break;
    case ValueKind::kPoint:
        // dims 0 means three coordinates; a 2D point writes two groups.
        m_out->point(t.code, t.d, t.dims > 0 ? t.dims : 3);
        break;
    case ValueKind::kDouble:
        m_out->dbl(t.code, t.d[0]);
        break;
    default:
        m_out->integer(t.code, t.i);
    }
    return m_status;
}

Acad::ErrorStatus TagFiler::writeObjectId(AcDb::DxfCode code, const AcDbObjectId& id) {
    if (id.isNull()) return m_status;
    Tag t;
    t.code = code;
    // While collecting, the stub pointer is kept, so idOf gives back the same id without a lookup.
    if (m_collect) {
        t.isId = true;
        t.i = reinterpret_cast<std::int64_t>(id.stub());
        return writeTag(std::move(t));
    }
    // Pointers into another database, to nothing or to what is erased are not written.
    if (id.database() != m_db && m_db) return m_status;
    if (!id.stub() || !id.stub()->object || id.stub()->object->isErased()) return m_status;
    if (!m_out) return m_status = Acad::eIsReading;
    m_out->handle(code, id.handle().value());
    return m_status;
}

// The writes below go straight to the stream when they write one, as writeTag would format them.

Acad::ErrorStatus TagFiler::writeString(AcDb::DxfCode code, const ACHAR* value) {
    // Fast path for text codes only. Any other code goes through a Tag, which writeTag formats by
    // the code's kind.
    if (m_out && !m_collect && is_string_kind(code)) {
        m_out->str(code, value ? value : L"");
        return m_status;
    }
    return writeTag(Tag::str(code, value ? value : L""));
}

// The narrower integers and bools (as 1 or 0) all go through the 64-bit write.
Acad::ErrorStatus TagFiler::writeInt32(AcDb::DxfCode code, Adesk::Int32 value) { return writeInt64(code, value); }
Acad::ErrorStatus TagFiler::writeInt16(AcDb::DxfCode code, Adesk::Int16 value) { return writeInt64(code, value); }
Acad::ErrorStatus TagFiler::writeInt8(AcDb::DxfCode code, Adesk::Int8 value) { return writeInt64(code, value); }
Acad::ErrorStatus TagFiler::writeBool(AcDb::DxfCode code, bool value) { return writeInt64(code, value ? 1 : 0); }

Acad::ErrorStatus TagFiler::writeInt64(AcDb::DxfCode code, Adesk::Int64 value) {
    if (m_out && !m_collect) {
        ValueKind k = kind_of(code);
        // Only integer kinds are written straight away. Any other kind becomes a Tag with only i
        // set, and writeTag formats it by its kind.
        if (!is_string_kind(code) && k != ValueKind::kPoint && k != ValueKind::kDouble) {
            m_out->integer(code, value);
            return m_status;
        }
    }
    Tag t;
    t.code = code;
    t.i = value;
    return writeTag(std::move(t));
}

// The precision argument is not used: dbl always writes the shortest form.
Acad::ErrorStatus TagFiler::writeDouble(AcDb::DxfCode code, double value, int) {
    if (m_out && !m_collect && kind_of(code) == ValueKind::kDouble) {
        m_out->dbl(code, value);
        return m_status;
    }
    Tag t;
    t.code = code;
    t.d[0] = value;
    return writeTag(std::move(t));
}

Acad::ErrorStatus TagFiler::writePoint3d(AcDb::DxfCode code, const AcGePoint3d& v, int) {
    if (m_out && !m_collect && kind_of(code) == ValueKind::kPoint) {
        const double d[3] = {v.x, v.y, v.z};
        m_out->point(code, d, 3);
        return m_status;
    }
    Tag t;
    t.code = code;
    t.dims = 3;
    t.d[0] = v.x;
    t.d[1] = v.y;
    t.d[2] = v.z;
    return writeTag(std::move(t));
}

// Always goes through a Tag with dims 2, so a point code writes only two coordinates.
Acad::ErrorStatus TagFiler::writePoint2d(AcDb::DxfCode code, const AcGePoint2d& v, int) {
    Tag t;
    t.code = code;
    t.dims = 2;
    t.d[0] = v.x;
    t.d[1] = v.y;
    return writeTag(std::move(t));
}

Acad::ErrorStatus TagFiler::writeVector3d(AcDb::DxfCode code, const AcGeVector3d& v, int prec) {
    return writePoint3d(code, AcGePoint3d(v.x, v.y, v.z), prec);
}

Acad::ErrorStatus TagFiler::writeBinaryChunk(AcDb::DxfCode code, const ads_binary& value) {
    static const char* hex = "0123456789ABCDEF";
    std::wstring s;
    // Two uppercase hex digits per byte, so {0x0A, 0xFF} becomes "0AFF". A clen of zero or less
    // gives an empty string.
    for (short i = 0; i < value.clen; ++i) {
        auto b = static_cast<unsigned char>(value.buf[i]);
        s += static_cast<wchar_t>(hex[b >> 4]);
        s += static_cast<wchar_t>(hex[b & 15]);
    }
    return writeTag(Tag::str(code, s));
}

Acad::ErrorStatus TagFiler::writeResBuf(const resbuf& rb) {
    int code = rb.restype;
    switch (group_code_kind(code)) {
    case ValueKind::kString:
    case ValueKind::kHandle:
        // Handles in a resbuf are taken as their text.
        return writeString(code, rb.resval.rstring);
    case ValueKind::kBinary:
        return writeBinaryChunk(code, rb.resval.rbinary);
    case ValueKind::kPoint:
        return writePoint3d(code, AcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]));
    case ValueKind::kDouble:
        return writeDouble(code, rb.resval.rreal);
    case ValueKind::kInt32:
        return writeInt32(code, rb.resval.rlong);
    case ValueKind::kInt64:
        return writeInt64(code, rb.resval.mnInt64);
    default:
        // Int16, Int8 and bool values all come from rint.
        return writeInt16(code, rb.resval.rint);
    }
}

void DxfSegment::takeNotes() {
    // The noted tags are read through pointers when the notes are taken, so they must still be
    // alive then. Capacity at least doubles.
    const std::size_t need = m_kept.size() + m_noted;
    if (m_kept.capacity() < need) m_kept.reserve(std::max(need, 2 * m_kept.capacity()));
    for (std::size_t k = 0; k < m_noted; ++k) m_kept.push_back(*m_notes[k]);
    m_noted = 0;
}

void DxfSegment::keepCopy(const Tag& t) {
    // Notes are taken first, so kept tags stay in the order they were met.
    takeNotes();
    m_kept.push_back(t);
}

void DxfSegment::store(AcDbObject* obj) {
    if (m_noted) takeNotes();
    auto& kept = ObjectAccess::extras(obj).kept;
    // A segment already kept under the same name has its tags replaced; otherwise a new one is
    // added. m_kept is moved from either way.
    for (auto& k : kept)
        if (k.name == m_name) {
            k.tags = std::move(m_kept);
            return;
        }
    kept.push_back(KeptSegment{KeptSegment::Name(m_name), std::move(m_kept)});
}

void write_kept(AcDbDxfFiler* filer, const AcDbObject* obj, const ACHAR* segment) {
    const ObjectExtras* x = ObjectAccess::extrasIfAny(obj);
    if (!x || x->kept.empty()) return;
    TagFiler* tf = tag_filer(filer);
    // A filer that is not a TagFiler gets none of the kept groups.
    if (!tf) return;
    for (const auto& k : x->kept)
        if (k.name == segment)
            for (const Tag& t : k.tags) tf->writeTag(t);
}

void copy_kept_data(const AcDbObject* from, AcDbObject* to) {
    const ObjectExtras* x = ObjectAccess::extrasIfAny(from);
    // A source with nothing kept leaves the target's kept and trailing data as they were; they are
    // not cleared.
    if (!x || (x->kept.empty() && x->trailing.empty())) return;
    auto& y = ObjectAccess::extras(to);
    y.kept = x->kept;
    y.trailing = x->trailing;
}

namespace {

void write_tag_to_dwg(AcDbDwgFiler* f, const Tag& t) {
    // Layout: an Int16 code, a bool for an id, then either a soft pointer or the value by kind,
    // with points carrying dims as Int8 first. read_tag_from_dwg reads the same fields in the same
    // order.
    f->writeInt16(static_cast<Adesk::Int16>(t.code));
    f->writeBool(t.isId);
    if (t.isId) {
        f->writeSoftPointerId(AcDbObjectId(reinterpret_cast<IdStub*>(t.i)));
        return;
    }
    switch (group_code_kind(t.code)) {
    case ValueKind::kString:
    case ValueKind::kHandle:
    case ValueKind::kBinary:
        f->writeString(t.s.c_str());
        break;
    case ValueKind::kPoint:
        f->writeInt8(static_cast<Adesk::Int8>(t.dims));
        f->writePoint3d(t.point());
        break;
    case ValueKind::kDouble:
        f->writeDouble(t.d[0]);
        break;
    default:
        f->writeInt64(t.i);
    }
}

bool read_tag_from_dwg(AcDbDwgFiler* f, Tag& t) {
    Adesk::Int16 code = 0;
    f->readInt16(&code);
    t.code = code;
    f->readBool(&t.isId);
    if (t.isId) {
        AcDbObjectId id;
        f->readSoftPointerId(&id);
        t.i = reinterpret_cast<std::int64_t>(id.stub());
        return f->filerStatus() == Acad::eOk;
    }
    switch (group_code_kind(t.code)) {
    case ValueKind::kString:
    case ValueKind::kHandle:
    case ValueKind::kBinary: {
        ACHAR* s = nullptr;
        f->readString(&s);
        t.s = s ? s : L"";
        // The filer's string is copied and then freed; a null string gives an empty one.
        acdbFree(s);
        break;
    }
    case ValueKind::kPoint: {
        Adesk::Int8 dims = 3;
        f->readInt8(&dims);
        AcGePoint3d p;
        f->readPoint3d(&p);
        t.dims = dims;
        t.d[0] = p.x;
        t.d[1] = p.y;
        t.d[2] = p.z;
        break;
    }
    case ValueKind::kDouble:
        f->readDouble(&t.d[0]);
        break;
    default:
        f->readInt64(&t.i);
    }
    return f->filerStatus() == Acad::eOk;
}

// A DXF filer that files groups straight into a DWG filer (a custom object's stream in a file):
// ids become pointers of the DWG filer.
}  // namespace

namespace {

// The group as filing it group by group and reading it back gives it: only what its kind files.
void as_filed(Tag& t) {
    // Clears the line and everything the tag's kind does not file, so tags kept in memory match
    // ones that went through the DWG layout. A real keeps only d[0]. An id keeps only i, its stub
    // pointer.
    t.line = 0;
    bool text = false, point = false, real = false;
    if (!t.isId) {
        switch (group_code_kind(t.code)) {
        case ValueKind::kString:
        case ValueKind::kHandle:
        case ValueKind::kBinary: text = true; break;
        case ValueKind::kPoint: point = true; break;
        case ValueKind::kDouble: real = true; break;
        default: break;
        }
    }
    if (!text) t.s.clear();
    if (point) {
        // Cut to Int8, as the written dims would be.
        t.dims = static_cast<Adesk::Int8>(t.dims);
    } else {
        t.dims = 0;
        t.d[1] = t.d[2] = 0.0;
        if (!real) t.d[0] = 0.0;
    }
    if (text || point || real) t.i = 0;
}

}  // namespace

Acad::ErrorStatus dwg_out_via_dxf(const AcDbObject* obj, AcDbDwgFiler* f,
                                  Acad::ErrorStatus (*own)(const AcDbObject*, AcDbDxfFiler*)) {
    std::vector<Tag> tags;
    tags.reserve(8);
    TagFiler collect(obj->database(), &tags);
    // If the object's own filing fails, nothing has been written to f yet.
    if (Acad::ErrorStatus es = own(obj, &collect); es != Acad::eOk) return es;
    // Copies and undo records keep the groups in memory as they are.
    if (auto* memory = dynamic_cast<MemoryFiler*>(f)) {
        for (Tag& t : tags) as_filed(t);
        return memory->writeTags(std::move(tags));
    }
    // The count comes first; dwg_in_via_dxf reads it before the tags.
    f->writeInt32(static_cast<Adesk::Int32>(tags.size()));
    for (const Tag& t : tags) write_tag_to_dwg(f, t);
    return f->filerStatus();
}

Acad::ErrorStatus dwg_in_via_dxf(AcDbObject* obj, AcDbDwgFiler* f, Acad::ErrorStatus (*own)(AcDbObject*, AcDbDxfFiler*)) {
    if (auto* memory = dynamic_cast<MemoryFiler*>(f)) {
        // If the memory filer holds no stored tags, reading falls through to the stream form.
        if (const std::vector<Tag>* stored = memory->readTags()) {
            TagFiler reader(obj->database(), stored);
            return own(obj, &reader);
        }
    }
    Adesk::Int32 n = 0;
    f->readInt32(&n);
    if (f->filerStatus() != Acad::eOk) return f->filerStatus();
    // The count is checked before allocating, allowing at most 1 << 26 groups.
    if (n < 0 || n > (1 << 26)) return Acad::eInvalidInput;
    std::vector<Tag> tags(static_cast<std::size_t>(n));
    for (Tag& t : tags)
        if (!read_tag_from_dwg(f, t)) return f->filerStatus();
    const std::vector<Tag>& input = tags;
    TagFiler reader(obj->database(), &input);
    return own(obj, &reader);
}

// Extended data through memory filers.
void write_resbuf(AcDbDwgFiler* f, const resbuf& rb) {
    // Written in the same tag layout as kept groups, so read_resbuf reads it back.
    Tag t;
    t.code = rb.restype;
    switch (group_code_kind(t.code)) {
    case ValueKind::kString:
    case ValueKind::kHandle:
        t.s = rb.resval.rstring ? rb.resval.rstring : L"";
        break;
    case ValueKind::kBinary: {
        static const char* hex = "0123456789ABCDEF";
        // Binary is kept as hex text, as writeBinaryChunk does.
        for (short i = 0; i < rb.resval.rbinary.clen; ++i) {
            auto b = static_cast<unsigned char>(rb.resval.rbinary.buf[i]);
            t.s += static_cast<wchar_t>(hex[b >> 4]);
            t.s += static_cast<wchar_t>(hex[b & 15]);
        }
        break;
    }
    case ValueKind::kPoint:
        t.dims = 3;
        for (int i = 0; i < 3; ++i) t.d[i] = rb.resval.rpoint[i];
        break;
    case ValueKind::kDouble:
        t.d[0] = rb.resval.rreal;
        break;
    case ValueKind::kInt32:
        t.i = rb.resval.rlong;
        break;
    case ValueKind::kInt64:
        t.i = rb.resval.mnInt64;
        break;
    default:
        t.i = rb.resval.rint;
    }
    write_tag_to_dwg(f, t);
}

resbuf* tag_to_resbuf(const Tag& t) {
    resbuf* rb = acutNewRb(t.code);
    if (!rb) return nullptr;
    switch (group_code_kind(t.code)) {
    case ValueKind::kString:
    case ValueKind::kHandle: {
        // The string is copied into malloc'd memory owned by the resbuf; if malloc fails, rstring
        // is null.
        auto* s = static_cast<ACHAR*>(std::malloc((t.s.size() + 1) * sizeof(ACHAR)));
        if (s) std::wmemcpy(s, t.s.c_str(), t.s.size() + 1);
        rb->resval.rstring = s;
        break;
    }
    case ValueKind::kBinary: {
        // Two hex characters make one byte, and an odd last character is dropped. "0AFF" gives the
        // two bytes 0x0A and 0xFF.
        std::size_t n = t.s.size() / 2;
        rb->resval.rbinary.clen = static_cast<short>(n);
        rb->resval.rbinary.buf = static_cast<char*>(std::malloc(n + 1));
        // Setting bit 0x20 lowers the case of a letter, so 'F' and 'f' both give 15.
        auto nib = [](wchar_t c) { return c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10; };
        for (std::size_t i = 0; i < n && rb->resval.rbinary.buf; ++i)
            rb->resval.rbinary.buf[i] = static_cast<char>((nib(t.s[2 * i]) << 4) | nib(t.s[2 * i + 1]));
        break;
    }
    case ValueKind::kPoint:
        for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = t.d[i];
        break;
    case ValueKind::kDouble:
        rb->resval.rreal = t.d[0];
        break;
    case ValueKind::kInt32:
        rb->resval.rlong = static_cast<Adesk::Int32>(t.i);
        break;
    case ValueKind::kInt64:
        rb->resval.mnInt64 = t.i;
        break;
    default:
        rb->resval.rint = static_cast<short>(t.i);
    }
    return rb;
}

resbuf* read_resbuf(AcDbDwgFiler* f) {
    Tag t;
    // Null when the tag could not be read. Otherwise the caller gets a new resbuf from acutNewRb.
    if (!read_tag_from_dwg(f, t)) return nullptr;
    return tag_to_resbuf(t);
}

}  // namespace vorn::db
