// CTrimmer: cutting lines, arcs, circles, polylines and block references at a boundary.
#include "trimmer.h"

#include "fillassert.h"
#include "trimutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/open.h>
#include <arx/db/circle.h>
#include <arx/db/line.h>
#include <arx/db/polyline.h>
#include <arx/db/region.h>
#include <arx/db/text.h>
#include <arx/ge/tolerances.h>
#include <win/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

const wchar_t* const kModule = L"fill\\trimmer";
// An intersection this close to an arc's end is that end.
constexpr double kAngleTol = vorn::ge::tolerance::kSmallAngle;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Parts shorter than this are no parts: they come from crossings at an end point.
constexpr double kLengthTol = 1e-6;

double normalized(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

// The angle of the point around the centre, in the world XY plane.
double angle_of(const AcGePoint3d& center, const AcGePoint3d& p) {
    return normalized(std::atan2(p.y - center.y, p.x - center.x));
}

bool intersections(const AcDbEntity* boundary, const AcDbEntity* ent, AcGePoint3dArray& points, bool& ok) {
    Acad::ErrorStatus es = boundary->intersectWith(ent, AcDb::kOnBothOperands, points);
    ok = es == Acad::eOk;
    if (!ok) note_status(es);
    return ok;
}

// A new entity made by cutting takes the working database's defaults.
template <class T>
T* with_defaults(T* ent) {
    ent->setDatabaseDefaults();
    return ent;
}

bool cut_line(const AcDbLine* line, const AcGePoint3dArray& hits, AcDbVoidPtrArray& parts) {
    AcGePoint3d start = line->startPoint(), end = line->endPoint();
    std::vector<AcGePoint3d> pts(hits.length());
    for (int i = 0; i < hits.length(); ++i) pts[i] = hits[i];
    std::stable_sort(pts.begin(), pts.end(), [&](const AcGePoint3d& a, const AcGePoint3d& b) {
        return start.distanceTo(a) < start.distanceTo(b);
    });
    pts.insert(pts.begin(), start);
    pts.push_back(end);
    // A crossing at an end point, or two crossings at one point, would give a part of no length.
    std::size_t from = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        if (pts[from].distanceTo(pts[i]) <= kLengthTol) continue;
        parts.append(with_defaults(new AcDbLine(pts[from], pts[i])));
        from = i;
    }
    // A line that is itself shorter than the tolerance stays one part.
    if (parts.isEmpty()) parts.append(with_defaults(new AcDbLine(start, end)));
    return true;
}

// The crossings at the arc's own ends are dropped, measured round the circle (an arc ending at
// 0 or 360 degrees has its end point at either angle); the others are ordered counter-clockwise
// from the start, and crossings at one angle make one cut.
bool cut_arc(const AcDbArc* arc, const AcGePoint3dArray& hits, AcDbVoidPtrArray& parts) {
    AcGePoint3d center = arc->center();
    double start = normalized(arc->startAngle()), end = normalized(arc->endAngle());
    double sweep = normalized(end - start);
    if (sweep < kAngleTol) sweep = kTwoPi;
    std::vector<double> along;  // counter-clockwise from the start
    for (int i = 0; i < hits.length(); ++i) {
        double rel = normalized(angle_of(center, hits[i]) - start);
        if (rel < kAngleTol || kTwoPi - rel < kAngleTol || std::fabs(sweep - rel) < kAngleTol || rel > sweep) continue;
        along.push_back(rel);
    }
    std::sort(along.begin(), along.end());
    along.erase(std::unique(along.begin(), along.end(), [](double a, double b) { return b - a < kAngleTol; }),
                along.end());
    std::vector<double> angles{start};
    for (double rel : along) angles.push_back(normalized(start + rel));
    angles.push_back(end);
    for (size_t i = 0; i + 1 < angles.size(); ++i)
        parts.append(with_defaults(new AcDbArc(center, arc->radius(), angles[i], angles[i + 1])));
    return true;
}

// The arcs between neighbouring crossings: the points are taken counter-clockwise around the circle
// so that the arcs are the circle's pieces whatever order the intersection gives them in.
bool cut_circle(const AcDbCircle* circle, const AcGePoint3dArray& hits, AcDbVoidPtrArray& parts) {
    if (hits.length() == 1) {
        parts.append(CopyEntity(circle));
        return true;
    }
    AcGePoint3d center = circle->center();
    std::vector<double> angles;
    for (int i = 0; i < hits.length(); ++i) angles.push_back(angle_of(center, hits[i]));
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end(),
                             [](double a, double b) { return std::fabs(a - b) < kAngleTol; }),
                 angles.end());
    // Just below 360 degrees and just above 0 is one point.
    if (angles.size() > 1 && angles.front() + kTwoPi - angles.back() < kAngleTol) angles.pop_back();
    if (angles.size() == 1) {
        parts.append(CopyEntity(circle));
        return true;
    }
    for (size_t i = 0; i < angles.size(); ++i)
        parts.append(with_defaults(
            new AcDbArc(center, circle->radius(), angles[i], angles[(i + 1) % angles.size()])));
    return true;
}

// The block's entities placed as the reference shows them, attribute definitions included and the
// reference's own attributes left out: the cut piece's new block must carry the definitions so that
// its reference gets the piece's attributes back (the platform's explode turns attributes into texts
// and drops the definitions).
Acad::ErrorStatus explode_reference(const AcDbBlockReference* ref, AcDbVoidPtrArray& pieces) {
    AcDbBlockTableRecord* record = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(record, ref->blockTableRecord(), AcDb::kForRead);
    if (es != Acad::eOk) return es;
    AcDbBlockTableRecordIterator* it = nullptr;
    es = record->newIterator(it);
    if (es != Acad::eOk) {
        record->close();
        return es;
    }
    AcGeMatrix3d xform = ref->blockTransform();
    for (; !it->done(); it->step()) {
        AcDbEntity* ent = nullptr;
        if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk) continue;
        AcDbEntity* copy = CopyEntity(ent);
        ent->close();
        if (!copy) continue;
        if (copy->transformBy(xform) != Acad::eOk) {
            delete copy;
            continue;
        }
        pieces.append(copy);
    }
    delete it;
    record->close();
    return Acad::eOk;
}

}  // namespace

CTrimmer::CTrimmer() = default;

CTrimmer::~CTrimmer() {
    clearParts();
    if (m_bOwnsRegion) delete m_pRegion;
}

void CTrimmer::clearParts() { delete_all(m_parts); }

bool CTrimmer::setBoundary(AcDbEntity* pBoundary) {
    if (!pBoundary) return false;
    if (m_bOwnsRegion) delete m_pRegion;
    m_pRegion = nullptr;
    m_bOwnsRegion = false;
    m_pBoundary = pBoundary;
    if (AcDbRegion* region = AcDbRegion::cast(pBoundary)) {
        m_pRegion = region;
        return true;
    }
    const AcDbCurve* curve = AcDbCurve::cast(pBoundary);
    if (!curve || !CreateRegionFromCurve(curve, m_pRegion)) return false;
    m_bOwnsRegion = true;
    return true;
}

bool CTrimmer::setEntity(AcDbEntity* pEntity) {
    if (!pEntity) return false;
    m_pEntityToTrim = pEntity;
    return true;
}

bool CTrimmer::trim() {
    clearParts();
    FILL_ASSERT_RETURN(kModule, m_pBoundary != NULL, false);
    FILL_ASSERT_RETURN(kModule, m_pEntityToTrim != NULL, false);
    AcDbVoidPtrArray parts;
    if (!trimEntity(m_pEntityToTrim, parts)) {
        delete_all(parts);
        return false;
    }
    m_parts = parts;
    return true;
}

bool CTrimmer::trimEntity(const AcDbEntity* pEntity, AcDbVoidPtrArray& parts) {
    const bool isArc = AcDbArc::cast(pEntity) != nullptr;
    const bool isRef = AcDbBlockReference::cast(pEntity) != nullptr;
    const bool isCircle = AcDbCircle::cast(pEntity) != nullptr;
    const bool isLine = AcDbLine::cast(pEntity) != nullptr;
    const bool isPolyline = AcDbPolyline::cast(pEntity) != nullptr;
    if (!isArc && !isRef && !isCircle && !isLine && !isPolyline) return false;

    AcGePoint3dArray hits;
    bool ok = false;
    if (!intersections(m_pBoundary, pEntity, hits, ok)) return false;

    if (isRef || isPolyline) {
        AcDbVoidPtrArray pieces;
        Acad::ErrorStatus es = isRef ? explode_reference(AcDbBlockReference::cast(pEntity), pieces)
                                     : pEntity->explode(pieces);
        if (es != Acad::eOk) {
            note_status(es);
            delete_all(pieces);
            return false;
        }
        for (int i = 0; i < pieces.length(); ++i) {
            AcDbEntity* piece = AcDbEntity::cast(static_cast<AcRxObject*>(pieces[i]));
            if (!piece) {
                delete static_cast<AcRxObject*>(pieces[i]);
                continue;
            }
            AcDbVoidPtrArray pieceParts;
            if (trimEntity(piece, pieceParts)) {
                parts.append(pieceParts);
                delete piece;
            } else {
                delete_all(pieceParts);
                parts.append(piece);
            }
        }
        return true;
    }
    if (hits.isEmpty()) return false;
    if (isLine) return cut_line(AcDbLine::cast(pEntity), hits, parts);
    if (isArc) return cut_arc(AcDbArc::cast(pEntity), hits, parts);
    return cut_circle(AcDbCircle::cast(pEntity), hits, parts);
}

void CTrimmer::getResults(AcDbVoidPtrArray& results, int mode) {
    for (int i = 0; i < m_parts.length(); ++i) {
        AcDbEntity* ent = CopyEntity(static_cast<const AcDbEntity*>(m_parts[i]));
        if (!ent) continue;
        bool keep = true;
        if (!AcDbAttributeDefinition::cast(ent) && (mode == 0 || mode == 1))
            keep = IsOutsideRegion(m_pRegion, ent) == (mode == 1);
        if (keep) results.append(ent);
        else delete ent;
    }
}
