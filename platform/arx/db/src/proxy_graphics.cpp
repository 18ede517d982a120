// Proxy graphics: the binary record of what a custom entity drew (the DXF proxy-graphics layout:
// a header of total size and record count, then records of size, type and data, little-endian),
// written with the entity and drawn by its proxy.
#include "internal.h"

#include <arx/db/proxy.h>
#include <arx/gi/geometry.h>
#include <arx/gi/recorder.h>

#include <cstring>

namespace vorn::db {

namespace {

enum RecordType : std::uint32_t { kCircle = 2, kArc = 4, kPolyline = 6, kPolygon = 7 };
constexpr std::size_t kChunk = 127;
// A count of points beyond what any record may hold is damage, not data.
constexpr std::uint32_t kMaxPoints = 1u << 24;

// Writer appends each record to m_bytes. begin() leaves a 4-byte size slot and end() fills it in,
// so every begin needs one end before the next begin, because m_start holds only one open record.
// finish() puts the 8-byte header in front of the records.
class Writer {
public:
    void begin(std::uint32_t type) {
        m_start = m_bytes.size();
        u32(0);
        u32(type);
    }
    void end() {
        // The size covers the record's own 8 bytes of size and type. For example, a circle record
        // is 8 + 24 (centre) + 8 (radius) + 24 (normal) = 64 bytes.
        auto size = static_cast<std::uint32_t>(m_bytes.size() - m_start);
        std::memcpy(m_bytes.data() + m_start, &size, 4);
        ++m_count;
    }
    void u32(std::uint32_t v) { put(&v, 4); }
    void real(double v) { put(&v, 8); }
    void point(const AcGePoint3d& p) {
        real(p.x);
        real(p.y);
        real(p.z);
    }
    void vector(const AcGeVector3d& v) {
        real(v.x);
        real(v.y);
        real(v.z);
    }
    // The total covers the header too, so one circle gives a total of 72 and a count of 1.
    std::string finish() {
        std::string out(8, '\0');
        auto total = static_cast<std::uint32_t>(m_bytes.size() + 8);
        std::memcpy(out.data(), &total, 4);
        std::memcpy(out.data() + 4, &m_count, 4);
        return out + m_bytes;
    }
    std::uint32_t count() const { return m_count; }

private:
    void put(const void* p, std::size_t n) { m_bytes.append(static_cast<const char*>(p), n); }
    std::string m_bytes;
    std::size_t m_start = 0;
    std::uint32_t m_count = 0;
};

// Reader is a bounded cursor over the bytes. A read that finds too few bytes left returns false
// and does not move the cursor.
class Reader {
public:
    Reader(const char* p, std::size_t n) : m_p(p), m_n(n) {}
    bool u32(std::uint32_t& v) { return take(&v, 4); }
    bool real(double& v) { return take(&v, 8); }
    bool point(AcGePoint3d& p) { return real(p.x) && real(p.y) && real(p.z); }
    bool vector(AcGeVector3d& v) { return real(v.x) && real(v.y) && real(v.z); }
    std::size_t left() const { return m_n - m_at; }

private:
    bool take(void* out, std::size_t n) {
        // Comparing with the room left, rather than adding n to m_at, cannot overflow, and m_at
        // never passes m_n.
        if (m_n - m_at < n) return false;
        std::memcpy(out, m_p + m_at, n);
        m_at += n;
        return true;
    }
    const char* m_p;
    std::size_t m_n;
    std::size_t m_at = 0;
};

// Codes 160 and 310 are the ones proxy_graphics_of emits. set_kept_proxy_graphics removes tags
// with any of these three codes before it adds new ones.
bool is_graphics_code(int code) { return code == 92 || code == 160 || code == 310; }

void draw_record(std::uint32_t type, Reader& r, AcGiWorldDraw* wd) {
    AcGiWorldGeometry& g = wd->geometry();
    if (type == kPolyline || type == kPolygon) {
        std::uint32_t n = 0;
        // A count of 0, a count over kMaxPoints, or a count needing more than the bytes left (24
        // per point) drops the record. This check is why the point reads below are not checked.
        if (!r.u32(n) || n == 0 || n > kMaxPoints || r.left() / 24 < n) return;
        std::vector<AcGePoint3d> points(n);
        for (auto& p : points) r.point(p);
        if (type == kPolygon) g.polygon(n, points.data());
        else g.polyline(n, points.data());
    } else if (type == kCircle) {
        AcGePoint3d c;
        double radius = 0;
        AcGeVector3d normal;
        // A circle is drawn only if all seven numbers were read. A record that is too short is
        // skipped without a sound.
        if (r.point(c) && r.real(radius) && r.vector(normal)) g.circle(c, radius, normal);
    } else if (type == kArc) {
        AcGePoint3d c;
        double radius = 0, sweep = 0;
        AcGeVector3d normal, start;
        std::uint32_t arcType = 0;
        // The arc must hold every field, up to the 4-byte arc type that proxy_graphics_of writes
        // as 0. The arc type is read, but it does not change the drawing.
        if (r.point(c) && r.real(radius) && r.vector(normal) && r.vector(start) && r.real(sweep) && r.u32(arcType))
            g.circularArc(c, radius, normal, start, sweep);
    }
}

}  // namespace

// Draws e into a Recorder and writes its polylines, polygons, circles and arcs as records. It
// returns nothing for a null entity or when no record was written. Otherwise it returns a 160 tag
// with the byte count, then 310 tags of hex.
std::vector<Tag> proxy_graphics_of(const AcDbEntity* e) {
    std::vector<Tag> tags;
    if (!e) return tags;
    vorn::gi::Recorder recorder;
    e->draw(recorder);
    Writer w;
    for (const vorn::gi::Primitive& p : recorder.primitives()) {
        switch (p.kind) {
        case vorn::gi::Primitive::kPolyline:
        case vorn::gi::Primitive::kPolygon:
            // A polyline with no points writes nothing, because the reader would reject a count of
            // 0.
            if (p.points.empty()) break;
            w.begin(p.kind == vorn::gi::Primitive::kPolygon ? kPolygon : kPolyline);
            w.u32(static_cast<std::uint32_t>(p.points.size()));
            for (const AcGePoint3d& q : p.points) w.point(q);
            w.end();
            break;
        case vorn::gi::Primitive::kCircle:
            w.begin(kCircle);
            w.point(p.center);
            w.real(p.radius);
            w.vector(p.normal);
            w.end();
            break;
        case vorn::gi::Primitive::kArc:
            w.begin(kArc);
            w.point(p.center);
            w.real(p.radius);
            w.vector(p.normal);
            w.vector(p.startVector);
            w.real(p.sweep);
            w.u32(0);
            w.end();
            break;
        default:
            // Texts, rays and lines without end are not kept: a proxy shows the outlines.
            break;
        }
    }
    // With no records no tags come back, so passing the result to set_kept_proxy_graphics just
    // removes the old graphics.
    if (w.count() == 0) return tags;
    std::string bytes = w.finish();
    Tag n;
    n.code = 160;
    n.i = static_cast<std::int64_t>(bytes.size());
    tags.push_back(n);
    static const char* hex = "0123456789ABCDEF";
    // Each byte becomes two uppercase hex digits, kChunk bytes per tag. For example, 300 bytes
    // give tags of 127, 127 and 46 bytes, that is 254, 254 and 92 characters.
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
        std::wstring s;
        for (std::size_t i = at; i < bytes.size() && i < at + kChunk; ++i) {
            auto b = static_cast<unsigned char>(bytes[i]);
            s.push_back(static_cast<wchar_t>(hex[b >> 4]));
            s.push_back(static_cast<wchar_t>(hex[b & 15]));
        }
        tags.push_back(Tag::str(310, std::move(s)));
    }
    return tags;
}

// Joins the hex of all 310 tags in order; the 160 count is not read, and the header's total is
// used instead. Any character that is not hex stops the call before anything is drawn. A final odd
// character is ignored.
void draw_proxy_graphics(const std::vector<Tag>& tags, AcGiWorldDraw* wd) {
    if (!wd) return;
    std::string bytes;
    auto nib = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9') return c - L'0';
        if (c >= L'a' && c <= L'f') return c - L'a' + 10;
        if (c >= L'A' && c <= L'F') return c - L'A' + 10;
        return -1;
    };
    for (const Tag& t : tags) {
        if (t.code != 310) continue;
        for (std::size_t i = 0; i + 1 < t.s.size(); i += 2) {
            int hi = nib(t.s[i]), lo = nib(t.s[i + 1]);
            if (hi < 0 || lo < 0) return;
            bytes.push_back(static_cast<char>((hi << 4) | lo));
        }
    }
    Reader header(bytes.data(), bytes.size());
    std::uint32_t total = 0, count = 0;
    // The header's total must fit inside the decoded bytes. Every later bound is checked against
    // total.
    if (!header.u32(total) || !header.u32(count) || total > bytes.size()) return;
    std::size_t at = 8;
    // The walk stops after count records, or when fewer than 8 bytes remain before total.
    for (std::uint32_t k = 0; k < count && at + 8 <= total; ++k) {
        std::uint32_t size = 0, type = 0;
        std::memcpy(&size, bytes.data() + at, 4);
        std::memcpy(&type, bytes.data() + at + 4, 4);
        // A size below 8, or one that runs past total, stops the walk. Records drawn before it
        // stay drawn.
        if (size < 8 || size > total - at) return;
        Reader r(bytes.data() + at + 8, size - 8);
        // Unknown types draw nothing, but at still moves past them by their size.
        draw_record(type, r, wd);
        at += size;
    }
}

// Replaces the proxy-graphics tags in the kept AcDbEntity segment, adding the new ones at its end.
// A segment is created only when there are graphics to add.
void set_kept_proxy_graphics(AcDbObject* o, std::vector<Tag> graphics) {
    auto& kept = ObjectAccess::extras(o).kept;
    KeptSegment* entity = nullptr;
    for (auto& k : kept)
        if (k.name == L"AcDbEntity") entity = &k;
    if (!entity) {
        if (graphics.empty()) return;
        kept.push_back(KeptSegment{L"AcDbEntity", {}});
        entity = &kept.back();
    }
    auto& tags = entity->tags;
    tags.erase(std::remove_if(tags.begin(), tags.end(), [](const Tag& t) { return is_graphics_code(t.code); }),
               tags.end());
    tags.insert(tags.end(), std::make_move_iterator(graphics.begin()), std::make_move_iterator(graphics.end()));
}

}  // namespace vorn::db

// Draws the graphics of every kept AcDbEntity segment and returns true whether or not anything was
// drawn.
bool AcDbProxyEntity::subWorldDraw(AcGiWorldDraw* wd) {
    if (const vorn::db::ObjectExtras* x = vorn::db::ObjectAccess::extrasIfAny(this))
        for (const auto& k : x->kept)
            if (k.name == L"AcDbEntity") vorn::db::draw_proxy_graphics(k.tags, wd);
    return true;
}
