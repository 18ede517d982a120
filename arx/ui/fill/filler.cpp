// CBlockFiller: the grid of pieces over the boundary's extents, sorted into inside, outside and
// crossing pieces; crossing pieces cut into references of new blocks.
#include "filler.h"

#include "fillassert.h"
#include "fillgrid.h"
#include "trimmer.h"
#include "trimutil.h"

#include "shared/blkutil.h"
#include "shared/mkarxapp.h"

#include <arx/ed/input.h>
#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/circle.h>
#include <arx/db/curve.h>
#include <arx/db/database.h>
#include <arx/db/extents.h>
#include <arx/db/host_services.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/polyline.h>
#include <arx/db/region.h>
#include <arx/db/text.h>
#include <arx/ed/status_bar.h>
#include <arx/ge/intersect2d.h>
#include <arx/ge/path2d.h>
#include <arx/ge/planar_curve.h>
#include <arx/ge/plane.h>
#include <arx/ge/region2d.h>
#include <arx/ge/tolerances.h>
#include <arx/rx/print.h>
#include <win/format.h>
#include <win/memory.h>
#include <win/share.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

const wchar_t* const kModule = L"fill\\filler";
// Sizes, steps and a rotation below this are none.
constexpr double kTiny = vorn::ge::tolerance::kSmallLength;
// How far a piece's box is grown before it is looked up among the boundary's elements, so that a
// piece touching the boundary is always examined exactly.
constexpr double kBoxMargin = 1e-6;
// The most boxes one boundary element is cut into for the index.
constexpr double kMaxBoundaryBoxes = 4096.0;

// Entities owned by a phase of the fill, deleted whichever way it ends (an exhausted memory too).
struct OwnedEntities {
    AcDbVoidPtrArray items;
    OwnedEntities() = default;
    OwnedEntities(const OwnedEntities&) = delete;
    OwnedEntities& operator=(const OwnedEntities&) = delete;
    ~OwnedEntities() { delete_all(items); }
};

const wchar_t* module_folder() {
    CMkArxApp* app = CMkArxApp::GetApp();
    const wchar_t* folder = app ? app->GetModuleFolder() : nullptr;
    return folder ? folder : L"";
}

// Ends the host's progress meter whichever way a phase ends.
struct ProgressMeter {
    explicit ProgressMeter(const wchar_t* label) { acedSetStatusBarProgressMeter(label, 0, 100); }
    ~ProgressMeter() { acedRestoreStatusBar(); }
};

bool is_cut_curve(const AcDbEntity* ent) {
    return AcDbLine::cast(ent) || AcDbArc::cast(ent) || AcDbCircle::cast(ent) || AcDbPolyline::cast(ent);
}

// Points along a part that is a curve: its ends, quarter points and middle.
bool points_along(const AcDbEntity* ent, AcGePoint3d (&points)[5]) {
    const AcDbCurve* curve = AcDbCurve::cast(ent);
    if (!curve) return false;
    double s = 0.0, e = 0.0;
    if (curve->getStartParam(s) != Acad::eOk || curve->getEndParam(e) != Acad::eOk) return false;
    for (int i = 0; i < 5; ++i)
        if (curve->getPointAtParam(s + (e - s) * i / 4.0, points[i]) != Acad::eOk) return false;
    return true;
}

// True when some point of the part lies strictly inside the boundary, not on it.
bool liesWithin(const CRegionPointTest& test, const AcDbEntity* part) {
    AcGePoint3d points[5];
    if (!points_along(part, points)) {
        // Not a curve (a text, a hatch): judged by the corners of its extents.
        return IsInsideRegion(test, part);
    }
    for (const AcGePoint3d& p : points) {
        AcBr::Relation rel = AcBr::kUnknown;
        if (test.relation(p, rel) && rel == AcBr::kInside) return true;
    }
    return false;
}

// A reference every cell copies, with its attributes gathered once.
struct Prototype {
    const AcDbBlockReference* ref = nullptr;
    std::vector<const AcDbAttribute*> attributes;
    explicit Prototype(const AcDbBlockReference* r) : ref(r) {
        std::unique_ptr<AcDbObjectIterator> it(r->attributeIterator());
        for (it->start(); !it->done(); it->step())
            if (const AcDbAttribute* a = AcDbAttribute::cast(it->entity())) attributes.push_back(a);
    }
};

// The prototype (laid at the grid's origin) moved by the translation, with copies of its attributes:
// what laying the block at the cell would give, made from the prototype's fields without opening the
// block, looking at its attribute definitions or copying through a filer for every cell.
AcDbBlockReference* copy_moved(const Prototype& prototype, const AcGeMatrix3d& move) {
    const AcDbBlockReference* proto = prototype.ref;
    auto ref = std::make_unique<AcDbBlockReference>();
    if (ref->setBlockTableRecord(proto->blockTableRecord()) != Acad::eOk) return nullptr;
    ref->setPropertiesFrom(proto);
    ref->setNormal(proto->normal());
    ref->setScaleFactors(proto->scaleFactors());
    ref->setRotation(proto->rotation());
    ref->setPosition(move * proto->position());
    for (const AcDbAttribute* from : prototype.attributes) {
        auto to = std::make_unique<AcDbAttribute>();
        bool ok = to->setPropertiesFrom(from) == Acad::eOk && to->setTextStyle(from->textStyle()) == Acad::eOk &&
                  to->setInvisible(from->isInvisible()) == Acad::eOk &&
                  to->setHorizontalMode(from->horizontalMode()) == Acad::eOk &&
                  to->setVerticalMode(from->verticalMode()) == Acad::eOk && to->setNormal(from->normal()) == Acad::eOk &&
                  to->setPosition(move * from->position()) == Acad::eOk &&
                  to->setAlignmentPoint(move * from->alignmentPoint()) == Acad::eOk &&
                  to->setHeight(from->height()) == Acad::eOk && to->setRotation(from->rotation()) == Acad::eOk &&
                  to->setWidthFactor(from->widthFactor()) == Acad::eOk && to->setOblique(from->oblique()) == Acad::eOk &&
                  to->setTag(from->tagConst()) == Acad::eOk && to->setFieldLength(from->fieldLength()) == Acad::eOk &&
                  to->setTextString(from->textStringConst() ? from->textStringConst() : L"") == Acad::eOk &&
                  ref->appendAttribute(to.get()) == Acad::eOk;
        if (!ok) return nullptr;
        to.release();
    }
    return ref.release();
}

}  // namespace

// What a fill prepares once and asks for every cell.
struct CBlockFiller::Grid {
    AcDbObjectId blockId;
    double stepX = 0.0, stepY = 0.0;
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
    // The back-turn, and the lift back to the boundary's level: the pieces are laid in the plane
    // z = 0 of the user coordinate system, where the boundary is brought for the work.
    AcGeMatrix3d backTurn;
    // False when the back-turn is the identity: the pieces are then left as they were laid.
    bool turned = false;
    AcGeMatrix3d ucs;
    // The transform of a reference laid at the UCS origin; any other cell is that moved.
    AcGeMatrix3d protoTransform;
    AcGePoint3d protoPosition;
    // The block's geometry box (block coordinates) and one of its sample points.
    AcGePoint3d boxLo, boxHi;
    bool hasBox = false;
    AcGePoint3d samplePoint;
    // Every piece of a cell gives sample points, so a cell away from the boundary is all on one side.
    bool sidedPieces = false;
    // The boundary is small enough to lie wholly under one piece (its extents' diagonal is at most
    // that of the block's box, turned any way): a piece outside it may still be its one piece.
    bool smallBoundary = false;
    const AcDbRegion* region = nullptr;
    vorn::ge::ElementIndex boundaryIndex;

    AcGeMatrix3d cellTransform(double x, double y) const {
        AcGePoint3d world = ucs * AcGePoint3d(x, y, 0.0);
        return AcGeMatrix3d::translation(world - protoPosition) * protoTransform;
    }
    // True when the box of the geometry under the transform meets none of the boundary's elements.
    bool awayFromBoundary(const AcGeMatrix3d& xform) const {
        if (!hasBox) return false;
        vorn::ge::Box2d box;
        for (int i = 0; i < 8; ++i) {
            AcGePoint3d corner((i & 1) ? boxHi.x : boxLo.x, (i & 2) ? boxHi.y : boxLo.y, (i & 4) ? boxHi.z : boxLo.z);
            box.add(region->frame().toPlane(xform * corner));
        }
        std::vector<std::uint32_t> hits;
        boundaryIndex.query(box.grown(kBoxMargin), hits);
        return hits.empty();
    }
    bool boxInside(const CRegionPointTest& test, const AcGeMatrix3d& xform) const {
        AcBr::Relation rel = AcBr::kUnknown;
        return test.relation(xform * samplePoint, rel) && rel != AcBr::kOutside;
    }
};

CBlockFiller::CBlockFiller() = default;

CBlockFiller::~CBlockFiller() { clearResults(); }

void CBlockFiller::clearResults() { delete_all(m_results); }

void CBlockFiller::getResults(AcDbVoidPtrArray& results) const {
    for (int i = 0; i < m_results.length(); ++i) {
        AcRxObject* copy = static_cast<const AcRxObject*>(m_results[i])->clone();
        if (AcDbEntity::cast(copy)) results.append(copy);
        else delete copy;
    }
}

void CBlockFiller::takeResults(AcDbVoidPtrArray& results) {
    for (int i = 0; i < m_results.length(); ++i) {
        auto* obj = static_cast<AcRxObject*>(m_results[i]);
        if (AcDbEntity::cast(obj)) results.append(obj);
        else delete obj;
    }
    m_results.removeAll();
}

AcDbObjectId CBlockFiller::loadBlock() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return AcDbObjectId::kNull;
    AcDbObjectId id = FindBlockDefinition(m_strBlockName.c_str());
    if (!id.isNull()) return id;
    auto side = std::make_unique<AcDbDatabase>(false, true);
    std::wstring path = vorn::win::format(L"%s\\dwg\\%s.dwg", module_folder(), m_strBlockName.c_str());
    Acad::ErrorStatus es = side->readDwgFile(path.c_str(), _SH_DENYWR, false, nullptr);
    if (es == Acad::eFileNotFound) {
        side = std::make_unique<AcDbDatabase>(false, true);
        path = vorn::win::format(L"%s\\dwg\\patterns\\%s.dwg", module_folder(), m_strBlockName.c_str());
        es = side->readDwgFile(path.c_str(), _SH_DENYWR, false, nullptr);
    }
    if (es != Acad::eOk) {
        note_status(es);
        return AcDbObjectId::kNull;
    }
    es = db->insert(id, m_strBlockName.c_str(), side.get(), true);
    if (es != Acad::eOk) {
        note_status(es);
        return AcDbObjectId::kNull;
    }
    return id;
}

namespace {

// Adds the geometric extents of the block's entities (attribute definitions skipped, nested
// references by their own blocks); false when the block cannot be opened.
bool add_block_geometry(AcDbObjectId blockId, AcDbExtents& extents, bool& any) {
    AcDbBlockTableRecord* record = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(record, blockId, AcDb::kForRead);
    if (es != Acad::eOk) {
        note_status(es);
        return false;
    }
    AcDbBlockTableRecordIterator* it = nullptr;
    if (record->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* ent = nullptr;
            if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk) continue;
            if (AcDbAttributeDefinition::cast(ent)) {
            } else if (const AcDbBlockReference* ref = AcDbBlockReference::cast(ent)) {
                AcDbExtents nested;
                bool nestedAny = false;
                if (add_block_geometry(ref->blockTableRecord(), nested, nestedAny) && nestedAny) {
                    nested.transformBy(ref->blockTransform());
                    if (any) extents.addExt(nested);
                    else extents = nested;
                    any = true;
                }
            } else {
                AcDbExtents own;
                if (ent->getGeomExtents(own) == Acad::eOk && own.isValid()) {
                    if (any) extents.addExt(own);
                    else extents = own;
                    any = true;
                }
            }
            ent->close();
        }
        delete it;
    }
    record->close();
    return true;
}

// True when the boundary is plainly too wide for the piece's box (of that size, grown by tol on each
// side) to hold it in any position: its world extents' longer side is a length between two of its
// points, which the piece's frame shrinks by no more than the piece's largest scale. Only pieces
// lying in the world plane are judged so (a tilted frame projects lengths shorter); the margin of
// a tenth leaves every near case to the exact test. A fill's boundary far larger than its pieces is
// then not copied and sampled again for each piece along its edge.
bool boundary_wider_than_box(const AcDbBlockReference* piece, const AcDbCurve* boundary, const AcGeVector3d& size,
                             double tol) {
    if (!piece->normal().isParallelTo(AcGeVector3d::kZAxis)) return false;
    AcDbExtents world;
    if (boundary->getGeomExtents(world) != Acad::eOk || !world.isValid()) return false;
    const AcGeVector3d span = world.maxPoint() - world.minPoint();
    const AcGeScale3d scale = piece->scaleFactors();
    const double largest = std::max(std::fabs(scale.sx), std::fabs(scale.sy));
    const double reach = std::hypot(size.x + 2 * tol, size.y + 2 * tol) * largest;
    return std::max(span.x, span.y) > 1.1 * reach;
}

// True when the whole boundary lies within the piece's geometry box, seen in the piece's own frame:
// a boundary smaller than the piece, whose cut keeps nothing of the piece's outline strictly inside
// it, is still the place of that one piece.
bool covers_boundary(const AcDbBlockReference* piece, const AcDbCurve* boundary) {
    AcDbExtents box;
    bool any = false;
    if (!add_block_geometry(piece->blockTableRecord(), box, any) || !any) return false;
    const AcGeVector3d size = box.maxPoint() - box.minPoint();
    const double tol = kBoxMargin * std::max(1.0, std::max(size.x, size.y));
    if (boundary_wider_than_box(piece, boundary, size, tol)) return false;
    std::unique_ptr<AcRxObject> copy(boundary->clone());
    AcDbCurve* curve = AcDbCurve::cast(copy.get());
    AcDbExtents under;
    if (!curve || curve->transformBy(piece->blockTransform().inverse()) != Acad::eOk ||
        curve->getGeomExtents(under) != Acad::eOk)
        return false;
    return under.minPoint().x >= box.minPoint().x - tol && under.minPoint().y >= box.minPoint().y - tol &&
           under.maxPoint().x <= box.maxPoint().x + tol && under.maxPoint().y <= box.maxPoint().y + tol;
}

// Why the outline makes no region: where it touches or crosses itself (in the user's coordinates),
// or that it encloses nothing.
std::wstring outlineFailure(const AcDbCurve* boundary) {
    const auto form = vorn::db::shared_curve_of(boundary);
    if (form) {
        namespace tolerance = vorn::ge::tolerance;
        const double tol = tolerance::forMagnitude(AcGeContext::gTol.equalPoint(), form->coordinateMagnitude());
        const auto touches = vorn::ge::selfIntersections(form->toPath(form->flatteningTolerance()), tol);
        if (!touches.empty()) {
            AcGePoint3d at = form->frame().toWorld(touches.front().point), user = at;
            acdbWcs2Ucs(at, user, false);
            return vorn::win::format(L"Hranice se sama dotýká nebo protíná v bodě %.4f,%.4f.", user.x, user.y);
        }
    }
    return L"Hranice neohraničuje žádnou plochu.";
}

}  // namespace

bool CBlockFiller::blockExtents(AcDbObjectId blockId, AcDbExtents& extents) {
    // The extents always hold the block's origin, so the steps include the distance to the base point.
    extents.set(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    AcDbExtents geometry;
    bool any = false;
    if (!add_block_geometry(blockId, geometry, any)) return false;
    if (any) extents.addExt(geometry);
    return true;
}

double CBlockFiller::PieceCap() {
    // Kept free for the host, the drawing as it is, and the saving of the result.
    constexpr double kReserve = 256.0 * 1024 * 1024;
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    // Without the machine's figures, a cap that a small machine still holds.
    double avail = GlobalMemoryStatusEx(&status) ? static_cast<double>(status.ullAvailPhys) : 2e9;
    return std::max(0.0, avail - kReserve) / kBytesPerPiece;
}

double CBlockFiller::piecesPerCell(AcDbObjectId blockId) const {
    if (m_nType != fill_layout::kPattern) return 1.0;
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, blockId, AcDb::kForRead) != Acad::eOk) return 1.0;
    double n = 0.0;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (record->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* ent = nullptr;
            if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk) continue;
            if (AcDbBlockReference::cast(ent)) n += 1.0;
            ent->close();
        }
        delete it;
    }
    record->close();
    return std::max(n, 1.0);
}

bool CBlockFiller::crossesBoundary(const AcDbBlockReference* pPiece, const AcDbCurve* pBoundary, const Grid& grid) {
    // A piece whose box meets no boundary element cannot meet the boundary.
    AcDbExtents ext;
    if (pPiece->getGeomExtents(ext) == Acad::eOk && ext.isValid()) {
        vorn::ge::Box2d box;
        AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
        for (int i = 0; i < 8; ++i)
            box.add(grid.region->frame().toPlane(
                AcGePoint3d((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z)));
        std::vector<std::uint32_t> hits;
        grid.boundaryIndex.query(box.grown(kBoxMargin), hits);
        if (hits.empty()) return false;
    }
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, pPiece->blockTableRecord(), AcDb::kForRead) != Acad::eOk) return false;
    AcDbBlockTableRecordIterator* it = nullptr;
    bool crosses = false;
    if (record->newIterator(it) == Acad::eOk) {
        AcGeMatrix3d xform = pPiece->blockTransform();
        for (; !it->done() && !crosses; it->step()) {
            AcDbEntity* ent = nullptr;
            if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk) continue;
            if (is_cut_curve(ent)) {
                std::unique_ptr<AcDbEntity> copy(CopyEntity(ent));
                if (copy && copy->transformBy(xform) == Acad::eOk) {
                    AcGePoint3dArray points;
                    Acad::ErrorStatus es = copy->intersectWith(pBoundary, AcDb::kOnBothOperands, points);
                    if (es != Acad::eOk) note_status(es);
                    crosses = es == Acad::eOk && !points.isEmpty();
                }
            }
            ent->close();
        }
        delete it;
    }
    record->close();
    return crosses;
}

bool CBlockFiller::fill() {
    FILL_ASSERT_RETURN(kModule, m_pBoundary != NULL, false);
    clearResults();
    m_strFailure.clear();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return false;

    std::unique_ptr<AcDbCurve> clone(AcDbCurve::cast(m_pBoundary->clone()));
    if (!clone) return false;
    // An outline written as an open curve that ends where it starts is filled as the closed one.
    CloseOutline(clone.get());

    Grid grid;
    if (std::fabs(m_dRotation) > kTiny) {
        AcGePlane plane;
        AcDb::Planarity planarity;
        AcGeVector3d normal = AcGeVector3d::kZAxis;
        if (clone->getPlane(plane, planarity) == Acad::eOk && planarity != AcDb::kNonPlanar) normal = plane.normal();
        clone->transformBy(AcGeMatrix3d::rotation(-m_dRotation, normal, AcGePoint3d::kOrigin));
        grid.backTurn = AcGeMatrix3d::rotation(m_dRotation, normal, AcGePoint3d::kOrigin);
        grid.turned = true;
    }

    acdbUcsMatrix(grid.ucs, db);
    // A boundary above or below the plane z = 0 of the user coordinate system (a polyline's
    // elevation, a circle's centre) is filled there and its pieces are lifted back to its level;
    // one that does not lie parallel to that plane cannot be filled by the plane's grid.
    {
        AcGePlane plane;
        AcDb::Planarity planarity;
        if (clone->getPlane(plane, planarity) == Acad::eOk && planarity == AcDb::kPlanar) {
            const AcGeVector3d ucsZ = grid.ucs * AcGeVector3d::kZAxis;
            if (!plane.normal().isParallelTo(ucsZ)) {
                acutPrintf(L"\nCHYBA: Hranice neleží v rovině XY souřadného systému, vyplnit ji nelze.");
                return false;
            }
            const double level = (grid.ucs.inverse() * plane.pointOnPlane()).z;
            if (std::fabs(level) > 1e-9) {
                const AcGeVector3d lift = ucsZ.normal() * level;
                clone->transformBy(AcGeMatrix3d::translation(-lift));
                grid.backTurn = AcGeMatrix3d::translation(lift) * grid.backTurn;
                grid.turned = true;
            }
        }
    }

    // The boundary's extents in the user coordinate system, where the grid is laid: taken from the
    // boundary seen in that system, not from its world extents turned, which grow with the system's
    // turn and would shift the grid against the boundary.
    AcDbExtents ext;
    std::unique_ptr<AcDbCurve> seen(AcDbCurve::cast(clone->clone()));
    Acad::ErrorStatus es = seen ? seen->transformBy(grid.ucs.inverse()) : Acad::eOutOfMemory;
    if (es == Acad::eOk) es = seen->getGeomExtents(ext);
    if (es != Acad::eOk) {
        note_status(es);
        return false;
    }

    grid.blockId = loadBlock();
    if (grid.blockId.isNull()) {
        m_strFailure = vorn::win::format(L"Blok %s není ve výkresu a jeho výkres %s\\dwg\\%s.dwg ani %s\\dwg\\patterns\\%s.dwg "
                                         L"nelze načíst.",
                                         m_strBlockName.c_str(), module_folder(), m_strBlockName.c_str(), module_folder(),
                                         m_strBlockName.c_str());
        return false;
    }

    if (std::fabs(m_dSizeX) > kTiny && std::fabs(m_dSizeY) > kTiny) {
        grid.stepX = (m_dSizeX + m_dJointGap) * m_dScale;
        grid.stepY = (m_dSizeY + m_dJointGap) * m_dScale;
    } else {
        AcDbExtents blockExt;
        if (!blockExtents(grid.blockId, blockExt)) return false;
        grid.stepX = (blockExt.maxPoint().x - blockExt.minPoint().x + m_dJointGap) * m_dScale;
        grid.stepY = (blockExt.maxPoint().y - blockExt.minPoint().y + m_dJointGap) * m_dScale;
    }
    // A step of zero or less would lay the same cell for ever.
    if (!(grid.stepX > kTiny) || !(grid.stepY > kTiny) || !std::isfinite(grid.stepX) || !std::isfinite(grid.stepY)) {
        acutPrintf(L"\nCHYBA: Neplatný krok výplně (%g x %g).", grid.stepX, grid.stepY);
        return false;
    }

    AcDbRegion* region = nullptr;
    if (!CreateRegionFromCurve(clone.get(), region)) {
        m_strFailure = outlineFailure(clone.get());
        return false;
    }
    std::unique_ptr<AcDbRegion> regionOwner(region);
    grid.region = region;
    CRegionPointTest test(region);
    {
        // The boxes of the boundary's elements cut to about a cell's size: the box of a whole circle,
        // or of a long slanting edge, would cover cells far from the curve and send each of them
        // through the exact test.
        const double cell = std::max(grid.stepX, grid.stepY);
        std::vector<vorn::ge::Box2d> boxes;
        for (const auto& loop : region->geRegion().loops())
            for (const auto& el : loop.elements) {
                double pieces = std::ceil(el.length() / cell);
                int n = pieces > 1.0 ? static_cast<int>(std::min(pieces, kMaxBoundaryBoxes)) : 1;
                for (int k = 0; k < n; ++k)
                    boxes.push_back(n == 1 ? el.extents()
                                           : el.sub(static_cast<double>(k) / n, static_cast<double>(k + 1) / n).extents());
            }
        grid.boundaryIndex.build(boxes);
    }

    AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
    grid.left = lo.x - grid.stepX;
    grid.bottom = lo.y - grid.stepY;
    grid.right = hi.x + grid.stepX;
    grid.top = hi.y + grid.stepY;

    const bool alternate = (m_nFlags & fill_layout::kAlternate) != 0;
    const bool stepped = !alternate && (m_nFlags & fill_layout::kStepped) != 0;
    const double shiftX = std::fabs(m_dOffsetX) > kTiny ? grid.stepX - m_dOffsetX * m_dScale : 0.0;
    const double shiftY = std::fabs(m_dOffsetY) > kTiny ? grid.stepY - m_dOffsetY * m_dScale : 0.0;
    CFillGrid cells(grid.left, grid.bottom, grid.stepX, grid.stepY, shiftX, shiftY,
                    alternate ? CFillGrid::Layout::kAlternate
                              : stepped ? CFillGrid::Layout::kStepped : CFillGrid::Layout::kPlain);
    // Only a cell whose piece can reach the boundary's extents is laid: the piece's box, scaled,
    // placed at the cell, must meet them (without a box, a step around them is the reach).
    AcDbExtents pieceBox;
    bool anyGeometry = false;
    if (!add_block_geometry(grid.blockId, pieceBox, anyGeometry)) return false;
    if (anyGeometry) {
        AcGePoint3d bl = pieceBox.minPoint(), bh = pieceBox.maxPoint();
        const double pieceDiagonal = (bh - bl).length() * std::fabs(m_dScale);
        grid.smallBoundary = (hi - lo).length() <= std::sqrt(2.0) * pieceDiagonal * (1.0 + kBoxMargin);
        cells.setWindow(lo.x - bh.x * m_dScale, lo.y - bh.y * m_dScale, hi.x - bl.x * m_dScale, hi.y - bl.y * m_dScale);
    } else {
        cells.setWindow(grid.left, grid.bottom, grid.right, grid.top);
    }

    // A fill the machine cannot hold is refused before anything is laid.
    const double cap = PieceCap();
    const double perCell = piecesPerCell(grid.blockId);
    const double pieces = cells.count(cap / perCell) * perCell;
    if (!cells.isBounded()) {
        acutPrintf(L"\nCHYBA: Posunutí řad a sloupců nedává mřížku, výplň by neměla konce; změňte posunutí.");
        return false;
    }
    if (!(pieces <= cap)) {
        acutPrintf(L"\nCHYBA: Výplň by měla příliš mnoho prvků (%.0f, nejvýše %.0f), zvětšete prvek nebo zmenšete hranici.",
                   pieces, std::floor(cap));
        return false;
    }

    OwnedEntities crossing;
    if (!layGrid(clone.get(), test, grid, cells, crossing.items)) return false;

    OwnedEntities references;
    bool cut = trimCrossing(clone.get(), test, crossing.items, references.items);
    for (int i = 0; i < references.items.length(); ++i) {
        auto* ref = static_cast<AcDbEntity*>(references.items[i]);
        if (grid.turned) ref->transformBy(grid.backTurn);
        m_results.append(ref);
        references.items[i] = nullptr;
    }
    return cut;
}

bool CBlockFiller::layGrid(AcDbCurve* pBoundary, const CRegionPointTest& test, Grid& grid, const CFillGrid& cells,
                           AcDbVoidPtrArray& crossing) {
    // The reference every cell's transform derives from, and the sides its geometry can be judged by.
    AcDbBlockReference* proto = nullptr;
    if (!InsertBlockWithAttributes(grid.blockId, AcGePoint3d::kOrigin, m_dScale, 0.0, proto) || !proto) return false;
    std::unique_ptr<AcDbBlockReference> protoOwner(proto);
    grid.protoTransform = proto->blockTransform();
    grid.protoPosition = grid.ucs * AcGePoint3d::kOrigin;
    AcGeMatrix3d protoInverse = grid.protoTransform.inverse();
    {
        AcDbExtents box;
        bool any = false;
        if (add_block_geometry(grid.blockId, box, any) && any) {
            grid.boxLo = box.minPoint();
            grid.boxHi = box.maxPoint();
            grid.hasBox = true;
        }
        AcGePoint3dArray samples;
        GetEntitySamplePoints(proto, 4, samples);
        grid.sidedPieces = !samples.isEmpty();
        if (grid.sidedPieces) grid.samplePoint = protoInverse * samples[0];
    }
    // A pattern is exploded once: its piece references, as the prototype shows them, are what every
    // cell lays (moved to the cell); the pattern's other entities are not laid.
    OwnedEntities protoPieces;
    std::vector<Prototype> prototypes;
    if (m_nType == fill_layout::kPattern) {
        AcDbVoidPtrArray exploded;
        Acad::ErrorStatus es = proto->explode(exploded);
        if (es != Acad::eOk) note_status(es);
        for (int i = 0; i < exploded.length(); ++i) {
            auto* obj = static_cast<AcRxObject*>(exploded[i]);
            if (const AcDbBlockReference* nested = AcDbBlockReference::cast(obj)) {
                AcGePoint3dArray pts;
                GetEntitySamplePoints(nested, 4, pts);
                if (pts.isEmpty()) grid.sidedPieces = false;
                protoPieces.items.append(obj);
                prototypes.emplace_back(nested);
            } else {
                delete obj;
            }
        }
    } else {
        prototypes.emplace_back(proto);
    }

    ProgressMeter meter(L"Probíhá vytváření výplně");
    const double rows = static_cast<double>(cells.lastRow() - cells.firstRow() + 1);
    for (long long r = cells.firstRow(); r <= cells.lastRow(); ++r) {
        acedSetStatusBarProgressMeterPos(static_cast<int>(static_cast<double>(r - cells.firstRow()) / rows * 100.0));
        if (acedUsrBrk()) return false;  // stopped by the user: nothing of it is kept
        long long firstColumn = 0, lastColumn = -1;
        cells.columns(r, firstColumn, lastColumn);
        for (long long c = firstColumn; c <= lastColumn; ++c) {
            const AcGePoint2d cell = cells.position(c, r);
            if (!cells.inWindow(cell)) continue;
            const double x = cell.x, cellY = cell.y;

            // A cell whose geometry box meets no boundary element lies wholly on one side.
            AcGeMatrix3d xform = grid.cellTransform(x, cellY);
            bool away = grid.sidedPieces && grid.awayFromBoundary(xform);
            bool inside = away && grid.boxInside(test, xform);
            if (away && !inside) continue;

            const AcGeMatrix3d move = AcGeMatrix3d::translation(grid.ucs * AcGePoint3d(x, cellY, 0.0) - grid.protoPosition);
            OwnedEntities pieces;
            for (const Prototype& prototype : prototypes) {
                AcDbBlockReference* piece = copy_moved(prototype, move);
                if (!piece) return false;
                pieces.items.append(piece);
            }
            for (int i = 0; i < pieces.items.length(); ++i) {
                auto* piece = static_cast<AcDbBlockReference*>(pieces.items[i]);
                pieces.items[i] = nullptr;
                if (inside) {
                } else if (crossesBoundary(piece, pBoundary, grid)) {
                    crossing.append(piece);
                    continue;
                } else if (IsOutsideRegion(test, piece)) {
                    // A boundary under the piece without meeting its outline: the piece is cut to it.
                    if (grid.smallBoundary && covers_boundary(piece, pBoundary)) crossing.append(piece);
                    else delete piece;
                    continue;
                }
                if (grid.turned) piece->transformBy(grid.backTurn);
                m_results.append(piece);
            }
        }
    }
    return true;
}

bool CBlockFiller::trimCrossing(AcDbCurve* pBoundary, const CRegionPointTest& test, AcDbVoidPtrArray& crossing,
                                AcDbVoidPtrArray& references) {
    if (crossing.isEmpty()) return true;
    ProgressMeter meter(L"Probíhá ořezávání prvků");
    const int n = crossing.length();
    bool ok = true;
    CTrimmer trimmer;
    trimmer.setBoundary(pBoundary);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<AcDbBlockReference> piece(static_cast<AcDbBlockReference*>(crossing[i]));
        crossing[i] = nullptr;
        if (!ok) continue;  // the pieces after a failure are dropped
        acedSetStatusBarProgressMeterPos(static_cast<int>(static_cast<double>(i) / n * 100.0));
        if (acedUsrBrk()) {
            ok = false;
            continue;
        }
        AcGePoint3d position = piece->position();
        CStringMap attributes;
        GetBlockAttributes(piece.get(), attributes);
        trimmer.setEntity(piece.get());
        if (!trimmer.trim()) continue;

        AcDbVoidPtrArray parts, kept;
        trimmer.getResults(parts, 16);
        bool cutAway = false, within = false;
        for (int k = 0; k < parts.length(); ++k) {
            auto* part = static_cast<AcDbEntity*>(parts[k]);
            bool keep = AcDbAttributeDefinition::cast(part) != nullptr;
            if (!keep) {
                keep = !IsOutsideRegion(test, part) && !BridgesOutsideRegion(test, part);
                cutAway = cutAway || !keep;
                within = within || (keep && liesWithin(test, part));
            }
            if (keep) kept.append(part);
            else delete part;
        }
        // Nothing cut away: the piece only touches the boundary from inside and stays as it is.
        if (!cutAway) {
            delete_all(kept);
            references.append(piece.release());
            continue;
        }
        // What is left lies on the boundary only: a piece outside along an edge is no piece at all,
        // but a piece that the whole boundary lies under is the boundary's one piece.
        if (!within && (kept.isEmpty() || !covers_boundary(piece.get(), pBoundary))) {
            delete_all(kept);
            continue;
        }

        AcGeMatrix3d toOrigin = AcGeMatrix3d::translation(AcGePoint3d::kOrigin - position);
        for (int k = 0; k < kept.length(); ++k) {
            auto* part = static_cast<AcDbEntity*>(kept[k]);
            part->transformBy(toOrigin);
            part->setColorIndex(0);
        }
        std::unique_ptr<ACHAR[]> sourceName(GetBlockReferenceName(piece.get()));
        ACHAR uniqueName[256];
        if (!sourceName || !MakeUniqueBlockName(sourceName.get(), uniqueName)) {
            delete_all(kept);
            ok = false;
            continue;
        }
        AcDbObjectId newBlock;
        bool made = CreateBlockDefinition(kept, uniqueName, newBlock);
        delete_all(kept);  // what the new block did not take over
        if (!made) continue;
        AcDbBlockReference* ref = nullptr;
        if (!InsertBlockWithAttributes(newBlock, AcGePoint3d::kOrigin, 1.0, 0.0, ref) || !ref) continue;
        // The cut geometry is in world coordinates: the new reference sits at the piece's position
        // with the world's axes, whatever the current user coordinate system.
        ref->transformBy(AcGeMatrix3d::translation(position - AcGePoint3d::kOrigin) * ref->blockTransform().inverse());
        ref->setPropertiesFrom(piece.get());
        if (!attributes.empty()) SetBlockAttributesFromMap(ref, attributes);
        references.append(ref);
    }
    crossing.removeAll();
    return ok;
}
