// AcDbPolyline: the lightweight polyline.
#include "dxf_filer.h"
#include "kept_polyline_form.h"
#include "ocs.h"
#include "reference_extents.h"

#include <arx/db/circle.h>
#include <arx/db/line.h>
#include <arx/db/polyline.h>
#include <arx/ge/planar_curve.h>

#include <iterator>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

ACRX_DXF_DEFINE_MEMBERS(AcDbPolyline, AcDbCurve, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, LWPOLYLINE, nullptr)
VORN_DB_DEFINE_FILING(AcDbPolyline, AcDbCurve)

using vorn::db::DxfSegment;
using vorn::db::Tag;
using PC = vorn::ge::PlanarCurve;

AcDbPolyline::AcDbPolyline() = default;
AcDbPolyline::AcDbPolyline(unsigned int n) { m_verts.reserve(n); }
AcDbPolyline::~AcDbPolyline() = default;

unsigned int AcDbPolyline::numVerts() const { assertReadEnabled(); return static_cast<unsigned int>(m_verts.size()); }

Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& pt, double bulge, double sw, double ew) {
    assertWriteEnabled();
    if (index > m_verts.size()) index = static_cast<unsigned int>(m_verts.size());
    m_verts.insert(m_verts.begin() + index, Vertex{pt, bulge, sw, ew});
    m_formCache.reset();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index) {
    if (index >= m_verts.size()) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_verts.erase(m_verts.begin() + index);
    m_formCache.reset();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int i, AcGePoint3d& pt) const {
    assertReadEnabled();
    if (i >= m_verts.size()) return Acad::eInvalidIndex;
    pt = vorn::db::from_ocs(m_normal, AcGePoint3d(m_verts[i].pt.x, m_verts[i].pt.y, m_elevation));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int i, AcGePoint2d& pt) const {
    assertReadEnabled();
    if (i >= m_verts.size()) return Acad::eInvalidIndex;
    pt = m_verts[i].pt;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int i, const AcGePoint2d& pt) {
    if (i >= m_verts.size()) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_verts[i].pt = pt;
    m_formCache.reset();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int i, double& b) const {
    assertReadEnabled();
    if (i >= m_verts.size()) return Acad::eInvalidIndex;
    b = m_verts[i].bulge;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getArcSegAt(unsigned int i, AcGeCircArc2d& arc) const {
    assertReadEnabled();
    std::size_t segments = m_closed ? m_verts.size() : (m_verts.empty() ? 0 : m_verts.size() - 1);
    if (i >= segments) return Acad::eInvalidIndex;
    const Vertex& a = m_verts[i];
    const Vertex& b = m_verts[(i + 1) % m_verts.size()];
    vorn::ge::Element2d e = vorn::ge::Element2d::makeBulge(a.pt, b.pt, a.bulge);
    if (!e.isArc()) return Acad::eNotApplicable;
    arc = AcGeCircArc2d::fromElement(e);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int i, double b) {
    if (i >= m_verts.size()) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_verts[i].bulge = b;
    m_formCache.reset();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int i, double& s, double& e) const {
    assertReadEnabled();
    if (i >= m_verts.size()) return Acad::eInvalidIndex;
    s = m_verts[i].startWidth < 0 ? m_constantWidth : m_verts[i].startWidth;
    e = m_verts[i].endWidth < 0 ? m_constantWidth : m_verts[i].endWidth;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int i, double s, double e) {
    if (i >= m_verts.size()) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_verts[i].startWidth = s;
    m_verts[i].endWidth = e;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getConstantWidth(double& w) const { assertReadEnabled(); w = m_constantWidth; return Acad::eOk; }
Acad::ErrorStatus AcDbPolyline::setConstantWidth(double w) {
    if (w < 0) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_constantWidth = w;
    for (auto& v : m_verts) v.startWidth = v.endWidth = -1.0;
    return Acad::eOk;
}

bool AcDbPolyline::isOnlyLines() const {
    assertReadEnabled();
    for (const auto& v : m_verts)
        if (v.bulge != 0) return false;
    return true;
}

void AcDbPolyline::setClosed(bool c) {
    assertWriteEnabled();
    m_closed = c;
    m_formCache.reset();
}
bool AcDbPolyline::isClosed() const { assertReadEnabled(); return m_closed; }
double AcDbPolyline::elevation() const { assertReadEnabled(); return m_elevation; }
void AcDbPolyline::setElevation(double e) {
    assertWriteEnabled();
    m_elevation = e;
    m_formCache.reset();
}
AcGeVector3d AcDbPolyline::normal() const { assertReadEnabled(); return m_normal; }
void AcDbPolyline::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength()) return;
    assertWriteEnabled();
    m_normal = vorn::db::safe_normal(n);
    m_formCache.reset();
}
double AcDbPolyline::thickness() const { assertReadEnabled(); return m_thickness; }
Acad::ErrorStatus AcDbPolyline::setThickness(double t) { assertWriteEnabled(); m_thickness = t; return Acad::eOk; }

void AcDbPolyline::reset(bool reuse, unsigned int n) {
    assertWriteEnabled();
    if (!reuse) m_verts.clear();
    else if (n < m_verts.size()) m_verts.resize(n);
    m_formCache.reset();
}

void AcDbPolyline::getEcs(AcGeMatrix3d& m) const { m = AcGeMatrix3d::planeToWorld(m_normal); }

bool AcDbPolyline::curveForm(PC& out) const {
    if (m_verts.empty()) return false;
    std::vector<vorn::ge::BulgeVertex> v;
    v.reserve(m_verts.size());
    for (const auto& x : m_verts) v.push_back({x.pt, x.bulge});
    out = PC::polyline(v, m_closed, m_normal, m_elevation);
    return true;
}

// The kept form of a long polyline. Every change of its vertices, closing, normal or elevation (its
// setters, grips, a transform, a filer, an undo: all are here) drops it, so asking for it costs
// nothing more than the question, however long the polyline.
struct AcDbPolyline::FormCache {
    std::shared_ptr<const PC> form;
};

std::shared_ptr<const PC> AcDbPolyline::sharedCurveForm() const {
    if (m_verts.size() < vorn::db::kKeptFormVertices) return AcDbCurve::sharedCurveForm();
    if (const FormCache* c = m_formCache.get()) return c->form;
    auto cache = std::make_shared<FormCache>();
    PC form;
    if (!curveForm(form)) return nullptr;
    cache->form = std::make_shared<const PC>(std::move(form));
    m_formCache = cache;
    return cache->form;
}

bool AcDbPolyline::setCurveForm(const PC& c) {
    if (c.kind() != PC::Kind::kPolyline) return false;
    assertWriteEnabled();
    const auto& path = c.path();
    const auto& fr = c.frame();
    m_normal = fr.normal;
    // The path lies in the frame; its points go into this polyline's own system of the normal.
    AcGeMatrix3d toOcs = AcGeMatrix3d::worldToPlane(m_normal);
    auto ocs = [&](const AcGePoint2d& p) { return toOcs * fr.toWorld(p); };
    m_verts.clear();
    m_formCache.reset();
    if (path.elements.empty()) return false;
    m_elevation = ocs(path.elements.front().start).z;
    for (const auto& e : path.elements) {
        AcGePoint3d p = ocs(e.start);
        m_verts.push_back(Vertex{AcGePoint2d(p.x, p.y), e.bulge(), -1, -1});
    }
    m_closed = path.closed;
    if (!m_closed) {
        AcGePoint3d p = ocs(path.elements.back().end);
        m_verts.push_back(Vertex{AcGePoint2d(p.x, p.y), 0.0, -1, -1});
    }
    return true;
}

namespace {

// A wide segment as a CAD host shows it: the band its widths sweep along it, filled. Points of
// the polyline's own plane (x, y at its elevation).
std::vector<AcGePoint2d> segment_points(const AcGePoint2d& a, const AcGePoint2d& b, double bulge) {
    if (bulge == 0.0 || a == b) return {a, b};
    double chord = a.distanceTo(b), sagitta = bulge * chord / 2;
    double r = ((chord / 2) * (chord / 2) + sagitta * sagitta) / (2 * sagitta);
    AcGeVector2d along = (b - a) / chord, left(-along.y, along.x);
    AcGePoint2d centre = a + (b - a) / 2 + left * (r - sagitta);
    double a0 = std::atan2(a.y - centre.y, a.x - centre.x), sweep = 4 * std::atan(bulge);
    int n = std::max(4, static_cast<int>(std::fabs(sweep) / (M_PI / 36)));
    std::vector<AcGePoint2d> pts;
    for (int k = 0; k <= n; ++k) {
        double t = a0 + sweep * k / n;
        pts.emplace_back(centre.x + std::fabs(r) * std::cos(t), centre.y + std::fabs(r) * std::sin(t));
    }
    return pts;
}

std::vector<AcGePoint2d> band(const std::vector<AcGePoint2d>& pts, double w0, double w1) {
    std::vector<AcGePoint2d> left, right;
    for (std::size_t k = 0; k < pts.size(); ++k) {
        AcGeVector2d t = pts[std::min(k + 1, pts.size() - 1)] - pts[k == 0 ? 0 : k - 1];
        if (t.length() == 0) continue;
        t.normalize();
        double w = (w0 + (w1 - w0) * static_cast<double>(k) / static_cast<double>(pts.size() - 1)) / 2;
        AcGeVector2d side(-t.y * w, t.x * w);
        left.push_back(pts[k] + side);
        right.push_back(pts[k] - side);
    }
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
}

}  // namespace

bool AcDbPolyline::subWorldDraw(AcGiWorldDraw* wd) {
    bool wide = m_constantWidth > 0;
    for (const auto& v : m_verts) wide = wide || v.startWidth > 0 || v.endWidth > 0;
    std::size_t segments = m_closed ? m_verts.size() : (m_verts.empty() ? 0 : m_verts.size() - 1);
    if (wide && segments > 0) {
        int fill = wd->subEntityTraits().fillType();
        for (std::size_t i = 0; i < segments; ++i) {
            const Vertex& v = m_verts[i];
            const Vertex& next = m_verts[(i + 1) % m_verts.size()];
            double w0 = v.startWidth < 0 ? m_constantWidth : v.startWidth, w1 = v.endWidth < 0 ? m_constantWidth : v.endWidth;
            auto world = [&](const std::vector<AcGePoint2d>& in) {
                std::vector<AcGePoint3d> out;
                for (const auto& p : in) out.push_back(vorn::db::from_ocs(m_normal, AcGePoint3d(p.x, p.y, m_elevation)));
                return out;
            };
            auto centre = world(segment_points(v.pt, next.pt, v.bulge));
            if (w0 > 0 || w1 > 0) {
                auto outline = world(band(segment_points(v.pt, next.pt, v.bulge), w0, w1));
                wd->subEntityTraits().setFillType(kAcGiFillAlways);
                if (outline.size() >= 3) wd->geometry().polygon(static_cast<Adesk::UInt32>(outline.size()), outline.data());
                wd->subEntityTraits().setFillType(fill);
            }
            // The centre line too: it ends each band's fill (bands overlapping at a joint must not
            // make a hole there) and shows a band thinner than the plot's pixels.
            wd->geometry().polyline(static_cast<Adesk::UInt32>(centre.size()), centre.data());
        }
        wd->subEntityTraits().setFillType(fill);
        return true;
    }
    PC c;
    if (!curveForm(c)) return true;
    // Lines as one polyline run, arcs as arcs.
    std::vector<AcGePoint3d> run;
    auto flush = [&] {
        if (run.size() >= 2) wd->geometry().polyline(static_cast<Adesk::UInt32>(run.size()), run.data());
        run.clear();
    };
    const auto& fr = c.frame();
    for (const auto& e : c.path().elements) {
        if (!e.isArc()) {
            if (run.empty()) run.push_back(fr.toWorld(e.start));
            run.push_back(fr.toWorld(e.end));
            continue;
        }
        flush();
        AcGeVector3d start = fr.toWorld(AcGeVector2d(std::cos(e.startAngle), std::sin(e.startAngle)));
        AcGeVector3d n = e.sweep < 0 ? -fr.normal : fr.normal;
        AcGeVector3d s = e.sweep < 0 ? start : start;
        wd->geometry().circularArc(fr.toWorld(e.center), e.radius, n, s, std::fabs(e.sweep));
    }
    flush();
    return true;
}

bool vorn::db::append_drawn_points(const AcDbPolyline* pl, std::vector<AcGePoint3d>& points) {
    // As subWorldDraw draws a polyline of straight segments without width: one run through the
    // vertices in their plane's frame (closed: back to the first, a point already counted), each moved
    // by the recorder through its transform. Anything else draws bands or arcs.
    pl->assertReadEnabled();
    const auto& verts = pl->m_verts;
    if (pl->m_constantWidth > 0) return false;
    const std::size_t segments = pl->m_closed ? verts.size() : (verts.empty() ? 0 : verts.size() - 1);
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const AcDbPolyline::Vertex& v = verts[i];
        if (v.startWidth > 0 || v.endWidth > 0 || (i < segments && v.bulge != 0.0)) return false;
    }
    if (verts.size() < 2) return true;
    const vorn::ge::PlaneFrame frame = vorn::ge::PlaneFrame::fromNormal(pl->m_normal, pl->m_elevation);
    // Room made as the vector grows, not for this polyline alone: points of many are appended. The
    // points are made in it at once, not pushed one by one (each push asks for room again).
    if (points.capacity() < points.size() + verts.size())
        points.reserve(std::max(points.size() + verts.size(), 2 * points.capacity()));
    // Each vertex moved into the plane's frame as it is read.
    struct Moved {
        using iterator_category = std::forward_iterator_tag;
        using value_type = AcGePoint3d;
        using difference_type = std::ptrdiff_t;
        using pointer = const AcGePoint3d*;
        using reference = AcGePoint3d;
        const vorn::ge::PlaneFrame* frame;
        const AcDbPolyline::Vertex* v;
        AcGePoint3d operator*() const { return frame->toWorld(v->pt); }
        Moved& operator++() {
            ++v;
            return *this;
        }
        Moved operator++(int) {
            Moved was = *this;
            ++v;
            return was;
        }
        bool operator==(const Moved& o) const { return v == o.v; }
        bool operator!=(const Moved& o) const { return v != o.v; }
    };
    points.insert(points.end(), Moved{&frame, verts.data()}, Moved{&frame, verts.data() + verts.size()});
    return true;
}

Acad::ErrorStatus AcDbPolyline::subTransformBy(const AcGeMatrix3d& m) {
    if (!m.isUniScaledOrtho()) return Acad::eNotApplicable;
    assertWriteEnabled();
    AcGeVector3d n = vorn::db::safe_normal(m * m_normal);
    AcGeMatrix3d toOcs = AcGeMatrix3d::worldToPlane(n);
    bool mirror = m.det() < 0;
    double scale = m.scale();
    // Every vertex is taken from the old plane: the new elevation is set only once all are moved.
    const double elevation = m_elevation;
    double moved = (toOcs * (m * vorn::db::from_ocs(m_normal, AcGePoint3d(0, 0, elevation)))).z;
    for (auto& v : m_verts) {
        AcGePoint3d w = vorn::db::from_ocs(m_normal, AcGePoint3d(v.pt.x, v.pt.y, elevation));
        AcGePoint3d p = toOcs * (m * w);
        v.pt.set(p.x, p.y);
        moved = p.z;
        if (mirror) v.bulge = -v.bulge;
        if (v.startWidth > 0) v.startWidth *= scale;
        if (v.endWidth > 0) v.endWidth *= scale;
    }
    m_constantWidth *= scale;
    m_normal = n;
    m_elevation = moved;
    m_formCache.reset();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subExplode(AcDbVoidPtrArray& out) const {
    PC c;
    if (!curveForm(c)) return Acad::eInvalidInput;
    const auto& fr = c.frame();
    for (const auto& e : c.path().elements) {
        AcDbCurve* piece = nullptr;
        if (!e.isArc()) {
            piece = new AcDbLine(fr.toWorld(e.start), fr.toWorld(e.end));
        } else {
            // An arc runs counter-clockwise about its normal: a clockwise one turns its normal over.
            AcGeVector3d n = e.sweep < 0 ? -fr.normal : fr.normal;
            AcGePoint3d center = fr.toWorld(e.center);
            AcGeVector3d ds = fr.toWorld(e.start) - center, de = fr.toWorld(e.end) - center;
            double a = vorn::db::ocs_angle(n, ds), b = vorn::db::ocs_angle(n, de);
            if (e.isFullCircle()) piece = new AcDbCircle(center, n, e.radius);
            else piece = new AcDbArc(center, n, e.radius, a, b);
        }
        piece->setPropertiesFrom(this, false);
        out.append(piece);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    for (unsigned i = 0; i < m_verts.size(); ++i) {
        AcGePoint3d p;
        getPointAt(i, p);
        pts.append(p);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& v) {
    assertWriteEnabled();
    AcGeMatrix3d toOcs = AcGeMatrix3d::worldToPlane(m_normal);
    AcGeVector3d local = toOcs * v;
    for (int i : indices)
        if (i >= 0 && i < static_cast<int>(m_verts.size())) m_verts[static_cast<std::size_t>(i)].pt += AcGeVector2d(local.x, local.y);
    m_formCache.reset();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d& pick,
                                                  const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& pts,
                                                  AcDbIntArray&) const {
    assertReadEnabled();
    PC c;
    if (!curveForm(c)) return Acad::eOk;
    const auto& fr = c.frame();
    for (const auto& e : c.path().elements) {
        if (mode == AcDb::kOsModeEnd) {
            pts.append(fr.toWorld(e.start));
            pts.append(fr.toWorld(e.end));
        } else if (mode == AcDb::kOsModeMid) {
            pts.append(fr.toWorld(e.pointAt(0.5)));
        } else if (mode == AcDb::kOsModeCen && e.isArc()) {
            pts.append(fr.toWorld(e.center));
        }
    }
    if (mode == AcDb::kOsModeNear) pts.append(c.closestPoint(pick));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbPolyline");
    f->writeInt32(90, static_cast<Adesk::Int32>(m_verts.size()));
    f->writeInt16(70, static_cast<Adesk::Int16>(m_closed ? 1 : 0));
    f->writeDouble(43, m_constantWidth);
    if (m_elevation != 0) f->writeDouble(38, m_elevation);
    if (m_thickness != 0) f->writeDouble(39, m_thickness);
    for (const auto& v : m_verts) {
        f->writePoint2d(10, v.pt);
        if (v.startWidth >= 0 || v.endWidth >= 0) {
            f->writeDouble(40, v.startWidth < 0 ? m_constantWidth : v.startWidth);
            f->writeDouble(41, v.endWidth < 0 ? m_constantWidth : v.endWidth);
        }
        if (v.bulge != 0) f->writeDouble(42, v.bulge);
    }
    if (!vorn::db::is_world_z(m_normal)) f->writeVector3d(210, m_normal);
    vorn::db::write_kept(f, this, L"AcDbPolyline");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbPolyline::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbPolyline"sv);
    m_verts.clear();
    m_formCache.reset();
    std::int64_t count = -1;
    for (const Tag& t : seg) {
        switch (t.code) {
        case 90:
            count = t.i;
            // Room for the vertices stated, as far as the segment can hold them (a damaged count
            // reserves no more than the groups that follow).
            if (count > 0 && static_cast<std::uint64_t>(count) <= static_cast<std::uint64_t>(seg.end() - &t))
                m_verts.reserve(static_cast<std::size_t>(count));
            break;
        case 70: m_closed = (t.i & 1) != 0; break;
        case 43: m_constantWidth = t.x() >= 0 ? t.x() : 0.0; break;
        case 38: m_elevation = t.x(); break;
        case 39: m_thickness = t.x(); break;
        case 10: m_verts.push_back(Vertex{AcGePoint2d(t.d[0], t.d[1]), 0.0, -1.0, -1.0}); break;
        case 40: if (!m_verts.empty()) m_verts.back().startWidth = t.x(); break;
        case 41: if (!m_verts.empty()) m_verts.back().endWidth = t.x(); break;
        case 42: if (!m_verts.empty()) m_verts.back().bulge = t.x(); break;
        case 91: break;
        case 210: m_normal = vorn::db::safe_normal(t.vector()); break;
        default: seg.keep(t);
        }
    }
    seg.finish(this);
    // The stated vertex count must match the vertices that follow.
    if (count >= 0 && count != static_cast<std::int64_t>(m_verts.size())) return Acad::eBadDxfSequence;
    return f->filerStatus();
}
