// CCurvePlacement: options, the measuring of the piece, the curve the centres follow, the spacing of
// a run and the walk over a polyline's segments with their corner treatments.
#include "curveplacement.h"

#include "../service/vornrecords.h"

#include "shared/blkutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/curve.h>
#include <arx/db/extents.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/polyline.h>
#include <arx/ge/tolerances.h>
#include <arx/rx/print.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
namespace tolerance = vorn::ge::tolerance;

// Deletes every entry as an AcRxObject and then empties the array, so no dangling pointers stay in
// it; a null entry passes through delete harmlessly.
void delete_entities(AcDbVoidPtrArray& items) {
    for (int i = 0; i < items.length(); ++i) delete static_cast<AcRxObject*>(items[i]);
    items.removeAll();
}

// Gives the distances along the curve of its start and end parameters. It returns true only when
// all four queries succeed, and the outputs mean nothing otherwise.
bool curve_range(const AcDbCurve* curve, double& startDist, double& endDist) {
    double sp = 0, ep = 0;
    return curve->getStartParam(sp) == Acad::eOk && curve->getEndParam(ep) == Acad::eOk &&
           curve->getDistAtParam(sp, startDist) == Acad::eOk && curve->getDistAtParam(ep, endDist) == Acad::eOk;
}

// Messages printed on the command line by the checks and runs below; kSegmentFault takes the
// 1-based number of the segment.
const wchar_t* const kLengthFault = L"\nCHYBA: v délce segmentu či délce entity, \nFunkci nelze provést nad zvolenou entitou !";
const wchar_t* const kSegmentFault = L"\nCHYBA (v %d. segmentu): Funkci nelze provést nad zvolenou entitou či segmentem !";
const wchar_t* const kEdgingFault =
    L"\nCHYBA: Nevhodná vstupní entita či její délka/úhel, \nFunkci nelze provést nad zvolenou entitou !";
const wchar_t* const kEntityLengthFault =
    L"\nCHYBA: Nevhodná délka vstupní entity, \nFunkci nelze provést nad zvolenou entitou !";

// The picked curve is closed, a curve the engine made is deleted.
struct PlacementCurve {
    AcDbCurve* curve = nullptr;
    bool picked = false;
    // Generate sets picked when the curve's id is m_curveId, that is, when it is the database
    // object GetPlacementCurve opened for read, which must be closed and not deleted. Any other
    // curve is a heap copy that this holder owns.
    ~PlacementCurve() {
        if (!curve) return;
        if (picked) curve->close();
        else delete curve;
    }
};

}  // namespace

// Example: total 8 and index 3 give 3/8*100 = 37.5, truncated to 37. Index 9 of 8 gives 112,
// clamped to 100, and a negative index clamps to 0.
int CurveProgressPosition(int total, int index) {
    if (total <= 0) return 100;
    int position = static_cast<int>(static_cast<double>(index) / total * 100.0);
    return std::clamp(position, 0, 100);
}

CCurvePlacement::CCurvePlacement() = default;

// The offset curves and the outlines are heap entities this object owns, so both arrays are
// emptied of them here.
CCurvePlacement::~CCurvePlacement() {
    ClearOffsetCurves();
    ClearOutlines();
}

void CCurvePlacement::ClearOffsetCurves() { delete_entities(m_offsetCurves); }
void CCurvePlacement::ClearOutlines() { delete_entities(m_outlines); }

void CCurvePlacement::SetCurveId(AcDbObjectId id) {
    if (id.isValid()) m_curveId = id;
}
void CCurvePlacement::SetBlockId(AcDbObjectId id) {
    if (id.isValid()) m_blockId = id;
}
void CCurvePlacement::SetOffsetStart(double offset) {
    if (offset >= 0.0) m_dOffsetStart = offset;
}
void CCurvePlacement::SetOffsetEnd(double offset) {
    if (offset >= 0.0) m_dOffsetEnd = offset;
}
void CCurvePlacement::SetSpacing(double spacing) {
    if (spacing >= 0.0) m_dSpacing = spacing;
}
void CCurvePlacement::SetRotation(double radians) {
    if (radians >= 0.0) m_dRotation = radians;
}
void CCurvePlacement::SetProgressCallback(CurveProgressFn fn, void* context) {
    m_pfnProgress = fn;
    m_pProgressContext = context;
}

// Calls the callback only when one is set; its return value is not used here.
void CCurvePlacement::Report(int total, int index) {
    if (m_pfnProgress) m_pfnProgress(total, index, m_pProgressContext);
}

// Inserting at the negated measured centre puts that centre on the origin, and the caller's frame
// then carries the origin to the point on the curve. Example: centre (5, 2) gives insertion at
// (-5, -2). Returns null when insertion fails; the caller owns the reference.
AcDbBlockReference* CCurvePlacement::InsertPiece(const AcGePoint3d& centre, double rotation) const {
    AcDbBlockReference* ref = nullptr;
    // The engine's frames are the world's: the piece is made there, whatever the user coordinate system.
    if (!InsertBlockInWorld(m_blockId, AcGePoint3d(-centre.x, -centre.y, 0.0), 1.0, rotation, ref)) return nullptr;
    return ref;
}

// Casts two lines through c, parallel to x and y and extended without end, against every exploded
// part. The farthest hits on each side give the length and the depth. The extremes start at c, so
// a piece with no hits measures 0 and fails the small-length test.
bool CCurvePlacement::MeasurePiece(AcDbBlockReference* ref, const AcGePoint3d& c, double& length, double& depth) {
    AcDbLine alongX(c, c + AcGeVector3d(1, 0, 0));
    AcDbLine alongY(c, c + AcGeVector3d(0, 1, 0));
    AcDbVoidPtrArray parts;
    if (ref->explode(parts) != Acad::eOk) return false;
    AcGePoint3d minX = c, maxX = c, minY = c, maxY = c;
    for (int i = 0; i < parts.length(); ++i) {
        auto* ent = AcDbEntity::cast(static_cast<AcRxObject*>(parts[i]));
        if (!ent) continue;
        AcGePoint3dArray hits;
        if (alongX.intersectWith(ent, AcDb::kExtendThis, hits) != Acad::eOk) continue;
        for (int k = 0; k < hits.length(); ++k) {
            if (hits[k].x < minX.x) minX = hits[k];
            if (hits[k].x > maxX.x) maxX = hits[k];
        }
        hits.setLogicalLength(0);
        if (alongY.intersectWith(ent, AcDb::kExtendThis, hits) != Acad::eOk) continue;
        for (int k = 0; k < hits.length(); ++k) {
            if (hits[k].y < minY.y) minY = hits[k];
            if (hits[k].y > maxY.y) maxY = hits[k];
        }
    }
    // The exploded parts are new entities, so they are deleted here.
    delete_entities(parts);
    length = minX.distanceTo(maxX);
    depth = minY.distanceTo(maxY);
    return length > tolerance::kSmallLength && depth > tolerance::kSmallLength;
}

// Inserts the block at the origin with the given rotation and takes the centre of its extents and
// their y span (extentsDepth, later used for the outlines). Length and depth then come from the
// extents or from MeasurePiece through that centre. The temporary reference is deleted on every
// return.
bool CCurvePlacement::MeasureBlock(AcDbObjectId blockId, double rotation, CurvePieceSize& size, double& extentsDepth) {
    AcDbBlockReference* raw = nullptr;
    if (!InsertBlockInWorld(blockId, AcGePoint3d::kOrigin, 1.0, rotation, raw) || !raw) {
        acutPrintf(L"\nCHYBA: Došlo k selhání při vložení bloku.");
        return false;
    }
    std::unique_ptr<AcDbBlockReference> ref(raw);
    AcDbExtents ext;
    if (ref->getGeomExtents(ext) != Acad::eOk || !ext.isValid()) return false;
    AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
    size.centre = AcGePoint3d((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
    extentsDepth = hi.y - lo.y;
    if (m_bMeasureByExtents) {
        size.length = hi.x - lo.x;
        size.depth = hi.y - lo.y;
        return true;
    }
    return MeasurePiece(ref.get(), size.centre, size.length, size.depth);
}

// A single curve comes back as a clone of itself. Several curves (an offset that split) are
// sampled every 30 drawing units plus their end into one lightweight polyline. Example: a piece of
// length 70 gives vertices at 0, 30, 60 and 70. Curves whose range cannot be read are skipped, and
// the caller owns the result.
AcDbCurve* CCurvePlacement::CurvesToPolyline(const AcDbVoidPtrArray& curves) {
    if (curves.length() == 1) {
        auto* src = static_cast<AcRxObject*>(curves[0]);
        AcRxObject* copy = src ? src->clone() : nullptr;
        AcDbCurve* curve = AcDbCurve::cast(copy);
        if (!curve) delete copy;
        return curve;
    }
    // Sampled vertices carry no bulges, so arcs become chords; PlacePolyline then places an
    // approximated polyline as a single run.
    m_bApproximated = true;
    auto* pl = new AcDbPolyline;
    unsigned int n = 0;
    for (int i = 0; i < curves.length(); ++i) {
        const AcDbCurve* c = AcDbCurve::cast(static_cast<AcRxObject*>(curves[i]));
        double s = 0, e = 0;
        if (!c || !curve_range(c, s, e)) continue;
        AcGePoint3d p;
        for (double dist = s; dist < e; dist += 30.0)
            if (c->getPointAtDist(dist, p) == Acad::eOk) pl->addVertexAt(n++, AcGePoint2d(p.x, p.y));
        if (c->getPointAtDist(e, p) == Acad::eOk) pl->addVertexAt(n++, AcGePoint2d(p.x, p.y));
    }
    return pl;
}

// Placement 0 and 2 put the centre line half the piece's depth to either side of the picked curve.
// Any other value uses the picked curve itself, returned still open for read. Offset curves stay
// in m_offsetCurves until the next call or destruction, and the returned curve is a clone or
// sampled copy of them.
AcDbCurve* CCurvePlacement::GetPlacementCurve(double halfDepth) {
    m_bApproximated = false;
    ClearOffsetCurves();
    AcDbCurve* picked = nullptr;
    if (acdbOpenObject(picked, m_curveId, AcDb::kForRead) != Acad::eOk) return nullptr;
    if (m_nPlacement != 0 && m_nPlacement != 2) return picked;
    Acad::ErrorStatus es = picked->getOffsetCurves(m_nPlacement == 0 ? halfDepth : -halfDepth, m_offsetCurves);
    picked->close();
    if (es != Acad::eOk || m_offsetCurves.isEmpty()) return nullptr;
    return CurvesToPolyline(m_offsetCurves);
}

bool CCurvePlacement::GetFrameAtDistance(const AcDbCurve* curve, double s, AcGeMatrix3d& frame) {
    double startDist = 0, endDist = 0;
    if (!curve_range(curve, startDist, endDist)) return false;
    AcGePoint3d p0, p2;
    if (curve->getPointAtDist(s, p0) != Acad::eOk) return false;
    // The span e is a fixed share of the whole curve's length, so it scales with the curve. When s
    // + e runs past endDist, the span is taken behind s instead.
    double e = (endDist - startDist) * tolerance::kFrameStepShare;
    bool before = s + e > endDist;
    // The piece points along the chord from its centre one step on (back, at the curve's end): the
    // tangent halfway along it, which is the chord's own direction on a line or an arc. The tangent
    // is taken where the chord of two points far from the origin would carry their rounding.
    double u = 0.0;
    AcGeVector3d x;
    if (curve->getParamAtDist(before ? s - e / 2 : s + e / 2, u) == Acad::eOk && curve->getFirstDeriv(u, x) == Acad::eOk)
        x = x.isZeroLength() ? x : x.normal();
    if (x.isZeroLength()) {
        // No tangent there (an element of no length): the chord itself.
        if (curve->getPointAtDist(before ? s - e : s + e, p2) != Acad::eOk) return false;
        x = (before ? p0 - p2 : p2 - p0).normal();
    }
    if (x.isZeroLength()) return false;
    AcGeVector3d y = x.perpVector();
    // The origin lies on the curve and x runs along it; z is x cross y, so the frame is
    // right-handed.
    frame.setCoordSystem(p0, x, y, x.crossProduct(y));
    return true;
}

// Example: start 0, end 100, length 20, spacing 3 give r = 80 left after the first piece and a
// module of 23. Then n = trunc(80/23) = 3, rest = 80 - 69 = 11, and the gap is 3 + 11/3 ≈ 6.67.
// Four pieces at a step of 26.67 then fill the 100 exactly. A run shorter than one piece gets 0.
double CCurvePlacement::GetEvenGap(double start, double end, double length) const {
    double r = end - start - length;
    if (r < 0.0) return 0.0;
    double module = m_dSpacing + length;
    // A run that holds its pieces exactly must not lose one to the rounding of its distances.
    double n = std::trunc((r + m_dFitTolerance) / module);
    double rest = n >= 1.0 ? r - n * module : r;
    // No whole piece after the first: the run holds that piece alone, and the gap stays finite.
    if (n < 1.0) n = 1.0;
    return m_dSpacing + rest / n;
}

namespace {

// A copy of the polyline whose segment (1-based) reaches one step further along its direction: the
// frames of a mitred run's last pieces are taken on it. The extension made, 0 when none fits.
double extend_segment(AcDbPolyline* copy, int segment, const AcGePoint3d& straightEnd, double step) {
    double bulge = 0.0;
    copy->getBulgeAt(segment - 1, bulge);
    // The closing segment of a closed polyline ends at vertex 0, which cannot move without moving
    // the start. The polyline is therefore opened and a new end vertex is added at index segment.
    bool closing = copy->isClosed() && static_cast<int>(copy->numVerts()) == segment;
    auto moveEnd = [&](const AcGePoint2d& p, double newBulge) {
        if (closing) {
            copy->setClosed(false);
            copy->addVertexAt(segment, p);
        } else {
            copy->setPointAt(segment, p);
        }
        copy->setBulgeAt(segment - 1, newBulge);
    };
    // A straight segment simply has its end moved to the given point, keeping its bulge.
    if (std::fabs(bulge) <= tolerance::kStraightBulge) {
        moveEnd(AcGePoint2d(straightEnd.x, straightEnd.y), bulge);
        return step;
    }
    AcGeCircArc2d arc;
    if (copy->getArcSegAt(segment - 1, arc) != Acad::eOk || arc.radius() <= 0.0) return 0.0;
    // Arc length over radius gives the added angle; for example, radius 10 and step 5 add 0.5 rad.
    // A sweep reaching a full circle cannot be a bulge, so 0 is returned.
    double endAngle = arc.endAng() + step / arc.radius();
    if (endAngle - arc.startAng() >= 2 * kPi) return 0.0;
    arc.setAngles(arc.startAng(), endAngle);
    // The sweep keeps its direction: a clockwise arc stays clockwise.
    double magnitude = std::tan((endAngle - arc.startAng()) / 4);
    moveEnd(arc.endPoint(), bulge < 0.0 ? -magnitude : magnitude);
    return step;
}

}  // namespace

// Centres start at start + length/2 and advance by step while they stay within endBound plus the
// fit tolerance. Each piece is inserted, turned on odd numbers when alternating, moved into the
// curve's frame and, for mitred corners, cut to the segment's strip. Returns false only for an
// invalid block, a negative step or a failed insertion.
bool CCurvePlacement::PlaceRun(AcDbCurve* curve, double start, double end, double length, const AcGePoint3d& c,
                               AcDbVoidPtrArray& results, int segment) {
    if (!m_blockId.isValid()) return false;
    double step = m_dSpacing + length;
    if (m_nEnding == 1) step = GetEvenGap(start, end, length) + length;
    if (step < 0.0) {
        acutPrintf(L"\nCHYBA: v délce segmentu či délce entity. \nFunkci nelze provést nad zvolenou entitou !");
        return false;
    }
    double r = std::fabs(end - start - length);
    // total is only an estimate for progress. With r = 80, length 20 and step 26.67, it gives
    // trunc(100/26.67) = 3 while the loop places four.
    int total = step > 0.0 ? static_cast<int>((r + length) / step) : 0;
    double rest = step > 0.0 ? std::fmod(r + length, step) : 0.0;

    auto* polyline = AcDbPolyline::cast(curve);
    std::unique_ptr<AcDbPolyline> copy;
    double endBound = end;
    // For mitred corners without even ending, a leftover under half a piece needs curve beyond the
    // end for the last frames. A line from the first centre to the end, extended one step, gives
    // the new straight end. A clone of the polyline with this segment lengthened becomes
    // frameCurve, and endBound grows by the extension actually made.
    if (m_nCorner == 3 && m_nEnding != 1 && rest < length / 2 && polyline) {
        AcGePoint3d from, to;
        if (curve->getPointAtDist(start + length / 2, from) == Acad::eOk && curve->getPointAtDist(end, to) == Acad::eOk) {
            AcDbLine line(from, to);
            ExtendLineEnd(&line, step);
            copy.reset(static_cast<AcDbPolyline*>(polyline->clone()));
            endBound += extend_segment(copy.get(), segment, line.endPoint(), step);
        }
    }
    const AcDbCurve* frameCurve = copy ? copy.get() : curve;

    for (double s = start + length / 2, number = 0; s <= endBound + m_dFitTolerance; s += step, ++number) {
        Report(total, static_cast<int>(number));
        AcGeMatrix3d frame;
        if (!GetFrameAtDistance(frameCurve, s, frame)) continue;
        bool turned = m_bAlternateTurn && static_cast<long long>(number) % 2 == 1;
        AcDbBlockReference* ref = InsertPiece(c, m_dRotation + (turned ? kPi : 0.0));
        if (!ref) {
            acutPrintf(L"\nCHYBA:pri práci s blokem!");
            return false;
        }
        // With π more rotation the measured centre lies at -c from the insertion point. Inserting
        // at -c therefore puts it at -2c, and this translation brings it back to the origin before
        // the frame applies. Example: c = (5, 2) puts the centre at (-10, -4), which moves by (10,
        // 4).
        if (turned) ref->transformBy(AcGeMatrix3d::translation(AcGeVector3d(2 * c.x, 2 * c.y, 0)));
        ref->transformBy(frame);
        // The cutter comes from clones of the first and last outlines, which MakeCornerCutter
        // takes over. For the first piece (number 0) it also draws the corner lines into model
        // space.
        if (m_nCorner == 3 && polyline && m_outlines.length() >= 2) {
            AcDbPolyline* cutter = nullptr;
            auto* first = static_cast<AcRxObject*>(m_outlines[0])->clone();
            auto* last = static_cast<AcRxObject*>(m_outlines[m_outlines.length() - 1])->clone();
            if (MakeCornerCutter(AcDbEntity::cast(first), AcDbEntity::cast(last), segment, cutter, number == 0) && cutter) {
                TrimPiece(ref, cutter, 0);
                delete cutter;
            }
        }
        if (ref) results.append(ref);
        // A step of zero would never leave the run's first centre.
        if (step <= 0.0) break;
    }
    return true;
}

// Order of work: measure the piece at the current rotation, build the centre line half a depth
// off, scale the fit tolerance to the curve's coordinates, and build the outlines at the extents'
// depth. A non-polyline is then placed as one run, and a polyline goes to PlacePolyline.
bool CCurvePlacement::Generate(AcDbVoidPtrArray& results, const CVornPiece* piece) {
    if (!m_blockId.isValid()) return false;
    CurvePieceSize size;
    double extentsDepth = 0.0;
    if (!MeasureBlock(m_blockId, m_dRotation, size, extentsDepth)) return false;
    PlacementCurve placement;
    placement.curve = GetPlacementCurve(size.depth / 2);
    if (!placement.curve) return false;
    placement.picked = placement.curve->objectId() == m_curveId;
    // Whole pieces fit a run to the rounding its coordinates carry.
    AcDbExtents curveExtents;
    m_dFitTolerance = tolerance::kPieceFit;
    if (placement.curve->getGeomExtents(curveExtents) == Acad::eOk)
        m_dFitTolerance = tolerance::forMagnitude(tolerance::kPieceFit,
                                                  std::max(tolerance::magnitudeOf(curveExtents.minPoint()),
                                                           tolerance::magnitudeOf(curveExtents.maxPoint())));
    BuildOutlines(extentsDepth);

    auto* polyline = AcDbPolyline::cast(placement.curve);
    if (!polyline) {
        if (!CheckLengths(placement.curve, m_dSpacing + size.length, true)) {
            acutPrintf(kEntityLengthFault);
            return false;
        }
        double start = 0, end = 0;
        if (!curve_range(placement.curve, start, end)) return false;
        // A single run, numbered as segment 1. Its result is not checked, so Generate returns true
        // once the lengths pass.
        PlaceRun(placement.curve, start + m_dOffsetStart, end - m_dOffsetEnd, size.length, size.centre, results, 1);
        return true;
    }
    return PlacePolyline(polyline, results, piece, size, size.depth);
}

// Walks segments 1..n, where segment i runs from vertex i-1 to vertex i and the n-th closes a
// closed polyline back to vertex 0. For each segment it takes the arc step, re-measures the piece,
// moves the run's ends for the corner type, places the run and, for corner 2, adds a piece at the
// end vertex.
bool CCurvePlacement::PlacePolyline(AcDbPolyline* pl, AcDbVoidPtrArray& results, const CVornPiece* piece,
                                    CurvePieceSize size, double firstDepth) {
    const int n = static_cast<int>(pl->numVerts());
    const bool closed = pl->isClosed();
    if (n < 1) return true;
    const AcDbObjectId straightBlock = m_blockId;
    const double straightRotation = m_dRotation;
    const double rotationDegrees = m_dRotation * 180.0 / kPi;
    const wchar_t* shapeName = piece && piece->m_pShape ? piece->m_pShape->m_strName.GetString() : L"";
    double length = size.length, depth = size.depth;
    double d0 = firstDepth;
    double module = 0.0;

    for (int i = 1; i <= n; ++i) {
        // Distances from the vertex indices: a last vertex lying on the first must not end its
        // segment at distance 0.
        double start = 0, end = 0;
        pl->getDistAtParam(i - 1, start);
        if (i < n) {
            pl->getDistAtParam(i, end);
        } else {
            double ep = 0;
            pl->getEndParam(ep);
            pl->getDistAtParam(ep, end);
        }
        // The start offset applies to segment 1 and the end offset to segment n - 1, the last of
        // an open polyline, or both apply to every segment when the offset is for all.
        if (i == 1 || m_bOffsetForAll) start += m_dOffsetStart;
        if (i == n - 1 || m_bOffsetForAll) end -= m_dOffsetEnd;
        // An open polyline has n - 1 segments, so it ends here at i == n; a closed one goes on to
        // its closing segment.
        if (i >= n && !closed) return true;

        // Each segment starts from the block and rotation Generate began with.
        m_blockId = straightBlock;
        m_dRotation = straightRotation;
        CurveArcStep arc = ArcStep(pl, i - 1, length, depth, shapeName, rotationDegrees);
        if (!arc.fits) {
            // An arc too tight for the piece (its inner edge or its angle does not exist) gets no
            // pieces; the first segment still makes the checks of the whole polyline, with the
            // piece's own length.
            if (i == 1) {
                if (!CheckLengths(pl, m_dSpacing + length, true)) {
                    acutPrintf(kEntityLengthFault);
                    return false;
                }
                module = m_dSpacing + length;
                if (m_nCorner == 0 && n > 2 && !CheckPuslekEdging(pl, module, depth)) {
                    acutPrintf(kEdgingFault);
                    return false;
                }
            }
            acutPrintf(kSegmentFault, i);
            continue;
        }
        double allowance = arc.allowance, shift = 0.0;
        // The arc piece's own shift and allowance go with the arc piece only.
        if (arc.kerbArc && ApplyKerbArc(arc, piece)) {
            allowance = arc.kerbAllowance;
            // A piece rotated by 180 degrees or more has its shift turned to the other side.
            shift = rotationDegrees >= 180.0 ? -arc.kerbShift : arc.kerbShift;
        }
        double extentsDepth = 0.0;
        if (!MeasureBlock(m_blockId, m_dRotation, size, extentsDepth)) return false;
        // Half the allowance lengthens the piece, and so each step of the run.
        length = size.length + allowance / 2;
        depth = size.depth;
        AcGePoint3d c = size.centre;
        c.y += shift;

        if (i == 1) {
            if (!CheckLengths(pl, m_dSpacing + length, true)) {
                acutPrintf(kEntityLengthFault);
                return false;
            }
            module = m_dSpacing + length;
        }
        const bool firstOpen = !closed && i == 1;
        const bool lastOpen = !closed && i == n - 1;
        // Ends next to a corner move by type. Type 0 pulls back by a gap and half a depth, and
        // type 1 by half a gap and half the first depth. Type 2 keeps half a piece and a gap clear
        // for the corner piece, type 3 reaches 0.499 of a piece past the corner to be mitred, and
        // type 4 reaches half a gap past. An open polyline's own first start and last end do not
        // move.
        switch (m_nCorner) {
        case 0:
            if (!firstOpen) start += m_dSpacing + depth / 2;
            if (!lastOpen) end -= m_dSpacing + depth / 2;
            if (i == 1 && n > 2 && !CheckPuslekEdging(pl, module, depth)) {
                acutPrintf(kEdgingFault);
                return false;
            }
            break;
        case 1:
            if (!firstOpen) start += m_dSpacing / 2 + d0 / 2;
            if (!lastOpen) end -= m_dSpacing / 2 + d0 / 2;
            break;
        case 2: {
            double gap = m_dSpacing;
            if (!firstOpen) {
                if (m_nEnding == 1) gap = GetEvenGap(start + length / 2, end - depth / 2, length);
                // A gap below the small length leaves no room for the corner piece, so the whole
                // placement fails.
                if (gap < tolerance::kSmallLength) {
                    acutPrintf(L"\nInfo v i(%d.) Eps %g < %f, ", i, gap, tolerance::kSmallLength);
                    acutPrintf(L"\nCHYBA: v délce segmentu (%d.) či délce entity < %f, \nFunkci nelze provést nad zvolenou entitou !",
                               i, tolerance::kSmallLength);
                    return false;
                }
                start += length / 2 + gap;
            } else if (m_nEnding == 1) {
                gap = GetEvenGap(start, end - depth / 2, length);
                if (gap < tolerance::kSmallLength) {
                    acutPrintf(kLengthFault);
                    return false;
                }
            }
            if (!lastOpen) end -= depth / 2 + gap;
            break;
        }
        case 3:
            if (!firstOpen) start -= 0.499 * length;
            if (!lastOpen && m_nEnding == 1) end += 0.499 * length;
            break;
        case 4:
            if (!firstOpen) start -= m_dSpacing / 2;
            if (!lastOpen) end += m_dSpacing / 2;
            break;
        default: break;
        }

        // An approximated polyline is placed as one run over its whole length, ignoring the corner
        // moves above, at the first segment that fits; the walk then ends.
        if (m_bApproximated) {
            double whole0 = 0, whole1 = 0;
            if (!CheckLengths(pl, m_dSpacing + length, false)) {
                acutPrintf(kEntityLengthFault);
                return false;
            }
            double sp = 0, ep = 0;
            pl->getStartParam(sp);
            pl->getEndParam(ep);
            pl->getDistAtParam(sp, whole0);
            pl->getDistAtParam(ep, whole1);
            PlaceRun(pl, whole0 + m_dOffsetStart, whole1 - m_dOffsetEnd, length, c, results, i);
            return true;
        }
        PlaceRun(pl, start, end, length, c, results, i);

        // Vertex i % n is the segment's end, which wraps to vertex 0 (distance 0) for the closing
        // segment; the corner piece takes the curve's frame there.
        if (m_nCorner == 2 && !lastOpen) {
            double vertexDist = 0;
            pl->getDistAtParam(i % n, vertexDist);
            AcGeMatrix3d frame;
            if (GetFrameAtDistance(pl, vertexDist, frame)) {
                AcDbBlockReference* ref = InsertPiece(c, m_dRotation);
                if (!ref) {
                    acutPrintf(L"\nCHYBA:pri práci s blokem!");
                    return false;
                }
                ref->transformBy(frame);
                results.append(ref);
            }
        }
    }
    return true;
}
