// AcDbRegion: the geometry library's planar region as an entity.
//
// In a file a region is a REGION record whose modeler text is this platform's own loop list (lines
// and arcs in the region's plane); the modeler text of a region written by another program is kept
// and written back, and such a region has no loops here.
#include "dxf_filer.h"
#include "ocs.h"

#include <arx/db/circle.h>
#include <arx/db/line.h>
#include <arx/db/region.h>
#include <arx/ge/planar_curve.h>
#include <arx/ge/region2d.h>
#include <arx/ge/tolerances.h>

#include <algorithm>
#include <cwchar>
#include <sstream>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

ACRX_DXF_DEFINE_MEMBERS(AcDbRegion, AcDbEntity, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, REGION, nullptr)
VORN_DB_DEFINE_FILING(AcDbRegion, AcDbEntity)

using vorn::db::DxfSegment;
using vorn::db::Tag;
using PC = vorn::ge::PlanarCurve;

// Holds the region's whole geometric state: the plane frame, the loops in that frame's 2D
// coordinates, and the boundary tolerance. It sits behind a unique_ptr, so dxfInOwn resets all
// three at once by making a new Data.
struct AcDbRegion::Data {
    vorn::ge::PlaneFrame frame;
    vorn::ge::Region2d region;
    // Only createFromCurves sets this, and only for sampled ellipse or spline input. setRegion
    // keeps whatever value was there. A fresh Data from dxfInOwn starts it at zero.
    double boundaryTol = 0.0;
};

namespace {
// dxfOutOwn writes this as the first line of the modeler text. dxfInOwn keeps any text whose first
// line does not crypt back to it as foreign text, verbatim.
const wchar_t* kMarker = L"vorn-region 1";

// This is the global point-equality tolerance. The builders and booleanOper widen it for large
// coordinates through tolerance::forMagnitude.
double tol() { return AcGeContext::gTol.equalPoint(); }

// The modeler text of a file is "encrypted" by mapping each printable character c to 159 - c.
std::wstring crypt(const std::wstring& s) {
    // Characters 33 to 126 map into the same range: 33 becomes 126 and 126 becomes 33. Applying
    // crypt twice therefore gives the text back, so the writer and the reader can share this one
    // function. Spaces and other characters pass unchanged.
    std::wstring r = s;
    for (auto& c : r)
        if (c > 32 && c < 127) c = static_cast<wchar_t>(159 - c);
    return r;
}
}  // namespace

// m_data is never null. Only dxfInOwn replaces it, and always with another fresh Data.
AcDbRegion::AcDbRegion() : m_data(std::make_unique<Data>()) {}
AcDbRegion::~AcDbRegion() = default;

const vorn::ge::Region2d& AcDbRegion::geRegion() const { assertReadEnabled(); return m_data->region; }
const vorn::ge::PlaneFrame& AcDbRegion::frame() const { assertReadEnabled(); return m_data->frame; }
double AcDbRegion::boundaryTolerance() const { assertReadEnabled(); return m_data->boundaryTol; }
// Clearing m_acis makes dxfOutOwn write these loops rather than foreign modeler text kept from a
// file.
void AcDbRegion::setRegion(const vorn::ge::PlaneFrame& frame, const vorn::ge::Region2d& region) {
    assertWriteEnabled();
    m_data->frame = frame;
    m_data->region = region;
    m_acis.clear();
}

// Every curve must cast to AcDbCurve, have a kept planar form, and lie in the first form's plane
// within kCoplanar. The paths are mapped into that plane and joined by Region2d::fromCurves.
// Nothing is appended unless every curve passes and the build returns kOk; the caller then owns
// the new regions held in the array.
Acad::ErrorStatus AcDbRegion::createFromCurves(const AcDbVoidPtrArray& curves, AcDbVoidPtrArray& regions) {
    if (curves.isEmpty()) return Acad::eInvalidInput;
    std::vector<vorn::ge::Path2d> paths;
    vorn::ge::PlaneFrame frame;
    double boundaryTol = 0.0;
    // The size of the curves' coordinates, which their rounding follows.
    double magnitude = 0.0;
    bool first = true;
    for (void* p : curves) {
        auto* c = AcDbCurve::cast(static_cast<AcRxObject*>(p));
        if (!c) return Acad::eInvalidInput;
        // The guard keeps the curve open for reading while its kept form is taken.
        vorn::db::ReadGuard g(c);
        // The curve's kept form: a spline's flattening made here serves its intersections too.
        const auto shared = vorn::db::shared_curve_of(c);
        if (!shared) return Acad::eInvalidInput;
        const PC& form = *shared;
        // Taking the largest magnitude over all curves means the tolerance given to fromCurves
        // follows the farthest-out input.
        magnitude = std::max(magnitude, form.coordinateMagnitude());
        if (first) {
            frame = form.frame();
            first = false;
        } else if (!frame.isCoplanarWith(form.frame(), vorn::ge::tolerance::kCoplanar)) {
            return Acad::eNonCoplanarGeometry;
        }
        // Each curve's path goes into the first curve's plane.
        double chord = form.flatteningTolerance();
        vorn::ge::Path2d local = form.toPath(chord);
        // The chords of a sampled curve stray from it by up to the chord tolerance (twice it, for
        // the rounding of the sampling).
        if (form.kind() == PC::Kind::kEllipse || form.kind() == PC::Kind::kSpline)
            boundaryTol = std::max(boundaryTol, 2.0 * chord);
        const auto& fr = form.frame();
        vorn::ge::Path2d moved;
        moved.closed = local.closed;
        // When origin, x-axis and normal all match within the default tolerance, the path is
        // copied as is. Otherwise each element goes through world coordinates into the first
        // frame.
        bool same = fr.origin.isEqualTo(frame.origin) && fr.xAxis.isEqualTo(frame.xAxis) && fr.normal.isEqualTo(frame.normal);
        if (same) {
            moved = local;
        } else {
            for (const auto& e : local.elements) {
                // Both ends of every element use the same mapping, so an element's end and the
                // next element's start stay identical after the move.
                AcGePoint2d a = frame.toPlane(fr.toWorld(e.start)), b = frame.toPlane(fr.toWorld(e.end));
                if (!e.isArc()) {
                    moved.elements.push_back(vorn::ge::Element2d::makeLine(a, b));
                } else {
                    // Keep the turning sense as seen from the first plane's normal.
                    double sweep = fr.normal.dotProduct(frame.normal) < 0 ? -e.sweep : e.sweep;
                    AcGePoint2d c2 = frame.toPlane(fr.toWorld(e.center));
                    // The old start angle was measured from the other frame's x-axis. It is taken
                    // again here from the mapped start point about the mapped centre.
                    double a0 = std::atan2(a.y - c2.y, a.x - c2.x);
                    auto arc = vorn::ge::Element2d::makeArc(c2, e.radius, a0, sweep);
                    // The mapped end points replace the ones makeArc derives from the angles, so
                    // the arc's ends equal those of its neighbours exactly.
                    arc.start = a;
                    arc.end = b;
                    moved.elements.push_back(arc);
                }
            }
        }
        paths.push_back(std::move(moved));
    }
    std::vector<vorn::ge::Region2d> made;
    // One set of paths may yield several regions. Any status other than kOk fails the whole call.
    auto status = vorn::ge::Region2d::fromCurves(paths, vorn::ge::tolerance::forMagnitude(tol(), magnitude), made);
    if (status != vorn::ge::Region2d::BuildStatus::kOk) return Acad::eInvalidInput;
    for (auto& r : made) {
        auto* region = new AcDbRegion;
        // Fields are set directly on the new objects, so their m_acis stays empty and they file as
        // this platform's loop list.
        region->m_data->frame = frame;
        region->m_data->region = std::move(r);
        region->m_data->boundaryTol = boundaryTol;
        regions.append(region);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::getArea(double& a) const { assertReadEnabled(); a = m_data->region.area(); return Acad::eOk; }
Acad::ErrorStatus AcDbRegion::getPerimeter(double& p) const { assertReadEnabled(); p = m_data->region.perimeter(); return Acad::eOk; }
// This is true when there are no loops: for example, after booleanOper emptied the region as the
// other operand, or after reading foreign modeler text.
bool AcDbRegion::isNull() const { assertReadEnabled(); return m_data->region.isEmpty(); }
Acad::ErrorStatus AcDbRegion::getNormal(AcGeVector3d& n) const { assertReadEnabled(); n = m_data->frame.normal; return Acad::eOk; }
int AcDbRegion::numLoops() const { assertReadEnabled(); return static_cast<int>(m_data->region.loops().size()); }

// On success, other is combined into this region and then emptied. A null pointer, a different
// plane, or a failed operation returns early, and other is left unchanged in each of those cases.
Acad::ErrorStatus AcDbRegion::booleanOper(BoolOperType op, AcDbRegion* other) {
    if (!other) return Acad::eNullEntityPointer;
    assertWriteEnabled();
    if (!m_data->frame.isCoplanarWith(other->m_data->frame, vorn::ge::tolerance::kCoplanar))
        return Acad::eNonCoplanarGeometry;
    vorn::ge::Region2d theirs;
    {
        vorn::db::ReadGuard g(other);
        // The other region in this region's plane coordinates; seen from the other side its loops
        // turn the other way, and are turned round so that outer loops stay counter-clockwise.
        theirs = vorn::ge::mapRegion(other->m_data->region, other->m_data->frame, m_data->frame);
    }
    using Op = vorn::ge::Region2d::BoolOp;
    // Any operation other than unite or intersect is taken as subtraction: this region minus the
    // other.
    Op o = op == kBoolUnite ? Op::kUnion : (op == kBoolIntersect ? Op::kIntersection : Op::kSubtraction);
    // Both regions' coordinates carry the rounding of their size (the frame's origin and the loops').
    namespace tolerance = vorn::ge::tolerance;
    vorn::ge::Box2d both = m_data->region.extents();
    both.add(theirs.extents());
    // The magnitude is the frame origin's magnitude plus that of the farther corner of both
    // operands' extents. An empty combined box adds nothing.
    const double magnitude = tolerance::magnitudeOf(m_data->frame.origin) +
                             (both.isEmpty() ? 0.0 : std::max(tolerance::magnitudeOf(both.lo), tolerance::magnitudeOf(both.hi)));
    if (!m_data->region.booleanOper(o, theirs, tolerance::forMagnitude(tol(), magnitude)))
        return Acad::eGeneralModelingFailure;
    {
        // The other region is opened for write before its loops are cleared; its frame is kept.
        vorn::db::WriteGuard w(other);
        other->assertWriteEnabled();
        other->m_data->region = vorn::ge::Region2d();
    }
    return Acad::eOk;
}

bool AcDbRegion::subWorldDraw(AcGiWorldDraw* wd) {
    const auto& fr = m_data->frame;
    // Lines are drawn as two-point polylines. Arcs are drawn by world centre, radius, a normal,
    // the world direction of the start angle, and the sweep's absolute value. Returning true
    // leaves nothing for per-viewport drawing.
    for (const auto& e : m_data->region.explode()) {
        if (!e.isArc()) {
            AcGePoint3d pts[2] = {fr.toWorld(e.start), fr.toWorld(e.end)};
            wd->geometry().polyline(2, pts);
        } else {
            // A negative sweep turns clockwise, so the normal is flipped to let the positive angle
            // run the same way.
            AcGeVector3d n = e.sweep < 0 ? -fr.normal : fr.normal;
            AcGeVector3d s = fr.toWorld(AcGeVector2d(std::cos(e.startAngle), std::sin(e.startAngle)));
            wd->geometry().circularArc(fr.toWorld(e.center), e.radius, n, s, std::fabs(e.sweep));
        }
    }
    return true;
}

Acad::ErrorStatus AcDbRegion::subTransformBy(const AcGeMatrix3d& m) {
    // Anything other than a uniform scale with orthogonal axes returns eNotApplicable with nothing
    // changed.
    if (!m.isUniScaledOrtho()) return Acad::eNotApplicable;
    assertWriteEnabled();
    // The frame moves with the matrix; the loops stay in plane coordinates, scaled and turned as needed.
    auto& fr = m_data->frame;
    AcGePoint3d o = m * fr.origin;
    AcGeVector3d x = m * fr.xAxis, y = m * fr.yAxis;
    // For example, a matrix that scales by 2 gives s = 2. The loops' plane coordinates double
    // while the frame's axes are renormalised to unit length.
    double s = x.length();
    AcGeVector3d nx = x.normal(), ny = y.normal();
    // Under a mirroring matrix this cross product points opposite to the transformed normal, which
    // the check below detects.
    AcGeVector3d n = nx.crossProduct(ny);
    vorn::ge::PlaneFrame nf = fr;
    nf.origin = o;
    nf.xAxis = nx;
    nf.yAxis = ny;
    nf.normal = n;
    AcGeMatrix2d scale = AcGeMatrix2d::scaling(s);
    m_data->region.transformBy(scale);
    // A frame with a left-handed turn is flipped to keep its normal, mirroring the loops.
    if (n.dotProduct(m * fr.normal) < 0) {
        nf.yAxis = -ny;
        nf.normal = -n;
        // Mirroring the loops about the x-axis sends y to −y. That matches the flipped y-axis, so
        // every loop point lands where the matrix sends it.
        m_data->region.transformBy(AcGeMatrix2d::mirroring(AcGePoint2d::kOrigin, AcGeVector2d::kXAxis));
    }
    fr = nf;
    return Acad::eOk;
}

// Every piece is new, owned by the caller, and takes this entity's properties. Full circles become
// AcDbCircle, other arcs become AcDbArc, and the rest become AcDbLine.
Acad::ErrorStatus AcDbRegion::subExplode(AcDbVoidPtrArray& out) const {
    const auto& fr = m_data->frame;
    for (const auto& e : m_data->region.explode()) {
        AcDbEntity* piece = nullptr;
        if (!e.isArc()) {
            piece = new AcDbLine(fr.toWorld(e.start), fr.toWorld(e.end));
        } else {
            // Arc angles count counter-clockwise about n, so a clockwise sweep flips n to keep
            // start-to-end counter-clockwise.
            AcGeVector3d n = e.sweep < 0 ? -fr.normal : fr.normal;
            AcGePoint3d c = fr.toWorld(e.center);
            if (e.isFullCircle()) {
                piece = new AcDbCircle(c, n, e.radius);
            } else {
                // Both angles are measured in the arc's own coordinate system about n, from the
                // world vectors of the start and end points.
                double a = vorn::db::ocs_angle(n, fr.toWorld(e.start) - c), b = vorn::db::ocs_angle(n, fr.toWorld(e.end) - c);
                piece = new AcDbArc(c, n, e.radius, a, b);
            }
        }
        piece->setPropertiesFrom(this, false);
        out.append(piece);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::subIntersectWith(const AcDbEntity* other, AcDb::Intersect type, AcGePoint3dArray& points,
                                               Adesk::GsMarker, Adesk::GsMarker) const {
    AcDbVoidPtrArray parts;
    // The boundary is exploded into temporary entities. Each is intersected with other and then
    // deleted. A point is added only if it is not already in points; the gs markers are not used.
    subExplode(parts);
    for (void* p : parts) {
        auto* e = static_cast<AcDbEntity*>(p);
        AcGePoint3dArray found;
        // The region's boundary is never extended; the other operand may be.
        AcDb::Intersect t = (type == AcDb::kExtendArg || type == AcDb::kExtendBoth) ? AcDb::kExtendArg : AcDb::kOnBothOperands;
        if (e->intersectWith(other, t, found) == Acad::eOk)
            for (const AcGePoint3d& q : found)
                if (!points.contains(q)) points.append(q);
        delete e;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::subGetGeomExtents(AcDbExtents& ext) const {
    // An empty region has no extents to report; otherwise the base class computes them.
    if (m_data->region.isEmpty()) return Acad::eInvalidExtents;
    return AcDbEntity::subGetGeomExtents(ext);
}

Acad::ErrorStatus AcDbRegion::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbModelerGeometry");
    // Group 70 is written as 1 each time, and dxfInOwn drops it on reading.
    f->writeInt16(70, 1);
    // Foreign text kept from a file is written back line by line, as it was read.
    if (!m_acis.empty()) {
        for (const auto& line : m_acis) f->writeString(1, line.c_str());
        return f->filerStatus();
    }
    const auto& fr = m_data->frame;
    std::wostringstream os;
    // Seventeen significant digits let each double read back to the same value in dxfInOwn.
    os.precision(17);
    f->writeString(1, crypt(kMarker).c_str());
    auto line = [&](std::wostringstream& s) {
        f->writeString(1, crypt(s.str()).c_str());
        // Emptying the stream after each line lets one stream build every line.
        s.str(L"");
    };
    os << L"frame " << fr.origin.x << L' ' << fr.origin.y << L' ' << fr.origin.z << L' ' << fr.xAxis.x << L' '
       << fr.xAxis.y << L' ' << fr.xAxis.z << L' ' << fr.normal.x << L' ' << fr.normal.y << L' ' << fr.normal.z;
    line(os);
    for (const auto& loop : m_data->region.loops()) {
        // Each loop line gives the number of element lines that follow it.
        os << L"loop " << loop.elements.size();
        line(os);
        for (const auto& e : loop.elements) {
            os << (e.isArc() ? L"a " : L"l ") << e.start.x << L' ' << e.start.y << L' ' << e.end.x << L' ' << e.end.y;
            // An arc line holds its two end points, then the centre, radius, start angle and
            // sweep, in the order dxfInOwn reads them.
            if (e.isArc()) os << L' ' << e.center.x << L' ' << e.center.y << L' ' << e.radius << L' ' << e.startAngle << L' ' << e.sweep;
            line(os);
        }
    }
    return f->filerStatus();
}

Acad::ErrorStatus AcDbRegion::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbModelerGeometry"sv);
    std::vector<std::wstring> text;
    for (const Tag& t : seg) {
        // Groups 1 and 3 gather the text lines in order. Group 70 is dropped, and the segment
        // keeps all other groups.
        if (t.code == 1 || t.code == 3) text.push_back(t.s);
        else if (t.code != 70) seg.keep(t);
    }
    seg.finish(this);
    m_acis.clear();
    // All earlier state goes before the text is judged, so an error return below leaves an empty
    // region.
    m_data = std::make_unique<Data>();
    // Empty text, or a first line other than the marker, is kept as foreign text, and the region
    // has no loops.
    if (text.empty() || crypt(text[0]) != kMarker) {
        m_acis = std::move(text);
        return f->filerStatus();
    }
    std::vector<vorn::ge::Path2d> loops;
    std::size_t expected = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        std::wistringstream is(crypt(text[i]));
        std::wstring kind;
        is >> kind;
        if (kind == L"frame") {
            AcGePoint3d o;
            AcGeVector3d x, n;
            is >> o.x >> o.y >> o.z >> x.x >> x.y >> x.z >> n.x >> n.y >> n.z;
            // Zero-length axes are rejected because they could not be normalised.
            if (!is || x.isZeroLength() || n.isZeroLength()) return Acad::eBadDxfSequence;
            m_data->frame.origin = o;
            m_data->frame.xAxis = x.normal();
            m_data->frame.normal = n.normal();
            m_data->frame.yAxis = m_data->frame.normal.crossProduct(m_data->frame.xAxis).normal();
        } else if (kind == L"loop") {
            is >> expected;
            // An element line before any loop line, or a line of an unknown kind, falls to the
            // final else and returns eBadDxfSequence.
            if (!is || expected > 10000000) return Acad::eBadDxfSequence;
            loops.emplace_back();
            loops.back().closed = true;
        } else if ((kind == L"l" || kind == L"a") && !loops.empty()) {
            AcGePoint2d a, b;
            is >> a.x >> a.y >> b.x >> b.y;
            vorn::ge::Element2d e = vorn::ge::Element2d::makeLine(a, b);
            if (kind == L"a") {
                AcGePoint2d c;
                double r = 0, a0 = 0, sw = 0;
                is >> c.x >> c.y >> r >> a0 >> sw;
                // Writing !(r > 0) also rejects a NaN radius. A zero sweep is rejected as well.
                if (!(r > 0) || sw == 0) return Acad::eBadDxfSequence;
                e = vorn::ge::Element2d::makeArc(c, r, a0, sw);
                e.start = a;
                e.end = b;
            }
            // This check also covers the arc fields, so a short line of either kind fails.
            if (!is) return Acad::eBadDxfSequence;
            loops.back().elements.push_back(e);
        } else {
            return Acad::eBadDxfSequence;
        }
    }
    m_data->region = vorn::ge::Region2d::fromOrientedLoops(std::move(loops));
    return f->filerStatus();
}
