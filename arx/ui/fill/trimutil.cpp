// Regions from closed curves, sample points of entities and the region tests.
#include "trimutil.h"

#include "fillassert.h"

#include <arx/br/face_traverser.h>
#include <arx/db/block_reference.h>
#include <arx/db/circle.h>
#include <arx/db/curve.h>
#include <arx/db/extents.h>
#include <arx/db/line.h>
#include <arx/db/point.h>
#include <arx/db/polyline.h>
#include <arx/db/polyline2d.h>
#include <arx/db/region.h>
#include <arx/db/spline.h>
#include <arx/ge/tolerances.h>
#include <win/format.h>

#include <cmath>

namespace {

// Module name passed with each FILL_ASSERT_RETURN of this file.
const wchar_t* const kModule = L"fill\\trimutil";

// Formats a brep status the same way note_status formats a host status; the text is built and then
// dropped.
void note_br_status(AcBr::ErrorStatus es) { (void)vorn::win::format(L"AcBr::ErrorStatus = %d", static_cast<int>(es)); }

// The points the two region tests judge an entity by.
void region_test_points(const AcDbEntity* pEnt, bool withPoints, AcGePoint3dArray& points) {
    // Circles are sampled by parameter in four steps, which gives up to five points, the last one
    // back at the start angle.
    if (const AcDbCircle* circle = AcDbCircle::cast(pEnt)) {
        GetCircleSamplePoints(circle, 4, points);
    } else if (AcDbArc::cast(pEnt) || AcDbBlockReference::cast(pEnt)) {
        // Arcs are sampled the same way; a block reference is exploded and the circles, arcs,
        // lines and polylines inside it are sampled.
        GetEntitySamplePoints(pEnt, 4, points);
    } else if (const AcDbLine* line = AcDbLine::cast(pEnt)) {
        points.append(line->startPoint());
        points.append(line->endPoint());
    } else if (withPoints && AcDbPoint::cast(pEnt)) {
        points.append(AcDbPoint::cast(pEnt)->position());
    } else {
        // Anything else is judged by the four corners of its extents, set at z 0. When the extents
        // cannot be had no point is added, so IsOutsideRegion answers false and IsInsideRegion
        // answers true.
        AcDbExtents ext;
        if (pEnt->getGeomExtents(ext) != Acad::eOk) return;
        AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
        points.append(lo);
        points.append(AcGePoint3d(hi.x, lo.y, 0.0));
        points.append(hi);
        points.append(AcGePoint3d(lo.x, hi.y, 0.0));
    }
}

}  // namespace

void note_status(Acad::ErrorStatus es) { (void)vorn::win::format(L"Acad::ErrorStatus = %d", static_cast<int>(es)); }

// Every entry is taken to be an AcRxObject; the array is emptied so the same pointers cannot be
// deleted twice.
void delete_all(AcDbVoidPtrArray& items) {
    for (int i = 0; i < items.length(); ++i) delete static_cast<AcRxObject*>(items[i]);
    items.removeAll();
}

bool CreateRegionFromCurve(const AcDbCurve* pCurve, AcDbRegion*& pRegion) {
    pRegion = nullptr;
    FILL_ASSERT_RETURN(kModule, pCurve != NULL, false);
    AcDbVoidPtrArray curves;
    curves.append(const_cast<AcDbCurve*>(pCurve));
    AcDbVoidPtrArray regions;
    // On failure any regions already made are deleted, so the caller gets none of them.
    Acad::ErrorStatus es = AcDbRegion::createFromCurves(curves, regions);
    if (es != Acad::eOk) {
        note_status(es);
        delete_all(regions);
        return false;
    }
    // Zero or several regions are rejected and deleted; only a single region is handed out.
    if (regions.length() != 1) {
        delete_all(regions);
        return false;
    }
    pRegion = static_cast<AcDbRegion*>(regions[0]);
    return true;
}

bool CreateRegionBetweenCurves(const AcDbCurve* pEnt1, const AcDbCurve* pEnt2, AcDbRegion*& pRegion) {
    pRegion = nullptr;
    FILL_ASSERT_RETURN(kModule, pEnt1 != NULL, false);
    FILL_ASSERT_RETURN(kModule, pEnt2 != NULL, false);
    AcDbVoidPtrArray curves;
    AcDbLine* joins[2] = {nullptr, nullptr};
    // When either curve is open, two temporary lines join start to start and end to end, so the
    // four curves can form one loop.
    if (!pEnt1->isClosed() || !pEnt2->isClosed()) {
        AcGePoint3d s1, s2, e1, e2;
        pEnt1->getStartPoint(s1);
        pEnt2->getStartPoint(s2);
        pEnt1->getEndPoint(e1);
        pEnt2->getEndPoint(e2);
        joins[0] = new AcDbLine(s1, s2);
        joins[1] = new AcDbLine(e1, e2);
        curves.append(joins[0]);
        curves.append(joins[1]);
    }
    curves.append(const_cast<AcDbCurve*>(pEnt1));
    curves.append(const_cast<AcDbCurve*>(pEnt2));
    AcDbVoidPtrArray regions;
    Acad::ErrorStatus es = AcDbRegion::createFromCurves(curves, regions);
    // The join lines are deleted whatever createFromCurves returned; when both curves were closed
    // they are still null and the deletes do nothing.
    delete joins[0];
    delete joins[1];
    if (es != Acad::eOk) {
        note_status(es);
        delete_all(regions);
        return false;
    }
    // Two regions come from two nested closed curves: the one with the larger area loses the
    // smaller, e.g. areas 100 and 36 leave a ring of 64.
    if (regions.length() == 2) {
        auto* a = static_cast<AcDbRegion*>(regions[0]);
        auto* b = static_cast<AcDbRegion*>(regions[1]);
        double areaA = 0.0, areaB = 0.0;
        a->getArea(areaA);
        b->getArea(areaB);
        AcDbRegion* outer = areaA > areaB ? a : b;
        AcDbRegion* inner = outer == a ? b : a;
        es = outer->booleanOper(AcDbRegion::kBoolSubtract, inner);
        // The smaller region is deleted whether or not the subtraction worked.
        delete inner;
        if (es != Acad::eOk) {
            note_status(es);
            delete outer;
            return false;
        }
        // The array is reset to hold only the ring, so the count test below passes.
        regions.removeAll();
        regions.append(outer);
    }
    if (regions.length() != 1) {
        delete_all(regions);
        return false;
    }
    pRegion = static_cast<AcDbRegion*>(regions[0]);
    return true;
}

CRegionPointTest::CRegionPointTest(const AcDbRegion* pRegion) {
    if (!pRegion) return;
    AcBrBrep brep;
    AcBr::ErrorStatus es = brep.set(pRegion->geRegion(), pRegion->frame(), pRegion->boundaryTolerance());
    AcBrBrepFaceTraverser faces;
    // Each step runs only when the one before succeeded; the first failing status is traced and
    // the test stays invalid.
    if (es == AcBr::eOk) es = faces.setBrep(brep);
    // Only the first face is kept, so a region with several faces is judged by that one alone.
    if (es == AcBr::eOk) es = faces.getFace(m_face);
    if (es != AcBr::eOk) {
        note_br_status(es);
        return;
    }
    m_valid = true;
}

bool CRegionPointTest::relation(const AcGePoint3d& point, AcBr::Relation& relation) const {
    // An invalid test and a failed query both give false, and the relation must then not be read.
    return m_valid && m_face.getPointRelationToFace(point, relation) == AcBr::eOk;
}

namespace {

// The gap between the curve's ends and its length; false when the curve cannot tell them.
bool ends_gap(const AcDbCurve* curve, double& gap, double& length) {
    // The length is the distance along the curve at its end parameter, which is the whole length.
    double end = 0.0;
    AcGePoint3d a, b;
    if (curve->getStartPoint(a) != Acad::eOk || curve->getEndPoint(b) != Acad::eOk ||
        curve->getEndParam(end) != Acad::eOk || curve->getDistAtParam(end, length) != Acad::eOk)
        return false;
    gap = a.distanceTo(b);
    return true;
}

}  // namespace

bool IsClosedOutline(const AcDbCurve* pCurve) {
    FILL_ASSERT_RETURN(kModule, pCurve != NULL, false);
    if (pCurve->isClosed()) return true;
    double gap = 0.0, length = 0.0;
    // A zero length is rejected because its gap of zero would otherwise pass; a curve of length
    // 200 counts as closed when its ends are no more than 200 times kOutlineClosure apart.
    return ends_gap(pCurve, gap, length) && length > 0.0 && gap <= vorn::ge::tolerance::kOutlineClosure * length;
}

bool CloseOutline(AcDbCurve* pCurve) {
    FILL_ASSERT_RETURN(kModule, pCurve != NULL, false);
    if (pCurve->isClosed()) return true;
    // An open curve whose ends are too far apart is left untouched.
    if (!IsClosedOutline(pCurve)) return false;
    if (auto* pl = AcDbPolyline::cast(pCurve)) {
        // The repeated vertex goes, so the closing edge is the outline's own last edge.
        AcGePoint2d first, last;
        const unsigned n = pl->numVerts();
        // The duplicate last vertex is dropped only when there are more than three vertices, so at
        // least three stay: five vertices with equal ends become four, and the closed flag adds
        // the edge from the fourth back to the first.
        if (n > 3 && pl->getPointAt(0, first) == Acad::eOk && pl->getPointAt(n - 1, last) == Acad::eOk &&
            first.isEqualTo(last))
            pl->removeVertexAt(n - 1);
        pl->setClosed(true);
        return true;
    }
    // Old-style 2D and 3D polylines close through makeClosed.
    if (auto* old = AcDbOldPolylineBase::cast(pCurve)) return old->makeClosed() == Acad::eOk;
    if (auto* ellipse = AcDbEllipse::cast(pCurve)) {
        const double start = ellipse->startAngle();
        // Setting the end angle a full turn past the start angle makes the ellipse whole.
        return ellipse->set(ellipse->center(), ellipse->normal(), ellipse->majorAxis(), ellipse->radiusRatio(), start,
                            start + 2.0 * M_PI) == Acad::eOk;
    }
    // A spline whose ends coincide bounds a region as it is.
    return true;
}

bool BridgesOutsideRegion(const CRegionPointTest& test, const AcDbEntity* pPart) {
    const AcDbCurve* curve = AcDbCurve::cast(pPart);
    double s = 0.0, e = 0.0;
    AcGePoint3d middle;
    // The point tested is at the middle parameter, not the middle length: a part with parameters 0
    // to 4 is tested at parameter 2. A part that is not a curve, or whose parameters cannot be
    // had, gives false.
    if (!curve || curve->getStartParam(s) != Acad::eOk || curve->getEndParam(e) != Acad::eOk ||
        curve->getPointAtParam(0.5 * (s + e), middle) != Acad::eOk)
        return false;
    AcBr::Relation rel = AcBr::kUnknown;
    // A point on the boundary, or one of unknown relation, does not count as outside.
    return test.relation(middle, rel) && rel == AcBr::kOutside;
}

bool IsOutsideRegion(const CRegionPointTest& test, const AcDbEntity* pEnt) {
    FILL_ASSERT_RETURN(kModule, pEnt != NULL, false);
    // Without a valid face nothing can be shown to lie outside, so the answer is false.
    if (!test.isValid()) return false;
    AcGePoint3dArray points;
    region_test_points(pEnt, true, points);
    for (int i = 0; i < points.length(); ++i) {
        AcBr::Relation rel = AcBr::kUnknown;
        // The first outside point decides; failed queries and boundary points are passed over.
        if (test.relation(points[i], rel) && rel == AcBr::kOutside) return true;
    }
    return false;
}

bool IsInsideRegion(const CRegionPointTest& test, const AcDbEntity* pEnt) {
    FILL_ASSERT_RETURN(kModule, pEnt != NULL, false);
    // Without a valid face the entity is taken to be inside.
    if (!test.isValid()) return true;
    AcGePoint3dArray points;
    region_test_points(pEnt, false, points);
    for (int i = 0; i < points.length(); ++i) {
        AcBr::Relation rel = AcBr::kUnknown;
        // A boundary or outside point that was answered gives false. Failed queries are skipped,
        // so an entity whose every query fails counts as inside.
        if (test.relation(points[i], rel) && rel != AcBr::kInside) return false;
    }
    return true;
}

bool IsOutsideRegion(const AcDbRegion* pRegion, const AcDbEntity* pEnt) {
    // Each call builds a new brep face; a loop over many entities should prepare one
    // CRegionPointTest and pass that instead.
    return IsOutsideRegion(CRegionPointTest(pRegion), pEnt);
}

bool IsInsideRegion(const AcDbRegion* pRegion, const AcDbEntity* pEnt) {
    return IsInsideRegion(CRegionPointTest(pRegion), pEnt);
}

bool GetCurveSamplePoints(const AcDbCurve* pCurve, int n, AcGePoint3dArray& points) {
    FILL_ASSERT_RETURN(kModule, pCurve != NULL, false);
    double start = 0.0, end = 0.0;
    // A non-positive n, or parameters that cannot be had, give false and add nothing.
    if (pCurve->getStartParam(start) != Acad::eOk || pCurve->getEndParam(end) != Acad::eOk || n <= 0) return false;
    double step = (end - start) / n;
    // A step that is zero, negative or not a number (for example equal start and end) yields the
    // start point alone.
    if (!(step > 0.0)) {
        AcGePoint3d p;
        if (pCurve->getPointAtParam(start, p) == Acad::eOk) points.append(p);
        return true;
    }
    // Points are appended to what the array already holds. For parameters 0 to 1 and n 4 they are
    // taken at 0, 0.25, 0.5, 0.75 and 1; a parameter whose point cannot be had is skipped.
    for (int i = 0;; ++i) {
        double param = start + step * i;
        if (param > end) break;
        AcGePoint3d p;
        if (pCurve->getPointAtParam(param, p) == Acad::eOk) points.append(p);
    }
    return true;
}

bool GetArcSamplePoints(const AcDbArc* pArc, int n, AcGePoint3dArray& points) {
    FILL_ASSERT_RETURN(kModule, pArc != NULL, false);
    return GetCurveSamplePoints(pArc, n, points);
}

bool GetCircleSamplePoints(const AcDbCircle* pCirc, int n, AcGePoint3dArray& points) {
    FILL_ASSERT_RETURN(kModule, pCirc != NULL, false);
    return GetCurveSamplePoints(pCirc, n, points);
}

bool GetLineSamplePoints(const AcDbLine* pLine, int, AcGePoint3dArray& points) {
    FILL_ASSERT_RETURN(kModule, pLine != NULL, false);
    points.append(pLine->startPoint());
    points.append(pLine->endPoint());
    return true;
}

bool GetEntitySamplePoints(const AcDbEntity* pEnt, int n, AcGePoint3dArray& points) {
    FILL_ASSERT_RETURN(kModule, pEnt != NULL, false);
    if (const AcDbCircle* circle = AcDbCircle::cast(pEnt)) return GetCircleSamplePoints(circle, n, points);
    if (const AcDbArc* arc = AcDbArc::cast(pEnt)) return GetArcSamplePoints(arc, n, points);
    if (const AcDbLine* line = AcDbLine::cast(pEnt)) return GetLineSamplePoints(line, n, points);
    // Exploded pieces are sampled by this same function, so nested block references and polylines
    // are followed down; the pieces are deleted afterwards.
    if (AcDbPolyline::cast(pEnt) || AcDbBlockReference::cast(pEnt)) {
        AcDbVoidPtrArray pieces;
        Acad::ErrorStatus es = pEnt->explode(pieces);
        if (es != Acad::eOk) {
            note_status(es);
            delete_all(pieces);
            return false;
        }
        for (int i = 0; i < pieces.length(); ++i)
            if (const AcDbEntity* piece = AcDbEntity::cast(static_cast<AcRxObject*>(pieces[i])))
                GetEntitySamplePoints(piece, n, points);
        delete_all(pieces);
    }
    // Entity types not handled above still return true, with no points added.
    return true;
}

AcDbEntity* CopyEntity(const AcDbEntity* pEnt) {
    FILL_ASSERT_RETURN(kModule, pEnt != NULL, nullptr);
    AcDbEntity* copy = nullptr;
    if (const AcDbLine* line = AcDbLine::cast(pEnt)) {
        // The line copy carries its normal and thickness. The arc and circle copies are built from
        // centre, normal and radius, plus the angles for the arc.
        auto* l = new AcDbLine(line->startPoint(), line->endPoint());
        l->setNormal(line->normal());
        l->setThickness(line->thickness());
        copy = l;
    } else if (const AcDbArc* arc = AcDbArc::cast(pEnt)) {
        copy = new AcDbArc(arc->center(), arc->normal(), arc->radius(), arc->startAngle(), arc->endAngle());
    } else if (const AcDbCircle* circle = AcDbCircle::cast(pEnt)) {
        copy = new AcDbCircle(circle->center(), circle->normal(), circle->radius());
    } else {
        // Other types go through clone(). A result that is not an entity is deleted and null is
        // returned, and this path skips setPropertiesFrom.
        AcRxObject* obj = pEnt->clone();
        copy = AcDbEntity::cast(obj);
        if (!copy) delete obj;
        return copy;
    }
    // Layer, colour and the other common entity properties are copied from the source.
    copy->setPropertiesFrom(pEnt);
    return copy;
}
