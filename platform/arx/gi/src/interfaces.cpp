// The class members of the graphics interface and the default forms of its primitives.
#include <arx/gi/geometry.h>
#include <arx/gi/traits.h>
#include <arx/gi/world_draw.h>

#include <cmath>
#include <string>

// Defines the runtime class members of the graphics-interface classes and gives AcGiGeometry
// default forms of its derived primitives. A three-point circle or arc goes through
// circle_through, a normal becomes a plane-to-world transform, world-to-model is the inverse of
// model-to-world, and text length is estimated from its character count. The static g_register
// object runs each class's rxInit when the library loads.
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiDrawable, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiSubEntityTraits, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiDrawableTraits, AcGiSubEntityTraits)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiGeometry, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiWorldGeometry, AcGiGeometry)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiViewportGeometry, AcGiGeometry)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiCommonDraw, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiWorldDraw, AcGiCommonDraw)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiViewportDraw, AcGiCommonDraw)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiViewport, AcRxObject)

namespace {

// The circle through three points: false when they are collinear.
bool circle_through(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, AcGePoint3d& center,
                    double& radius, AcGeVector3d& normal) {
    AcGeVector3d ab = b - a, ac = c - a;
    AcGeVector3d n = ab.crossProduct(ac);
    double n2 = n.lengthSqrd();
    // A squared cross product this small means the three points are collinear or coincide, so no
    // circle passes through them.
    if (n2 < 1e-24) return false;
    // The centre's offset from a is ((n×ab)·|ac|² + (ac×n)·|ab|²) / (2|n|²); for a=(0,0,0),
    // b=(2,0,0), c=(0,2,0) this gives n=(0,0,4), offset (32,32,0)/32 = (1,1,0), radius √2.
    AcGeVector3d toCenter = (n.crossProduct(ab) * ac.lengthSqrd() + ac.crossProduct(n) * ab.lengthSqrd()) / (2.0 * n2);
    center = a + toCenter;
    radius = toCenter.length();
    normal = n.normal();
    return true;
}

}  // namespace

bool AcGiGeometry::circle(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) const {
    AcGePoint3d c;
    double r = 0;
    AcGeVector3d n;
    if (!circle_through(p1, p2, p3, c, r, n)) return false;
    return circle(c, r, n);
}

bool AcGiGeometry::circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                               AcGiArcType arcType) const {
    AcGePoint3d c;
    double r = 0;
    AcGeVector3d n;
    if (!circle_through(start, point, end, c, r, n)) {
        AcGePoint3d pts[2] = {start, end};
        // With collinear points the middle point is dropped and a straight segment joins start to
        // end.
        return polyline(2, pts);
    }
    AcGeVector3d s = (start - c).normal();
    // n comes from (point−start)×(end−start), so turning counterclockwise about n from start to
    // end passes through the middle point.
    double sweep = s.angleTo((end - c).normal(), n);
    return circularArc(c, r, n, s, sweep, arcType);
}

bool AcGiGeometry::pushModelTransform(const AcGeVector3d& normal) {
    return pushModelTransform(AcGeMatrix3d::planeToWorld(normal));
}

AcGeMatrix3d AcGiGeometry::getWorldToModelTransform() const { return getModelToWorldTransform().inverse(); }

double AcGiGeometry::textLength(const ACHAR* msg, double height, double width) const {
    std::size_t letters = msg ? std::char_traits<ACHAR>::length(msg) : 0;
    // Each character counts 0.7 of the height times the width factor, with a width ≤ 0 taken as 1:
    // "abc" at height 2 is 3·0.7·2 = 4.2. A null message measures 0.
    return static_cast<double>(letters) * 0.7 * height * (width > 0 ? width : 1.0);
}

namespace {
// The interface classes are registered when the library loads, parents first.
struct RegisterClasses {
    // Parents are registered before their children, so each child's rxInit finds its parent class
    // already there.
    RegisterClasses() {
        AcGiDrawable::rxInit();
        AcGiSubEntityTraits::rxInit();
        AcGiDrawableTraits::rxInit();
        AcGiGeometry::rxInit();
        AcGiWorldGeometry::rxInit();
        AcGiViewportGeometry::rxInit();
        AcGiCommonDraw::rxInit();
        AcGiWorldDraw::rxInit();
        AcGiViewportDraw::rxInit();
        AcGiViewport::rxInit();
    }
} g_register;
}  // namespace
