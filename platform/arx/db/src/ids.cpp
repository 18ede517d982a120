// Object ids and handles, entity names, result buffers, name folding and the file error text.
#include "internal.h"

#include <arx/db/ads.h>
#include <arx/rx/abort.h>
#include <arx/rx/print.h>
#include <win/text.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

const AcDbObjectId AcDbObjectId::kNull;

// Valid only while the stub still holds an object and its chunk still names a database.
// `StubStore::detach` nulls that database, so ids of a database being torn down read as invalid
// although their stub memory remains.
bool AcDbObjectId::isValid() const { return m_stub && m_stub->object && vorn::db::database_of(m_stub); }
// Reads the `kErased` flag straight from the object without opening it. A null stub, or a stub
// whose object has gone, counts as not erased.
bool AcDbObjectId::isErased() const {
    return m_stub && m_stub->object &&
           (vorn::db::ObjectAccess::flags(m_stub->object) & vorn::db::ObjectAccess::kErased);
}
// Residency is not tracked on its own here: it is the same test as `isValid`.
bool AcDbObjectId::isResident() const { return isValid(); }
AcDbDatabase* AcDbObjectId::database() const { return vorn::db::database_of(m_stub); }
// A null id gives a default-constructed handle rather than failing.
AcDbHandle AcDbObjectId::handle() const { return m_stub ? AcDbHandle(m_stub->handle) : AcDbHandle(); }
AcRxClass* AcDbObjectId::objectClass() const { return isValid() ? m_stub->object->isA() : nullptr; }

// Parses hex digits of either case, most significant first: "1A" gives 0x1A = 26. A null string,
// or any other character (a space, a sign, the x of "0x"), makes the whole handle 0. Beyond 16
// digits the earliest ones are shifted out of the 64 bits.
AcDbHandle::AcDbHandle(const ACHAR* hex) {
    m_value = 0;
    if (!hex) return;
    for (const ACHAR* p = hex; *p; ++p) {
        int d;
        if (*p >= L'0' && *p <= L'9') d = *p - L'0';
        else if (*p >= L'a' && *p <= L'f') d = *p - L'a' + 10;
        else if (*p >= L'A' && *p <= L'F') d = *p - L'A' + 10;
        else {
            m_value = 0;
            return;
        }
        m_value = (m_value << 4) | static_cast<std::uint64_t>(d);
    }
}

bool AcDbHandle::getIntoAsciiBuffer(ACHAR* buf, std::size_t count) const {
    // Needs room for 16 digits plus the terminator whatever the value. Digits are upper case with
    // no leading zeros: 26 gives "1A".
    if (!buf || count < 17) return false;
    std::swprintf(buf, count, L"%llX", static_cast<unsigned long long>(m_value));
    return true;
}

// Result buffers.

resbuf* acutNewRb(int type) {
    // `calloc` zeroes `rbnext` and the value, so a new buffer ends a list and owns no memory. A
    // failed allocation returns null.
    auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    if (rb) rb->restype = static_cast<short>(type);
    return rb;
}

namespace {
// Decides which buffers own a heap string that `acutRelRb` frees and `vorn_dup_rb` copies. Besides
// `RTSTR` and -4, this covers group codes of string or handle kind, since a handle's value is kept
// in `rstring` too.
bool holds_string(short type) {
    if (type == RTSTR || type == -4) return true;  // -4: a selection filter's operator text
    // Codes from 5000 on are never looked up as group codes, so among them only `RTSTR` owns a
    // string.
    if (type >= 5000) return false;
    auto k = vorn::db::group_code_kind(type);
    return k == vorn::db::ValueKind::kString || k == vorn::db::ValueKind::kHandle;
}
// Group codes 310-319 and 1004 are binary, so they own `rbinary.buf`.
bool holds_binary(short type) { return type < 5000 && vorn::db::group_code_kind(type) == vorn::db::ValueKind::kBinary; }
}  // namespace

// Frees the list from `rb` on, each buffer's string or binary block first. The next link is read
// before its buffer goes. A null list does nothing and still returns `RTNORM`.
int acutRelRb(resbuf* rb) {
    while (rb) {
        resbuf* next = rb->rbnext;
        if (holds_string(rb->restype)) std::free(rb->resval.rstring);
        else if (holds_binary(rb->restype)) std::free(rb->resval.rbinary.buf);
        std::free(rb);
        rb = next;
    }
    return RTNORM;
}

// Deep copy. The value is copied bit for bit, then an owned string or block gets its own copy, so
// freeing either list leaves the other intact. `tail` points at the link to fill next, so each
// copy is appended without walking the list.
resbuf* vorn_dup_rb(const resbuf* rb) {
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (; rb; rb = rb->rbnext) {
        resbuf* c = acutNewRb(rb->restype);
        // When an allocation fails the copy ends here, and the caller gets the part already made.
        if (!c) break;
        c->resval = rb->resval;
        if (holds_string(rb->restype) && rb->resval.rstring) {
            std::size_t n = std::wcslen(rb->resval.rstring) + 1;
            c->resval.rstring = static_cast<ACHAR*>(std::malloc(n * sizeof(ACHAR)));
            if (c->resval.rstring) std::wmemcpy(c->resval.rstring, rb->resval.rstring, n);
        } else if (holds_binary(rb->restype) && rb->resval.rbinary.buf) {
            auto n = static_cast<std::size_t>(rb->resval.rbinary.clen);
            c->resval.rbinary.buf = static_cast<char*>(std::malloc(n + 1));
            if (c->resval.rbinary.buf) std::memcpy(c->resval.rbinary.buf, rb->resval.rbinary.buf, n);
        }
        *tail = c;
        tail = &c->rbnext;
    }
    return head;
}

namespace vorn::db {

// Maps a group code to its value's kind by ranges. Negative codes are 32-bit integers, and a code
// in no range falls back to string. For example, 10 is a point, 40 a double, 62 a 16-bit int, 330
// a handle, 1010 a point and 1041 a double.
ValueKind group_code_kind(int code) {
    if (code < 0) return ValueKind::kInt32;
    if (code <= 9) return ValueKind::kString;
    // Of 10-39, the points are 10-18, 20-28 and 30-37, so 19, 29, 38 and 39 are doubles.
    if (code <= 39) return (code <= 18 || (code >= 20 && code <= 28) || (code >= 30 && code <= 37)) ? ValueKind::kPoint : ValueKind::kDouble;
    if (code <= 59) return ValueKind::kDouble;
    if (code <= 79) return ValueKind::kInt16;
    if (code <= 99) return ValueKind::kInt32;
    if (code == 100 || code == 101 || code == 102) return ValueKind::kString;
    if (code == 105) return ValueKind::kHandle;
    if (code >= 110 && code <= 149) return (code <= 112 || (code >= 120 && code <= 122) || (code >= 130 && code <= 132)) ? ValueKind::kPoint : ValueKind::kDouble;
    if (code >= 160 && code <= 169) return ValueKind::kInt64;
    if (code >= 170 && code <= 179) return ValueKind::kInt16;
    if (code >= 210 && code <= 239) return (code == 210 || code == 220 || code == 230) ? ValueKind::kPoint : ValueKind::kDouble;
    if (code >= 270 && code <= 289) return ValueKind::kInt16;
    if (code >= 290 && code <= 299) return ValueKind::kBool;
    if (code >= 300 && code <= 309) return ValueKind::kString;
    if (code >= 310 && code <= 319) return ValueKind::kBinary;
    if (code >= 320 && code <= 369) return ValueKind::kHandle;
    if (code >= 370 && code <= 389) return ValueKind::kInt16;
    if (code >= 390 && code <= 399) return ValueKind::kHandle;
    if (code >= 400 && code <= 409) return ValueKind::kInt16;
    if (code >= 410 && code <= 419) return ValueKind::kString;
    if (code >= 420 && code <= 429) return ValueKind::kInt32;
    if (code >= 430 && code <= 439) return ValueKind::kString;
    if (code >= 440 && code <= 449) return ValueKind::kInt32;
    if (code >= 450 && code <= 459) return ValueKind::kInt32;
    if (code >= 460 && code <= 469) return ValueKind::kDouble;
    if (code >= 470 && code <= 479) return ValueKind::kString;
    if (code >= 480 && code <= 481) return ValueKind::kHandle;
    if (code == 999) return ValueKind::kString;
    // 1004 is binary, 1005 a handle, and the rest of 1000-1009 strings.
    if (code >= 1000 && code <= 1009) return code == 1004 ? ValueKind::kBinary : (code == 1005 ? ValueKind::kHandle : ValueKind::kString);
    if (code >= 1010 && code <= 1059) return code <= 1013 ? ValueKind::kPoint : ValueKind::kDouble;
    if (code >= 1060 && code <= 1070) return ValueKind::kInt16;
    if (code == 1071) return ValueKind::kInt32;
    return ValueKind::kString;
}

// The extras own their xdata list and release it with `acutRelRb` when they go.
ObjectExtras::~ObjectExtras() { acutRelRb(xdata); }

namespace {
// Folds small letters to their capitals. Examples: 0x61 to 0x41, 0xE0-0xFE to 32 lower except
// 0xF7, and 0xFF to 0x178. Other characters come back unchanged, so folding never changes a name's
// length.
wchar_t fold_char(wchar_t c) {
    if (c < 0x80) return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 32);
    if (c == 0xFF) return 0x178;
    // Here capitals are even: 0x101 & ~1 gives 0x100.
    if (c >= 0x100 && c <= 0x137) return static_cast<wchar_t>(c & ~1);
    // Here capitals are odd: 0x13A becomes 0x139, and odd codes stay.
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : static_cast<wchar_t>(c - 1);
    if (c >= 0x14A && c <= 0x177) return static_cast<wchar_t>(c & ~1);
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : static_cast<wchar_t>(c - 1);
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<wchar_t>(c - 32);
    if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 32);
    // 0x450-0x45F map to 0x400-0x40F.
    if (c >= 0x450 && c <= 0x45F) return static_cast<wchar_t>(c - 80);
    return c;
}
// One text for the whole process and every thread, made on first use.
std::wstring& last_error_text() {
    static std::wstring text;
    return text;
}
}  // namespace

std::wstring fold(std::wstring_view s) {
    std::wstring r;
    fold_into(s, r);
    return r;
}

void fold_into(std::wstring_view s, std::wstring& out) {
    // `assign` reuses the capacity `out` already has.
    out.assign(s);
    for (auto& c : out) c = fold_char(c);
}

namespace {
// Most names are ASCII: their letters fold without the whole table of ranges.
inline std::uint64_t folded_code(wchar_t c) {
    // Gives the same result as `fold_char`. `c - 'a'` wraps to a huge unsigned value below 'a', so
    // only a-z fall under 26.
    return static_cast<std::uint32_t>(c < 0x80 ? (static_cast<unsigned>(c - L'a') < 26u ? c - 32 : c) : fold_char(c));
}
}  // namespace

// `word_at` reads 8 bytes as two characters; with a 2-byte `wchar_t` it would read four.
static_assert(sizeof(wchar_t) == 4, "two characters of a name are read as one word");

namespace {
inline std::uint64_t word_at(const wchar_t* p) {
    std::uint64_t w;
    // `memcpy` reads both characters without assuming alignment or breaking aliasing rules. Both
    // characters must lie inside the string.
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Two characters folded in one word, as folded_code folds each. Two ASCII characters (nearly every
// pair of a name) fold in the word itself: a small letter is one that adding 0x1F takes to 0x80 or
// beyond and adding 5 does not (no character below 0x80 carries out of its half).
inline std::uint64_t two_folded(const wchar_t* p) {
    const std::uint64_t w = word_at(p);
    // Both halves below 0x80 means both characters are ASCII.
    if ((w & 0xFFFFFF80FFFFFF80ull) == 0) {
        // Traced: 'a' (0x61) plus 0x1F is 0x80 and plus 5 is 0x66, so it is small and loses 0x80
        // >> 2 = 0x20, giving 0x41. 'z' (0x7A) is small too, while '{' (0x7B plus 5 is 0x80) and
        // '`' (0x60 plus 0x1F is 0x7F) are not.
        const std::uint64_t small = (w + 0x0000001F0000001Full) & ~(w + 0x0000000500000005ull) & 0x0000008000000080ull;
        return w - (small >> 2);
    }
    return folded_code(p[0]) | folded_code(p[1]) << 32;
}
}  // namespace

std::uint64_t folded_hash(std::wstring_view s) {
    // The folded characters two at a time, each word multiplied in and its high half folded down,
    // then mixed so that names differing in their last characters only (PIECE-1, PIECE-2) spread
    // over the low bits a table takes its slot from.
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = 14695981039346656037ull;
    const std::size_t n = s.size();
    std::size_t i = 0;
    // Each pair folds exactly as `folded_code` would, so "Abc" and "aBC" hash alike. `same_name`
    // relies on that.
    for (; i + 2 <= n; i += 2) {
        h = (h ^ two_folded(s.data() + i)) * kOdd;
        h ^= h >> 32;
    }
    // An odd-length name's last character goes in alone.
    if (i < n) h = (h ^ folded_code(s[i])) * kOdd;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

bool same_name(std::wstring_view a, std::wstring_view b) {
    const std::size_t n = a.size();
    // Folding keeps lengths, so names of different lengths never match.
    if (n != b.size()) return false;
    // Names are mostly asked for as they are spelled: equal characters, two at a time, need no folding.
    std::size_t i = 0;
    // Only a pair that differs raw is folded, character by character. In "Layer1" against
    // "LAYER1", "La" and "LA" differ raw but fold equal.
    for (; i + 2 <= n; i += 2)
        if (word_at(a.data() + i) != word_at(b.data() + i) &&
            (folded_code(a[i]) != folded_code(b[i]) || folded_code(a[i + 1]) != folded_code(b[i + 1])))
            return false;
    // Compares the odd trailing character, if any.
    return i == n || a[i] == b[i] || folded_code(a[i]) == folded_code(b[i]);
}

void set_last_error(std::wstring text) { last_error_text() = std::move(text); }
// The reference stays the same object, but its text changes with the next `set_last_error`.
const std::wstring& last_file_error() { return last_error_text(); }

void protocol_violation(const AcDbObject* o, Acad::ErrorStatus es) {
    const AcRxClass* c = o ? o->isA() : nullptr;
    // A null object, or one whose `isA` gives null, is named "an object". The status name is
    // converted from UTF-8 first.
    acrx_abort(L"%s of %s", vorn::win::from_utf8(vorn::rx::error_status_name(es)).c_str(),
               c ? c->name() : L"an object");
}

}  // namespace vorn::db

// Entity names carry the stub of the id; a name of an object that has gone gives eUnknownHandle.
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& objId, const ads_name objName) {
    // Nulled first, so every failure leaves `objId` null.
    objId.setNull();
    if (!objName || objName[0] == 0) return Acad::eNullObjectId;
    AcDbObjectId id;
    // Word 0 carries the stub as an old id and word 1 the database's address (see
    // `acdbGetAdsName`).
    id.setFromOldId(objName[0]);
    // Only stubs of live databases are taken; anything else is not a name this platform gave out.
    for (AcDbDatabase* db : vorn::db::live_databases())
        if (objName[1] == reinterpret_cast<Adesk::LongPtr>(db)) {
            // A stub whose object has gone, or whose database has detached, gives
            // `eUnknownHandle`.
            if (!id.isValid()) return Acad::eUnknownHandle;
            objId = id;
            return Acad::eOk;
        }
    // No live database has the address in word 1.
    return Acad::eInvalidAdsName;
}

Acad::ErrorStatus acdbGetAdsName(ads_name& objName, AcDbObjectId objId) {
    // A null id leaves an all-zero name, which `acdbGetObjectId` refuses as `eNullObjectId`.
    objName[0] = objName[1] = 0;
    if (objId.isNull()) return Acad::eNullObjectId;
    objName[0] = objId.asOldId();
    objName[1] = reinterpret_cast<Adesk::LongPtr>(objId.database());
    return Acad::eOk;
}

// A null message prints only the prefix.
void acdbFail(const ACHAR* msg) { vorn::rx::write_command_line(std::wstring(L"\nInternal failure: ") + (msg ? msg : L"") + L"\n"); }

// Only for memory from the C allocator.
void acdbFree(void* p) { std::free(p); }

void acutDelString(ACHAR*& p) {
    // `delete[]`, so only for strings made with `new[]`. The pointer is nulled, so a second call
    // deletes null.
    delete[] p;
    p = nullptr;
}
