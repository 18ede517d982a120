// The DXF filer of this database: reading a record's groups by subclass segment, and writing groups
// to a DXF stream.
#pragma once

#include "file_chunks.h"
#include "internal.h"

#include <arx/db/filer.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <emmintrin.h>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <typeinfo>

namespace vorn::db {

// The formatter's functions are seen only inside this library: calls from the filer go straight to
// them (not through the library's symbol table) and the small ones are inlined there, which a save
// of millions of groups notices.
#define VORN_DB_LOCAL __attribute__((visibility("hidden")))

// Formats DXF groups into a buffered file, or (without a file) into memory.
class DxfOut {
public:
    explicit DxfOut(std::FILE* file) : m_file(file), m_chunks(file), m_buf(kChunk + kRoom, '\0') {}
    ~DxfOut() { flush(); }
    VORN_DB_LOCAL void str(int code, std::wstring_view value);
    VORN_DB_LOCAL void str(int code, const wchar_t* value);
    VORN_DB_LOCAL void ascii(int code, std::string_view value);
    VORN_DB_LOCAL void dbl(int code, double value);
    VORN_DB_LOCAL void integer(int code, std::int64_t value);
    VORN_DB_LOCAL void handle(int code, std::uint64_t h);
    VORN_DB_LOCAL void point(int code, const double* v, int dims);
    // Everything formatted so far is in the file once this returns.
    VORN_DB_LOCAL void flush();
    // Bytes formatted elsewhere go on after what is formatted here; bytes may come back as another
    // buffer.
    VORN_DB_LOCAL void append(std::string& bytes, std::size_t used);
    // Without a file: swaps what is formatted into bytes, taking its buffer to go on with.
    VORN_DB_LOCAL void take(std::string& bytes, std::size_t& used);
    bool failed() const { return m_failed; }

private:
    // The buffer goes to the file once it holds a chunk; a group of up to kRoom bytes is then
    // always written straight into it.
    static constexpr std::size_t kChunk = 1u << 20;
    static constexpr std::size_t kRoom = 256;
    // A group code's line: "%3d\n", up to 16 bytes.
    static constexpr std::size_t kCodeRoom = 16;
    static VORN_DB_LOCAL char* codeAt(char* at, int code);
    VORN_DB_LOCAL void codeLine(int code);
    VORN_DB_LOCAL void put(std::string_view s);
    // Room for n more bytes at the end of the buffer.
    char* room(std::size_t n) {
        if (m_buf.size() - m_used < n) makeRoom(n);
        return m_buf.data() + m_used;
    }
    VORN_DB_LOCAL void makeRoom(std::size_t n);
    void advance(char* to) {
        m_used = static_cast<std::size_t>(to - m_buf.data());
        if (m_used >= kChunk) handOn();
    }
    // The buffer's content goes to the file (on the chunks' thread); the buffer is empty again.
    VORN_DB_LOCAL void handOn();
    std::FILE* m_file;
    FileChunks m_chunks;
    std::string m_buf;  // sized once; m_used of it hold output
    std::size_t m_used = 0;
    bool m_failed = false;
};

// Subclass markers compared: every segment of every record read is asked for by name, and nearly
// always the first asked is the one. The lengths turn most others away; the rest is compared sixteen
// bytes at a time in place (markers are short: a call to the library's comparison costs more), the
// differences gathered and looked at once. The length is the second name's: a class's literal, whose
// length is known where it is named, so that the comparison is laid out there without a loop.
inline bool same_marker(std::wstring_view a, std::wstring_view b) {
    const std::size_t n = b.size();
    if (a.size() != n) return false;
    const char* p = reinterpret_cast<const char*>(a.data());
    const char* q = reinterpret_cast<const char*>(b.data());
    const std::size_t bytes = n * sizeof(wchar_t);
    if (bytes < 16) {
        if (n < 2) return n == 0 || a[0] == b[0];
        auto word = [](const char* at) {
            std::uint64_t w;
            std::memcpy(&w, at, sizeof w);
            return w;
        };
        return ((word(p) ^ word(q)) | (word(p + bytes - 8) ^ word(q + bytes - 8))) == 0;
    }
    auto block = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    __m128i differ = _mm_xor_si128(block(p + bytes - 16), block(q + bytes - 16));
    for (std::size_t i = 0; i + 16 < bytes; i += 16) differ = _mm_or_si128(differ, _mm_xor_si128(block(p + i), block(q + i)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF;
}

// Another program may write a marker with spaces, tabs or a carriage return round it; it names the
// same subclass. Markers are nearly always written plain: nothing is changed then.
// A marker that begins and ends above the space character (every one as good as) is taken as it is
// by two comparisons; the others are looked at closely.
inline bool plain_marker(std::wstring_view s) { return !s.empty() && s.front() > L' ' && s.back() > L' '; }
// The marker without its white space; one of white space alone names nothing and is left as it is.
inline void free_marker(std::wstring& s) {
    if (plain_marker(s)) return;
    const std::size_t b = s.find_first_not_of(L" \t\r");
    if (b == std::wstring::npos) return;
    s.erase(s.find_last_not_of(L" \t\r") + 1);
    s.erase(0, b);
}

class TagFiler final : public AcDbDxfFiler {
public:
    // Reading a record's groups (after the common part) for db.
    TagFiler(AcDbDatabase* db, const std::vector<Tag>* tags);
    // Writing into out.
    TagFiler(AcDbDatabase* db, DxfOut* out);
    // Writing into a list of groups (ids stay ids).
    TagFiler(AcDbDatabase* db, std::vector<Tag>* collect);
    AcRxClass* isA() const override { return AcDbDxfFiler::desc(); }

    Acad::ErrorStatus filerStatus() const override { return m_status; }
    AcDb::FilerType filerType() const override { return AcDb::kFileFiler; }
    void setFilerStatus(Acad::ErrorStatus es) override { m_status = es; }
    void resetFilerStatus() override { m_status = Acad::eOk; }
    AcDbDatabase* database() const override { return m_db; }

    Acad::ErrorStatus readResBuf(resbuf* pRb) override;
    Acad::ErrorStatus pushBackItem() override;
    bool atEOF() override { return !m_tags || m_cursor >= m_tags->size(); }
    bool atSubclassData(const ACHAR* subClassName) override;

    Acad::ErrorStatus writeObjectId(AcDb::DxfCode code, const AcDbObjectId& id) override;
    Acad::ErrorStatus writeString(AcDb::DxfCode code, const ACHAR* value) override;
    Acad::ErrorStatus writeInt32(AcDb::DxfCode code, Adesk::Int32 value) override;
    Acad::ErrorStatus writeInt16(AcDb::DxfCode code, Adesk::Int16 value) override;
    Acad::ErrorStatus writeInt8(AcDb::DxfCode code, Adesk::Int8 value) override;
    Acad::ErrorStatus writeInt64(AcDb::DxfCode code, Adesk::Int64 value) override;
    Acad::ErrorStatus writeBool(AcDb::DxfCode code, bool value) override;
    Acad::ErrorStatus writeDouble(AcDb::DxfCode code, double value, int prec = -1) override;
    Acad::ErrorStatus writePoint3d(AcDb::DxfCode code, const AcGePoint3d& value, int prec = -1) override;
    Acad::ErrorStatus writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value, int prec = -1) override;
    Acad::ErrorStatus writeVector3d(AcDb::DxfCode code, const AcGeVector3d& value, int prec = -1) override;
    Acad::ErrorStatus writeBinaryChunk(AcDb::DxfCode code, const ads_binary& value) override;
    Acad::ErrorStatus writeResBuf(const resbuf& rb) override;
    Acad::ErrorStatus writeTag(const Tag& t);
    Acad::ErrorStatus writeTag(Tag&& t);

    // Reading by segment.
    struct Segment {
        // The marker's text, seen in the filer's groups (a record is read far more often than its
        // segments are named, so the name is not copied).
        std::wstring_view marker;
        bool embedded;  // a 101 marker
        bool claimed;
        std::size_t begin, end;
        // "" before the first marker, the subclass name, or "101:<name>".
        std::wstring name() const { return embedded ? L"101:" + std::wstring(marker) : std::wstring(marker); }
        [[gnu::always_inline]] bool isNamed(std::wstring_view name) const {
            if (!embedded) return same_marker(marker, name);
            return isEmbeddedNamed(name);
        }
        bool isEmbeddedNamed(std::wstring_view name) const {
            return name.size() == marker.size() + 4 && name.substr(0, 4) == L"101:" && name.substr(4) == marker;
        }
        bool isUnnamed() const { return !embedded && marker.empty(); }
    };
    bool flat() const { return m_flat; }
    // The tags of the first unclaimed segment of that name (all tags of a flat record), now claimed.
    [[gnu::always_inline]] bool claim(std::wstring_view name, std::size_t& begin, std::size_t& end) {
        // Classes claim their segments nearly always in the record's order: the first open one after
        // the unnamed is the one named.
        if (m_open < m_segmentCount && !name.empty()) {
            Segment& s = listed()[m_open];
            if (!s.claimed && s.isNamed(name)) {
                s.claimed = true;
                begin = s.begin;
                end = s.end;
                ++m_open;
                return true;
            }
        }
        return claimAny(name, begin, end);
    }
    // A class of two segments of one name whose second a writer may put first: when the segment the
    // class just claimed (its groups from `begin`) holds none of the groups of the class's first
    // segment (`first` of their codes) and the next open one of the name does, the two change places
    // in the listing, both open again, so that the claims after see the record in its usual order.
    // False (nothing changed) otherwise.
    bool relistAfterLater(std::wstring_view name, std::size_t begin, bool (*first)(int code));
    const std::vector<Tag>& tags() const { return *m_tags; }
    // True when a record of markers may have groups no class claimed: a segment after the unnamed one
    // left open, or groups before the first marker.
    bool maybeUnclaimed() const {
        if (m_flat) return false;
        const Segment& first = m_moreSegments.empty() ? m_fewSegments[0] : m_moreSegments[0];
        return m_open < m_segmentCount || (!first.claimed && first.begin != first.end);
    }
    // Every segment of the record.
    std::span<Segment> segments() { return {listed(), m_segmentCount}; }
    AcDbObjectId idOf(const Tag& t);
    DxfOut* out() const { return m_out; }

private:
    AcDbDatabase* m_db;
    const std::vector<Tag>* m_tags = nullptr;
    DxfOut* m_out = nullptr;
    std::vector<Tag>* m_collect = nullptr;
    bool claimAny(std::wstring_view name, std::size_t& begin, std::size_t& end);
    // The record's segments are listed at once, in one pass over its groups: a record's classes claim
    // nearly every one, and those left are kept with the object.
    Segment* listed() { return m_moreSegments.empty() ? m_fewSegments : m_moreSegments.data(); }
    // A record has a few segments: they are kept in place, and only more of them in a vector.
    void addSegment(const Tag* marker, std::size_t begin, std::size_t end) {
        if (m_segmentCount < std::size(m_fewSegments)) {
            ::new (static_cast<void*>(m_fewSegments + m_segmentCount)) Segment(made(marker, begin, end));
        } else {
            addMoreSegment(marker, begin, end);
        }
        ++m_segmentCount;
    }
    void addMoreSegment(const Tag* marker, std::size_t begin, std::size_t end);
    static Segment made(const Tag* marker, std::size_t begin, std::size_t end) {
        if (!marker) return Segment{{}, false, false, begin, end};
        return Segment{marker->s, marker->code == 101, false, begin, end};
    }
    // Made whole as they are listed: not cleared for every record read.
    union {
        Segment m_fewSegments[6];
    };
    std::size_t m_segmentCount = 0;  // in m_fewSegments, or all in m_moreSegments once they are more
    std::vector<Segment> m_moreSegments;
    // The first segment after the unnamed one that may be open: none between is left to claim.
    std::size_t m_open = 1;
    bool m_flat = true;
    std::size_t m_cursor = 0;
    Acad::ErrorStatus m_status = Acad::eOk;
    std::wstring m_lastString;
};

// The filer a class was handed, when it is this database's (null for others). Asked by every
// subclass of every object read: the exact type, which a final class allows, is a comparison where a
// cross-cast walks the class tree.
inline TagFiler* tag_filer(AcDbDxfFiler* f) {
    return f && typeid(*f) == typeid(TagFiler) ? static_cast<TagFiler*>(f) : nullptr;
}

// The groups of one subclass segment while a class reads them; what it does not take is kept.
class DxfSegment {
public:
    // The name must outlive the segment (a class's literal, whose length is known where it is named:
    // the claim is laid out there, its marker compared without a loop).
    [[gnu::always_inline]] DxfSegment(AcDbDxfFiler* filer, std::wstring_view name) : m_filer(tag_filer(filer)), m_name(name) {
        if (!m_filer) return;
        m_tags = &m_filer->tags();
        m_found = m_filer->claim(name, m_begin, m_end);
        if (!m_found) m_begin = m_end = 0;
    }
    bool found() const { return m_found; }
    const Tag* begin() const { return m_tags ? m_tags->data() + m_begin : nullptr; }
    const Tag* end() const { return m_tags ? m_tags->data() + m_end : nullptr; }
    void keep(const Tag& t) {
        // A record without markers mixes every class's groups: nothing there can be told apart as kept.
        if (flat()) return;
        // The segment's own groups are noted and copied once, at the end, into room made for all of
        // them: most segments keep a few groups or none.
        const std::less<const Tag*> before;
        if (m_noted < std::size(m_notes) && !before(&t, begin()) && before(&t, end())) {
            m_notes[m_noted++] = &t;
            return;
        }
        keepCopy(t);
    }
    // Stores what was kept with the object (nearly always nothing).
    void finish(AcDbObject* obj) {
        if (m_noted || !m_kept.empty()) store(obj);
    }
    AcDbObjectId id(const Tag& t) const { return m_filer ? m_filer->idOf(t) : AcDbObjectId(); }
    bool flat() const { return !m_filer || m_filer->flat(); }

private:
    TagFiler* m_filer;
    const std::vector<Tag>* m_tags = nullptr;
    std::size_t m_begin = 0, m_end = 0;
    bool m_found = false;
    // The groups noted so far go to m_kept, in their order.
    void takeNotes();
    void store(AcDbObject* obj);
    void keepCopy(const Tag& t);
    std::wstring_view m_name;  // the caller's, alive as long as the segment (a class's literal)
    std::vector<Tag> m_kept;
    // Groups of the segment kept after those in m_kept.
    const Tag* m_notes[8];
    std::size_t m_noted = 0;
};

// Writes the groups kept for the segment (after the class's own groups).
void write_kept(AcDbDxfFiler* filer, const AcDbObject* obj, const ACHAR* segment);

// Carries the DXF form of a built-in class's own fields through a DWG filer (copies and undo).
Acad::ErrorStatus dwg_out_via_dxf(const AcDbObject* obj, AcDbDwgFiler* f,
                                  Acad::ErrorStatus (*own)(const AcDbObject*, AcDbDxfFiler*));
Acad::ErrorStatus dwg_in_via_dxf(AcDbObject* obj, AcDbDwgFiler* f,
                                 Acad::ErrorStatus (*own)(AcDbObject*, AcDbDxfFiler*));

}  // namespace vorn::db

// Defines the four filing members of a built-in class from its dxfOutOwn and dxfInOwn.
#define VORN_DB_DEFINE_FILING(CLASS, PARENT)                                                                   \
    Acad::ErrorStatus CLASS::dxfOutFields(AcDbDxfFiler* f) const {                                            \
        assertReadEnabled();                                                                                  \
        if (Acad::ErrorStatus es = PARENT::dxfOutFields(f); es != Acad::eOk) return es;                      \
        return dxfOutOwn(f);                                                                                  \
    }                                                                                                         \
    Acad::ErrorStatus CLASS::dxfInFields(AcDbDxfFiler* f) {                                                   \
        assertWriteEnabled();                                                                                 \
        if (Acad::ErrorStatus es = PARENT::dxfInFields(f); es != Acad::eOk) return es;                       \
        return dxfInOwn(f);                                                                                   \
    }                                                                                                         \
    Acad::ErrorStatus CLASS::dwgOutFields(AcDbDwgFiler* f) const {                                            \
        assertReadEnabled();                                                                                  \
        if (Acad::ErrorStatus es = PARENT::dwgOutFields(f); es != Acad::eOk) return es;                      \
        return vorn::db::dwg_out_via_dxf(this, f, [](const AcDbObject* o, AcDbDxfFiler* x) {                  \
            return static_cast<const CLASS*>(o)->dxfOutOwn(x);                                                \
        });                                                                                                   \
    }                                                                                                         \
    Acad::ErrorStatus CLASS::dwgInFields(AcDbDwgFiler* f) {                                                   \
        assertWriteEnabled();                                                                                 \
        if (Acad::ErrorStatus es = PARENT::dwgInFields(f); es != Acad::eOk) return es;                       \
        return vorn::db::dwg_in_via_dxf(this, f,                                                              \
                                        [](AcDbObject* o, AcDbDxfFiler* x) { return static_cast<CLASS*>(o)->dxfInOwn(x); }); \
    }
