// AcVornColumn: properties, placing from the anchor, drawing, its grip and its record.
#include "vorncolumn.h"

#include "vornanchor.h"
#include "vorncoreapp.h"
#include "vorndraw.h"
#include "vornfiling.h"
#include "vornstyle.h"
#include "wallvertex.h"

#include <arx/db/open.h>
#include <arx/gi/geometry.h>

#include <algorithm>

ACRX_DXF_DEFINE_MEMBERS(AcVornColumn, AcDbCurve, kVornCoreDwgVersion, kVornCoreMaintenance, 0, ACVORNCOLUMN,
                        kVornCoreAppName)

namespace {
// Version 2 added the product line (shape) at the end of the record.
constexpr Adesk::Int16 kColumnVersion = 2;
}  // namespace

AcVornColumn::AcVornColumn() = default;

AcVornColumn::~AcVornColumn() = default;

double AcVornColumn::getAngle() const {
    assertReadEnabled();
    return m_angle;
}

Acad::ErrorStatus AcVornColumn::setAngle(double angle) {
    assertWriteEnabled();
    m_angle = angle;
    return Acad::eOk;
}

double AcVornColumn::getHeight() const {
    assertReadEnabled();
    return m_height;
}

Acad::ErrorStatus AcVornColumn::setHeight(double height) {
    assertWriteEnabled();
    m_height = height;
    return Acad::eOk;
}

double AcVornColumn::getLength() const {
    assertReadEnabled();
    return m_length;
}

Acad::ErrorStatus AcVornColumn::setLength(double length) {
    assertWriteEnabled();
    m_length = length;
    return Acad::eOk;
}

double AcVornColumn::getWidth() const {
    assertReadEnabled();
    return m_width;
}

Acad::ErrorStatus AcVornColumn::setWidth(double width) {
    assertWriteEnabled();
    m_width = width;
    return Acad::eOk;
}

AcGePoint3d AcVornColumn::getPosition() const {
    assertReadEnabled();
    return m_position;
}

Acad::ErrorStatus AcVornColumn::setPosition(const AcGePoint3d& position) {
    assertWriteEnabled();
    m_position = position;
    return Acad::eOk;
}

AcGeVector3d AcVornColumn::getDirection() const {
    assertReadEnabled();
    return m_direction;
}

Acad::ErrorStatus AcVornColumn::setDirection(const AcGeVector3d& direction) {
    assertWriteEnabled();
    // The side is recomputed from the new direction and the current normal: direction X with
    // normal Z gives X × (−Z) = +Y, the default side.
    m_direction = direction.normal();
    m_side = m_direction.crossProduct(-m_normal).normal();
    return Acad::eOk;
}

AcGeVector3d AcVornColumn::getNormal() const {
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcVornColumn::setNormal(const AcGeVector3d& normal) {
    assertWriteEnabled();
    m_normal = normal;
    // The side is recomputed here too; getEcs normalizes every axis, so the length of these
    // vectors does not reach the drawing.
    m_side = m_direction.crossProduct(-m_normal);
    return Acad::eOk;
}

AcDbObjectId AcVornColumn::getStyle() const {
    assertReadEnabled();
    return m_style;
}

Acad::ErrorStatus AcVornColumn::setStyle(AcDbObjectId style) {
    assertWriteEnabled();
    m_style = style;
    return Acad::eOk;
}

AcDbObjectId AcVornColumn::getAnchor() const {
    assertReadEnabled();
    return m_anchor;
}

Acad::ErrorStatus AcVornColumn::setAnchor(AcDbObjectId anchor) {
    assertWriteEnabled();
    m_anchor = anchor;
    return Acad::eOk;
}

VornProps AcVornColumn::getVornProps() const {
    assertReadEnabled();
    return m_props;
}

Acad::ErrorStatus AcVornColumn::setVornProps(const VornProps& props) {
    assertWriteEnabled();
    m_props = props;
    return Acad::eOk;
}

// The pointer stays valid only until the slab id is next set.
const wchar_t* AcVornColumn::getSlabID() const { return m_slabId.c_str(); }

Acad::ErrorStatus AcVornColumn::setSlabID(const wchar_t* slabId) {
    assertWriteEnabled();
    m_slabId = slabId ? slabId : L"";
    return Acad::eOk;
}

const wchar_t* AcVornColumn::getShape() const { return m_shape.c_str(); }

Acad::ErrorStatus AcVornColumn::setShape(const wchar_t* shape) {
    assertWriteEnabled();
    m_shape = shape ? shape : L"";
    return Acad::eOk;
}

// The base class copies its own data; of this class's fields only the anchor id is taken from the
// source. A source that is not a column is rejected after the base copy.
Acad::ErrorStatus AcVornColumn::copyFrom(const AcRxObject* source) {
    if (Acad::ErrorStatus es = AcDbCurve::copyFrom(source); es != Acad::eOk) return es;
    const AcVornColumn* other = AcVornColumn::cast(source);
    if (!other) return Acad::eInvalidInput;
    m_anchor = other->m_anchor;
    return Acad::eOk;
}

// Expects the column open for write, since the setters assert it. Position is the anchor vertex
// plus the segment direction times the anchor distance: vertex (0,0,0), direction (1,0,0),
// distance 250 gives (250,0,0).
Acad::ErrorStatus AcVornColumn::updateFromAnchor(AcVornAnchorColumnToWall* anchor) {
    if (!anchor) return Acad::eInvalidInput;
    AcVornWall* wall = nullptr;
    if (acdbOpenObject(wall, anchor->wallId(), AcDb::kForRead) != Acad::eOk || !wall) return Acad::eInvalidInput;
    const int k = anchor->vertexIndex();
    AcGePoint3d p;
    AcGeVector3d d;
    // A vertex that is gone, or a segment without a direction, leaves the column where it stands.
    Acad::ErrorStatus es = wall->vertexAt(k, p) == Acad::eOk ? WallSegmentDirection(wall, k, d) : Acad::eInvalidIndex;
    if (es != Acad::eOk) {
        wall->close();
        return es;
    }
    setPosition(p + d * anchor->distance());
    setDirection(d);
    AcVornColumnStyleCorner* corner = nullptr;
    // The typed open succeeds only when the style is a corner style, so only corner columns take
    // the vertex angle; if the angle cannot be found, the old one stays.
    if (acdbOpenObject(corner, m_style, AcDb::kForRead) == Acad::eOk && corner) {
        double angle = 0;
        if (WallVertexAngle(wall, k, angle) == Acad::eOk) setAngle(angle);
        corner->close();
    }
    wall->close();
    return Acad::eOk;
}

// Origin at the position, with the direction, side and normal as the x, y and z axes, each made
// unit length.
void AcVornColumn::getEcs(AcGeMatrix3d& ecs) const {
    assertReadEnabled();
    ecs.setCoordSystem(m_position, m_direction.normal(), m_side.normal(), m_normal.normal());
}

// An unopenable style draws nothing, yet returning true still marks the drawing as done.
// Parameters 0 to 3 carry angle, height, length and width, and the style's segments are in the
// column's own frame.
bool AcVornColumn::subWorldDraw(AcGiWorldDraw* mode) {
    AcVornColumnStyle* style = nullptr;
    if (acdbOpenObject(style, m_style, AcDb::kForRead) != Acad::eOk || !style) return true;
    style->setParams({{0, m_angle}, {1, m_height}, {2, m_length}, {3, m_width}});
    AcArray<AcGeLineSeg3d> segments;
    style->geometry(segments);
    AcGeMatrix3d ecs;
    getEcs(ecs);
    // The ECS push maps the style's segments into the world; the pop afterwards restores the
    // transform stack.
    mode->geometry().pushModelTransform(ecs);
    for (const AcGeLineSeg3d& s : segments) drawLineSeg(mode, s);
    mode->geometry().popModelTransform();
    style->close();
    return true;
}

Acad::ErrorStatus AcVornColumn::subErase(bool erasing) {
    AcVornAnchorColumnToWall* anchor = nullptr;
    // The anchor is opened even when erased (last argument), since unerasing finds it erased.
    // Without an anchor the column erases freely.
    if (acdbOpenObject(anchor, m_anchor, AcDb::kForWrite, true) != Acad::eOk || !anchor) return Acad::eOk;
    AcVornWall* wall = nullptr;
    Acad::ErrorStatus opened = acdbOpenObject(wall, anchor->wallId(), AcDb::kForWrite);
    // A wall on a locked layer cannot take the anchor off its list: the column stays, rather than
    // leave the wall naming an anchor that is gone.
    if (opened == Acad::eOnLockedLayer) {
        anchor->close();
        return Acad::eOnLockedLayer;
    }
    // Any other failure to open the wall skips its list but still erases or unerases the anchor.
    if (opened == Acad::eOk && wall) {
        bool listed = false;
        // The scan stops at the first match; adding or removing only on a mismatch keeps the list
        // free of repeats.
        for (int i = 0; i < wall->numRefObjects() && !listed; ++i) listed = wall->refObjectAt(i) == m_anchor;
        if (erasing && listed) wall->removeRefObject(m_anchor);
        else if (!erasing && !listed) wall->addRefObject(m_anchor);
        wall->close();
    }
    // The anchor follows the column only when its state differs, so it is not erased or unerased
    // twice.
    if (anchor->isErased() != erasing) anchor->erase(erasing);
    anchor->close();
    return Acad::eOk;
}

Acad::ErrorStatus AcVornColumn::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    m_position.transformBy(xform);
    m_direction.transformBy(xform);
    m_side.transformBy(xform);
    m_normal.transformBy(xform);
    // A column on a wall stands where its anchor says. Moved together with its wall it is there
    // already (the wall's reactor put it there, before or after this), so it is moved once.
    AcVornAnchorColumnToWall* anchor = nullptr;
    // When the anchor opens and its wall is found, position and direction are reset from the
    // anchor, discarding the transformed values; the side is rebuilt from the transformed normal.
    // If the wall cannot be found, the transformed frame stays.
    if (acdbOpenObject(anchor, m_anchor, AcDb::kForRead) == Acad::eOk && anchor) {
        updateFromAnchor(anchor);
        anchor->close();
    }
    return Acad::eOk;
}

// A single grip at the position; its index in the grip arrays is 0.
Acad::ErrorStatus AcVornColumn::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    gripPoints.append(m_position);
    return Acad::eOk;
}

// The offset never moves the column directly: the moved point is projected onto the wall segment
// and turned into an anchor distance. With no style, a style that forbids it, no anchor or no
// wall, the grip does nothing and still returns eOk.
Acad::ErrorStatus AcVornColumn::subMoveGripPointsAt(const AcDbIntArray&, const AcGeVector3d& offset) {
    assertWriteEnabled();
    AcVornColumnStyle* style = nullptr;
    if (acdbOpenObject(style, m_style, AcDb::kForRead) != Acad::eOk || !style) return Acad::eOk;
    const bool movable = style->isMoveByGripEnabled();
    style->close();
    if (!movable) return Acad::eOk;
    AcVornAnchorColumnToWall* anchor = nullptr;
    // Opened for write because setDistance asserts write, which lets undo restore the old
    // distance.
    if (acdbOpenObject(anchor, m_anchor, AcDb::kForWrite) != Acad::eOk || !anchor) return Acad::eOk;
    AcVornWall* wall = nullptr;
    if (acdbOpenObject(wall, anchor->wallId(), AcDb::kForRead) != Acad::eOk || !wall) {
        anchor->close();
        return Acad::eOk;
    }
    const int k = anchor->vertexIndex();
    const int n = wall->numVerts();
    AcGePoint3d a, b;
    // A column slides along the segment that starts at its vertex: at the last vertex there is none.
    const bool onSegment = k >= 0 && k < n - 1 && wall->vertexAt(k, a) == Acad::eOk && wall->vertexAt(k + 1, b) == Acad::eOk;
    // The wall is closed before updateFromAnchor, which opens it again for read.
    wall->close();
    if (onSegment) {
        AcGeLineSeg3d segment(a, b);
        const AcGePoint3d c = segment.closestPointTo(m_position + offset);
        // Clamps the distance so the column's length stays on the segment. Segment
        // (0,0,0)–(1000,0,0), length 200, moved point (1200,50,0): c is (1000,0,0), room 800,
        // distance 800. A segment shorter than the column gives room 0.
        const double room = std::max(0.0, a.distanceTo(b) - m_length);
        anchor->setDistance(std::min(room, a.distanceTo(c)));
        updateFromAnchor(anchor);
    }
    anchor->close();
    return Acad::eOk;
}

Acad::ErrorStatus AcVornColumn::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker, const AcGePoint3d&,
                                                  const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                  AcDbIntArray&) const {
    assertReadEnabled();
    // Only node snap answers, at the position.
    if (osnapMode == AcDb::kOsModeNode) snapPoints.append(m_position);
    return Acad::eOk;
}

// Version first, then the fields in the order dwgInFields reads them; version 2 appends the shape.
// The anchor is a hard ownership id, which makes the column its owner. Color and finish are cut to
// 16 bits.
Acad::ErrorStatus AcVornColumn::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer); es != Acad::eOk) return es;
    filer->writeInt16(kColumnVersion);
    filer->writeDouble(m_angle);
    filer->writeDouble(m_height);
    filer->writeDouble(m_length);
    filer->writeDouble(m_width);
    filer->writePoint3d(m_position);
    filer->writeVector3d(m_direction);
    filer->writeVector3d(m_side);
    filer->writeVector3d(m_normal);
    filer->writeHardPointerId(m_style);
    filer->writeHardOwnershipId(m_anchor);
    filer->writeInt16(static_cast<Adesk::Int16>(m_props.color));
    filer->writeInt16(static_cast<Adesk::Int16>(m_props.finish));
    filer->writeString(m_slabId.c_str());
    filer->writeString(m_shape.c_str());
    return filer->filerStatus();
}

Acad::ErrorStatus AcVornColumn::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer); es != Acad::eOk) return es;
    Adesk::Int16 version = 0;
    filer->readInt16(&version);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // A newer record becomes a proxy rather than being misread.
    if (version > kColumnVersion) return Acad::eMakeMeProxy;
    double angle = 0, height = 0, length = 0, width = 0;
    filer->readDouble(&angle);
    filer->readDouble(&height);
    filer->readDouble(&length);
    filer->readDouble(&width);
    AcGePoint3d position;
    AcGeVector3d direction, side, normal;
    filer->readPoint3d(&position);
    filer->readVector3d(&direction);
    filer->readVector3d(&side);
    filer->readVector3d(&normal);
    AcDbObjectId style, anchor;
    filer->readHardPointerId(&style);
    filer->readHardOwnershipId(&anchor);
    Adesk::Int16 color = 0, finish = 0;
    filer->readInt16(&color);
    filer->readInt16(&finish);
    std::wstring slab, shape;
    // The status readText returns is not checked here; the filer status check below catches a
    // failed read.
    vorn::core::readText(filer, slab);
    // Version 1 records end at the slab id, so their shape reads as empty.
    if (version >= 2) vorn::core::readText(filer, shape);
    // Everything was read into locals, so a failed read leaves the column exactly as it was.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_angle = angle;
    m_height = height;
    m_length = length;
    m_width = width;
    m_position = position;
    m_direction = direction;
    m_side = side;
    m_normal = normal;
    m_style = style;
    m_anchor = anchor;
    m_props.color = color;
    m_props.finish = finish;
    m_slabId = std::move(slab);
    m_shape = std::move(shape);
    return Acad::eOk;
}
