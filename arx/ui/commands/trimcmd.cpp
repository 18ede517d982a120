// vtrim: placed pieces cut along a boundary, at once inside a closed boundary or piece by piece with
// one step back; the selection, point-chain and distance helpers it shares with other commands.
#include "trimcmd.h"

#include "../fill/trimmer.h"
#include "../fill/trimutil.h"
#include "../service/vorndatamgr.h"

#include "shared/autotrans.h"
#include "shared/blkutil.h"
#include "shared/dbutil.h"
#include "shared/stringmap.h"

#include <arx/db/block_reference.h>
#include <arx/db/curve.h>
#include <arx/db/database.h>
#include <arx/db/extents.h>
#include <arx/db/host_services.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/polyline.h>
#include <arx/db/region.h>
#include <arx/db/text.h>
#include <arx/db/transaction.h>
#include <arx/ed/ads.h>
#include <arx/ed/input.h>
#include <arx/ed/prompt.h>
#include <arx/ed/selection.h>
#include <arx/ed/status_bar.h>
#include <arx/ge/tolerances.h>
#include <arx/rx/print.h>
#include <win/format.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The progress meter of the batch cut, restored on every way out.
class TrimProgress {
public:
    TrimProgress() { acedSetStatusBarProgressMeter(L"Probíhá ořezávání prvků", 0, 100); }
    ~TrimProgress() { acedRestoreStatusBar(); }
    TrimProgress(const TrimProgress&) = delete;
    TrimProgress& operator=(const TrimProgress&) = delete;
};

// The parts of the piece as the trimmer cut them against the boundary; false when it could not be cut.
bool cutPiece(CTrimmer& trimmer, AcDbBlockReference* ref, AcDbVoidPtrArray& parts) {
    if (!trimmer.setEntity(ref) || !trimmer.trim()) return false;
    trimmer.getResults(parts, 16);
    return true;
}

// The new reference takes the old one's place (id, handle, extended data, extension dictionary);
// the old reference's attributes go with it, since the new one brings its own.
bool handOverPiece(AcDbBlockReference*& ref, AcDbBlockReference* rebuilt) {
    AcDbObjectIdArray oldAttributes;
    if (AcDbObjectIterator* it = ref->attributeIterator()) {
        for (it->start(); !it->done(); it->step())
            if (!it->objectId().isNull()) oldAttributes.append(it->objectId());
        delete it;
    }
    Acad::ErrorStatus es = ref->handOverTo(rebuilt, true, true);
    if (es != Acad::eOk) {
        note_status(es);
        delete rebuilt;
        return false;
    }
    for (int i = 0; i < oldAttributes.length(); ++i) {
        AcDbEntity* attribute = nullptr;
        if (acdbOpenObject(attribute, oldAttributes[i], AcDb::kForWrite) != Acad::eOk) continue;
        attribute->erase();
        attribute->close();
    }
    delete ref;
    ref = rebuilt;
    return true;
}

// Whether the piece lies wholly inside: judged by its sample points, or, when it yields none (its
// block cannot be exploded, as a reference scaled unequally along its axes, or holds no curve), by
// the corners of its extents. A piece whose sample points lie inside may still reach out through a
// notch of the boundary between them: one that meets the boundary is not inside. A piece that
// cannot be judged is not inside.
bool pieceLiesInside(const CRegionPointTest& region, const AcDbCurve* boundary, const AcDbBlockReference* ref) {
    AcGePoint3dArray samples;
    GetEntitySamplePoints(ref, 4, samples);
    if (!samples.isEmpty()) {
        if (!IsInsideRegion(region, ref)) return false;
        AcGePoint3dArray meets;
        return ref->intersectWith(boundary, AcDb::kOnBothOperands, meets) == Acad::eOk && meets.isEmpty();
    }
    AcDbExtents extents;
    if (ref->getGeomExtents(extents) != Acad::eOk || !extents.isValid()) return false;
    const AcGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
    for (const AcGePoint3d& corner : {lo, AcGePoint3d(hi.x, lo.y, lo.z), hi, AcGePoint3d(lo.x, hi.y, hi.z)}) {
        AcBr::Relation relation = AcBr::kUnknown;
        if (!region.relation(corner, relation) || relation != AcBr::kInside) return false;
    }
    return true;
}

// One selected piece of the batch cut; the reference is open for write and stays open.
void trimOnePieceInside(CTrimmer& trimmer, const AcDbCurve* boundary, const CRegionPointTest& region,
                        AcDbBlockReference*& ref) {
    if (pieceLiesInside(region, boundary, ref)) {
        ref->erase();
        return;
    }
    AcDbVoidPtrArray parts;
    if (!cutPiece(trimmer, ref, parts)) return;
    AcDbVoidPtrArray kept;
    bool drawn = false;
    for (int i = 0; i < parts.length(); ++i) {
        auto* part = static_cast<AcDbEntity*>(parts[i]);
        bool definition = AcDbAttributeDefinition::cast(part) != nullptr;
        // A part across a notch of the boundary ends on it at both ends: its middle tells it is outside.
        if (definition || IsOutsideRegion(region, part) || BridgesOutsideRegion(region, part)) {
            kept.append(part);
            drawn = drawn || !definition;
        } else {
            delete part;
        }
    }
    // Attribute definitions alone draw nothing: such a piece lay inside and goes.
    if (!drawn) {
        delete_all(kept);
        ref->erase();
        return;
    }
    AcDbBlockReference* rebuilt = rebuildTrimmedPiece(ref, kept);
    delete_all(kept);
    if (rebuilt) handOverPiece(ref, rebuilt);
}

// Whether the part lies on the far side of the boundary from the pick: the line from the pick to
// one of its end points (the other one when the first lies on the boundary) crosses the boundary.
bool liesBeyondBoundary(const AcDbCurve* boundary, const AcDbCurve* part, const AcGePoint3d& pick) {
    AcGePoint3d point;
    if (part->getStartPoint(point) != Acad::eOk) return false;
    AcGePoint3d closest;
    if (boundary->getClosestPointTo(point, closest, false) == Acad::eOk && closest.isEqualTo(point)) {
        if (part->getEndPoint(point) != Acad::eOk) return false;
    }
    AcDbLine probe(pick, point);
    AcGePoint3dArray hits;
    if (boundary->intersectWith(&probe, AcDb::kOnBothOperands, hits) != Acad::eOk) return false;
    return !hits.isEmpty();
}

// One pick of the step-by-step cut, inside the current transaction.
void trimPickedPiece(AcDbCurve* boundary, CTrimmer& trimmer, const ads_name name, const ads_point picked) {
    AcGePoint3d pick;
    acdbUcs2Wcs(AcGePoint3d(picked[0], picked[1], picked[2]), pick, false);
    AcDbObjectId id;
    if (acdbGetObjectId(id, name) != Acad::eOk) return;
    AcDbBlockReference* ref = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(ref, id, AcDb::kForWrite); es != Acad::eOk) {
        if (es == Acad::eOnLockedLayer) ReportLockedLayer();
        note_status(es);
        return;
    }
    AcDbVoidPtrArray parts;
    if (!cutPiece(trimmer, ref, parts)) {
        ref->close();
        return;
    }
    AcDbVoidPtrArray kept;
    bool anyCurve = false;
    for (int i = 0; i < parts.length(); ++i) {
        auto* part = static_cast<AcDbEntity*>(parts[i]);
        const AcDbCurve* curve = AcDbCurve::cast(part);
        if (AcDbAttributeDefinition::cast(part)) {
            kept.append(part);
        } else if (curve && liesBeyondBoundary(boundary, curve, pick)) {
            kept.append(part);
            anyCurve = true;
        } else {
            delete part;
        }
    }
    if (anyCurve) {
        if (AcDbBlockReference* rebuilt = rebuildTrimmedPiece(ref, kept)) handOverPiece(ref, rebuilt);
    }
    delete_all(kept);
    ref->close();
}

// Appends the points after p0 up to p1 (parameters t0, t1) of the curve, halving the span until the
// middle of each chord lies within sag of the curve.
void sample_span(const AcDbCurve* curve, double t0, const AcGePoint3d& p0, double t1, const AcGePoint3d& p1, double sag,
                 int depth, AcGePoint3dArray& points) {
    const double tm = 0.5 * (t0 + t1);
    AcGePoint3d pm;
    constexpr int kMaxDepth = 20;
    if (depth < kMaxDepth && curve->getPointAtParam(tm, pm) == Acad::eOk &&
        (depth < 2 || pm.distanceTo(p0 + (p1 - p0) * 0.5) > sag)) {
        sample_span(curve, t0, p0, tm, pm, sag, depth + 1, points);
        sample_span(curve, tm, pm, t1, p1, sag, depth + 1, points);
        return;
    }
    points.append(p1);
}

}  // namespace

bool SampleBoundaryClosely(const AcDbCurve* boundary, AcGePoint3dArray& points) {
    double start = 0.0, end = 0.0;
    if (boundary->getStartParam(start) != Acad::eOk || boundary->getEndParam(end) != Acad::eOk || !(end > start))
        return false;
    // A polyline's vertices lie at whole parameters: each span between them is sampled alone, so
    // every vertex is a point of the polygon.
    std::vector<double> breaks{start};
    if (AcDbPolyline::cast(boundary))
        for (double t = std::floor(start) + 1.0; t < end; t += 1.0) breaks.push_back(t);
    breaks.push_back(end);
    AcGePoint3d p0;
    if (boundary->getPointAtParam(start, p0) != Acad::eOk) return false;
    points.append(p0);
    for (size_t i = 0; i + 1 < breaks.size(); ++i) {
        AcGePoint3d p1;
        if (boundary->getPointAtParam(breaks[i + 1], p1) != Acad::eOk) return false;
        sample_span(boundary, breaks[i], p0, breaks[i + 1], p1, vorn::ge::tolerance::kPlacement, 0, points);
        p0 = p1;
    }
    return true;
}

bool SelectionSetToIds(const ads_name ss, AcDbObjectIdArray& ids) {
    if (ss[0] == 0 && ss[1] == 0) return false;
    Adesk::Int32 length = 0;
    if (acedSSLength(ss, &length) != RTNORM) return false;
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name member;
        AcDbObjectId id;
        if (acedSSName(ss, i, member) != RTNORM) return false;
        if (Acad::ErrorStatus es = acdbGetObjectId(id, member); es != Acad::eOk) {
            note_status(es);
            return false;
        }
        ids.append(id);
    }
    return true;
}

resbuf* PointsToResbufList(const AcGePoint3dArray& points) {
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    for (int i = 0; i < points.length(); ++i) {
        resbuf* rb = acutNewRb(RT3DPOINT);
        if (!rb) {
            acutRelRb(head);
            return nullptr;
        }
        rb->resval.rpoint[0] = points[i].x;
        rb->resval.rpoint[1] = points[i].y;
        rb->resval.rpoint[2] = points[i].z;
        if (tail) tail->rbnext = rb;
        else head = rb;
        tail = rb;
    }
    return head;
}

bool StringToDistance(const ACHAR* text, double& value) {
    value = 0.0;
    if (!text) return false;
    ads_real parsed = 0.0;
    if (acdbDisToF(text, -1, &parsed) != RTNORM) return false;
    value = parsed;
    return true;
}

bool pickTrimBoundary(AcDbCurve*& boundary) {
    boundary = nullptr;
    ads_name name;
    ads_point picked;
    if (acedEntSel(L"\nVyberte hranici: ", name, picked) != RTNORM) return false;
    AcDbObjectId id;
    if (Acad::ErrorStatus es = acdbGetObjectId(id, name); es != Acad::eOk) {
        note_status(es);
        return false;
    }
    AcDbEntity* ent = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(ent, id, AcDb::kForRead); es != Acad::eOk) {
        note_status(es);
        return false;
    }
    boundary = AcDbCurve::cast(ent);
    if (!boundary) {
        ent->close();
        return false;
    }
    return true;
}

bool selectTrimmedPieces(const AcDbCurve* boundary, AcDbObjectIdArray& ids, bool& batch) {
    batch = false;
    if (!IsClosedOutline(boundary)) return true;
    // The crossing polygon follows the boundary to within a placement's tolerance (every vertex, and
    // curves in chords that close), so it misses no piece that reaches into the boundary; the
    // selection takes it in user coordinates.
    AcGePoint3dArray points;
    if (!SampleBoundaryClosely(boundary, points)) return false;
    for (int i = 0; i < points.length(); ++i) {
        AcGePoint3d user;
        acdbWcs2Ucs(points[i], user, false);
        points[i] = user;
    }
    resbuf* polygon = PointsToResbufList(points);
    if (!polygon) return false;
    std::unique_ptr<resbuf, decltype(&acutRelRb)> polygonOwner(polygon, &acutRelRb);
    resbuf filter{};
    filter.restype = 0;
    filter.resval.rstring = const_cast<ACHAR*>(L"INSERT");

    ACHAR answer[132] = {};
    acedInitGet(0, L"Ano Ne _Yes No");
    int rc = acedGetKword(L"\nChcete ořezat entity uvnitř hranice [Ano/Ne] <Ano>: ", answer);
    if (rc == RTNONE) {
        wcscpy(answer, L"Yes");
    } else if (rc != RTNORM) {
        return false;
    }
    if (CString(answer).CompareNoCase(L"No") == 0) return true;
    batch = true;
    ads_name ss;
    if (acedSSGet(L"_CP", polygon, nullptr, &filter, ss) != RTNORM) return false;
    bool ok = SelectionSetToIds(ss, ids);
    acedSSFree(ss);
    return ok;
}

bool runTrim(AcDbCurve* boundary, const AcDbObjectIdArray& ids, bool batch) {
    if (batch && IsClosedOutline(boundary)) return trimPiecesInside(boundary, ids);
    return trimPiecesInteractive(boundary);
}

bool trimPiecesInside(AcDbCurve* boundary, const AcDbObjectIdArray& ids) {
    TrimProgress progress;
    AcDbRegion* regionMade = nullptr;
    if (!CreateRegionFromCurve(boundary, regionMade)) {
        acutPrintf(L"\nCHYBA: Z hranice nelze vytvořit oblast.");
        return false;
    }
    std::unique_ptr<AcDbRegion> region(regionMade);
    CRegionPointTest regionTest(region.get());
    CTrimmer trimmer;
    trimmer.setBoundary(boundary);
    const int count = ids.length();
    bool locked = false;
    for (int i = 0; i < count; ++i) {
        acedSetStatusBarProgressMeterPos(static_cast<int>(static_cast<double>(i) / count * 100.0));
        if (acedUsrBrk()) return false;  // stopped by the user: the host takes back the pieces cut
        AcDbBlockReference* ref = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(ref, ids[i], AcDb::kForWrite);
        locked = locked || es == Acad::eOnLockedLayer;
        if (es != Acad::eOk) continue;
        trimOnePieceInside(trimmer, boundary, regionTest, ref);
        ref->close();
    }
    // The pieces on a locked layer stay whole; the user is told once.
    if (locked) ReportLockedLayer();
    return true;
}

bool trimPiecesInteractive(AcDbCurve* boundary) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbTransactionManager* tm = db ? db->transactionManager() : nullptr;
    if (!tm) return false;
    // The cut needs only the boundary's intersections; an open boundary makes no region, and none
    // is asked for here.
    CTrimmer trimmer;
    trimmer.setBoundary(boundary);
    tm->startTransaction();
    for (;;) {
        acedInitGet(0, L"Zpět Konec _Undo eXit");
        ads_name name;
        ads_point picked;
        int rc = acedEntSel(
            L"\nVyberte entitu k oříznutí (ukažte na stranu, která má být ořezána) [Zpět/Konec] <Konec>:", name, picked);
        if (rc == RTKWORD) {
            ACHAR keyword[32] = {};
            acedGetInput(keyword);
            if (CString(keyword).CompareNoCase(L"Undo") == 0) {
                tm->abortTransaction();
                tm->startTransaction();
                continue;
            }
            tm->endTransaction();
            return true;
        }
        if (rc == RTCAN) {
            tm->abortTransaction();
            return true;
        }
        if (rc != RTNORM) {
            tm->endTransaction();
            return true;
        }
        tm->endTransaction();
        tm->startTransaction();
        try {
            trimPickedPiece(boundary, trimmer, name, picked);
        } catch (...) {
            // The cuts made so far stay; no transaction is left open behind the command.
            tm->endTransaction();
            throw;
        }
    }
}

AcDbBlockReference* rebuildTrimmedPiece(const AcDbBlockReference* ref, AcDbVoidPtrArray& parts) {
    if (parts.isEmpty()) return nullptr;
    CStringMap attributes;
    if (!GetBlockAttributes(ref, attributes)) return nullptr;
    // The parts go back into block coordinates and take the reference's colour.
    AcGeMatrix3d toBlock = ref->blockTransform().inverse();
    for (int i = 0; i < parts.length(); ++i) {
        auto* part = static_cast<AcDbEntity*>(parts[i]);
        if (!part) continue;
        part->transformBy(toBlock);
        part->setColorIndex(0);
    }
    auto id = attributes.find(L"ID");
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    if (id == attributes.end() || !mgr) return nullptr;
    std::unique_ptr<CVornPiece> piece(mgr->getPieceByID(id->second));
    if (!piece || !piece->m_pShape) return nullptr;
    const CString& prefix = piece->m_pShape->m_strFileName;
    std::vector<ACHAR> name(static_cast<std::size_t>(prefix.GetLength()) + 33);
    if (!MakeUniqueBlockName(prefix, name.data(), name.size())) return nullptr;
    AcDbObjectId blockId;
    if (!CreateBlockDefinition(parts, name.data(), blockId)) return nullptr;
    delete_all(parts);
    AcDbBlockReference* rebuilt = nullptr;
    if (!InsertBlockWithAttributes(blockId, AcGePoint3d::kOrigin, 1.0, 0.0, rebuilt)) return nullptr;
    if (!attributes.empty()) SetBlockAttributesFromMap(rebuilt, attributes);
    // Exactly the old placement, whatever the current user coordinate system.
    AcGeMatrix3d placement = ref->blockTransform();
    rebuilt->transformBy(placement * rebuilt->blockTransform().inverse());
    rebuilt->setBlockTransform(placement);
    rebuilt->setPropertiesFrom(ref);
    return rebuilt;
}

void cmdTrim() {
    RunWorkerCatchAll([] {
        AcDbCurve* boundary = nullptr;
        if (!pickTrimBoundary(boundary)) return false;
        std::unique_ptr<AcDbCurve, void (*)(AcDbCurve*)> closeBoundary(boundary, [](AcDbCurve* c) { c->close(); });
        // An outline another program wrote as an open curve that ends where it starts is the closed
        // one, as for the fill: the cut works on a closed copy and the drawing's curve stays as it is.
        std::unique_ptr<AcDbCurve> closedCopy;
        if (!boundary->isClosed() && IsClosedOutline(boundary)) {
            closedCopy.reset(AcDbCurve::cast(boundary->clone()));
            if (closedCopy && !CloseOutline(closedCopy.get())) closedCopy.reset();
        }
        AcDbCurve* outline = closedCopy ? closedCopy.get() : boundary;
        AcDbObjectIdArray ids;
        bool batch = false;
        if (!selectTrimmedPieces(outline, ids, batch)) return false;
        return runTrim(outline, ids, batch);
    });
}
