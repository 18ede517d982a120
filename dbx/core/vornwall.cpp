// AcVornWall: vertices, properties, drawing, grips, snaps and its record.
#include "vornwall.h"

#include "vorncoreapp.h"
#include "vorndraw.h"
#include "vornfiling.h"
#include "vornstyle.h"

#include <arx/db/layer.h>
#include <arx/db/open.h>

ACRX_DXF_DEFINE_MEMBERS(AcVornWall, AcDbCurve, kVornCoreDwgVersion, kVornCoreMaintenance, 0, ACVORNWALL,
                        kVornCoreAppName)

namespace {
// Version 2 added the product line (shape) at the end of the record.
constexpr Adesk::Int16 kWallVersion = 2;
}  // namespace

// All three arrays start empty and grow 8 entries at a time; m_vertexData runs parallel to
// m_vertices, entry i belonging to vertex i.
AcVornWall::AcVornWall() : m_vertexData(0, 8), m_refObjects(0, 8), m_vertices(0, 8) {}

AcVornWall::~AcVornWall() = default;

Acad::ErrorStatus AcVornWall::addVertexAt(int index, const AcGePoint3d& point, const vertexData& data) {
    assertWriteEnabled();
    if (index < 0) return Acad::eInvalidIndex;
    // Inside the range vertex and data are overwritten together; any index at or past the end
    // appends, so index 7 on a 3-vertex wall lands at index 3.
    if (index < m_vertices.length()) {
        m_vertices[index] = point;
        m_vertexData[index] = data;
    } else {
        m_vertices.append(point);
        m_vertexData.append(data);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcVornWall::removeVertexAt(int index) {
    assertWriteEnabled();
    // An index out of range changes nothing and still reports eOk; removing from both arrays keeps
    // them parallel.
    if (index < 0 || index >= m_vertices.length()) return Acad::eOk;
    m_vertices.removeAt(index);
    m_vertexData.removeAt(index);
    return Acad::eOk;
}

Acad::ErrorStatus AcVornWall::vertexAt(int index, AcGePoint3d& point) const {
    assertReadEnabled();
    if (index < 0 || index >= m_vertices.length()) return Acad::eInvalidInput;
    point = m_vertices[index];
    return Acad::eOk;
}

Acad::ErrorStatus AcVornWall::vertexDataAt(int index, vertexData& data) const {
    assertReadEnabled();
    if (index < 0 || index >= m_vertexData.length()) return Acad::eInvalidInput;
    data = m_vertexData[index];
    return Acad::eOk;
}

int AcVornWall::numVerts() const {
    assertReadEnabled();
    return m_vertices.length();
}

Acad::ErrorStatus AcVornWall::getSegmentDirection(int index, AcGeVector3d& direction) const {
    const int n = m_vertices.length();
    if (index < 0 || index >= n || n < 2) return Acad::eInvalidInput;
    // At the last vertex the previous segment is used: with 3 vertices, index 2 gives vertices[2]
    // − vertices[1].
    const int from = index == n - 1 ? index - 1 : index;
    AcGeVector3d d = m_vertices[from + 1] - m_vertices[from];
    // Two coincident vertices give no direction, and direction is left as it was.
    if (d.isZeroLength()) return Acad::eDegenerateGeometry;
    direction = d.normal(AcGeContext::gTol);
    return Acad::eOk;
}

Acad::ErrorStatus AcVornWall::addRefObject(AcDbObjectId id) {
    assertWriteEnabled();
    // Invalid ids are dropped without an error; a valid id may be added more than once.
    if (id.isValid()) m_refObjects.append(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcVornWall::removeRefObject(AcDbObjectId id) {
    assertWriteEnabled();
    // Walking from the end means removeAt never shifts an unchecked entry into a slot already
    // passed, so adjacent duplicates all go.
    for (int i = m_refObjects.length() - 1; i >= 0; --i)
        if (m_refObjects[i] == id) m_refObjects.removeAt(i);
    return Acad::eOk;
}

int AcVornWall::numRefObjects() const {
    assertReadEnabled();
    return m_refObjects.length();
}

AcDbObjectId AcVornWall::refObjectAt(int index) const {
    // Out of range gives a null id, not an error status.
    if (index < 0 || index >= m_refObjects.length()) return AcDbObjectId();
    return m_refObjects[index];
}

double AcVornWall::width() const {
    assertReadEnabled();
    return m_width;
}

Acad::ErrorStatus AcVornWall::setWidth(double width) {
    assertWriteEnabled();
    m_width = width;
    return Acad::eOk;
}

AcDbObjectId AcVornWall::style() const {
    assertReadEnabled();
    return m_style;
}

Acad::ErrorStatus AcVornWall::setStyle(AcDbObjectId style) {
    assertWriteEnabled();
    m_style = style;
    return Acad::eOk;
}

VornProps AcVornWall::getVornProps() const {
    assertReadEnabled();
    return m_props;
}

Acad::ErrorStatus AcVornWall::setVornProps(const VornProps& props) {
    assertWriteEnabled();
    m_props = props;
    return Acad::eOk;
}

const wchar_t* AcVornWall::getSlabID() const { return m_slabId.c_str(); }

Acad::ErrorStatus AcVornWall::setSlabID(const wchar_t* slabId) {
    assertWriteEnabled();
    // A null pointer clears the text rather than being stored.
    m_slabId = slabId ? slabId : L"";
    return Acad::eOk;
}

const wchar_t* AcVornWall::getShape() const { return m_shape.c_str(); }

Acad::ErrorStatus AcVornWall::setShape(const wchar_t* shape) {
    assertWriteEnabled();
    m_shape = shape ? shape : L"";
    return Acad::eOk;
}

Acad::ErrorStatus AcVornWall::setIsClosed(bool closed) {
    assertWriteEnabled();
    m_closed = closed;
    return Acad::eOk;
}

bool AcVornWall::isClosed() const {
    assertReadEnabled();
    return m_closed;
}

// Reads the same flag as isClosed, so a closed wall reports itself periodic.
bool AcVornWall::isPeriodic() const {
    assertReadEnabled();
    return m_closed;
}

bool AcVornWall::isPlanar() const {
    assertReadEnabled();
    return true;
}

void AcVornWall::getEcs(AcGeMatrix3d& ecs) const {
    assertReadEnabled();
    if (m_vertices.isEmpty()) {
        ecs.setToIdentity();
        return;
    }
    const AcGePoint3d& origin = m_vertices[0];
    // X runs from the first vertex toward the second; with a single vertex it is the world X axis.
    AcGeVector3d x = m_vertices.length() > 1 ? m_vertices[1] - origin : AcGeVector3d::kXAxis;
    // Two equal first vertices give no direction; the world X axis stands in.
    if (x.isZeroLength()) x = AcGeVector3d::kXAxis;
    x = x.normal();
    // perpVector gives a Y at right angles to X and Z is their cross product, so the frame is
    // orthonormal with its origin at the first vertex.
    const AcGeVector3d y = x.perpVector();
    ecs.setCoordSystem(origin, x, y, x.crossProduct(y));
}

bool AcVornWall::styleSegments(AcArray<AcGeLineSeg3d>& segments) const {
    AcVornWallStyle* style = nullptr;
    // The open fails for a null or erased id or one that is not a wall style; the wall then has no
    // segments.
    if (acdbOpenObject(style, m_style, AcDb::kForRead) != Acad::eOk || !style) return false;
    // The style object is shared by walls, so this wall's width (key 0) and vertices are set on it
    // right before each geometry call.
    style->setParams({{0, m_width}});
    style->setVertices(m_vertices);
    style->geometry(segments);
    style->close();
    return true;
}

bool AcVornWall::subWorldDraw(AcGiWorldDraw* mode) {
    AcArray<AcGeLineSeg3d> segments;
    // A wall whose style cannot be opened draws nothing but still returns true.
    if (!styleSegments(segments)) return true;
    for (const AcGeLineSeg3d& s : segments) drawLineSeg(mode, s);
    return true;
}

// A column on a locked layer cannot follow its wall, so the wall does not move without it: a column
// is never left off its wall. A copy outside the drawing (a boundary taken for a fill) moves freely.
bool AcVornWall::holdsColumnOnLockedLayer() const {
    // A wall with no object id is outside any database and is never held back.
    if (objectId().isNull()) return false;
    // Each anchor is owned by a column, so the path runs anchor, owner id, column, layer; a link
    // that fails to open is skipped, not counted as locked.
    for (const AcDbObjectId& id : m_refObjects) {
        AcDbObject* anchor = nullptr;
        if (acdbOpenObject(anchor, id, AcDb::kForRead) != Acad::eOk || !anchor) continue;
        const AcDbObjectId columnId = anchor->ownerId();
        anchor->close();
        AcDbEntity* column = nullptr;
        if (acdbOpenObject(column, columnId, AcDb::kForRead) != Acad::eOk || !column) continue;
        const AcDbObjectId layerId = column->layerId();
        column->close();
        AcDbLayerTableRecord* layer = nullptr;
        if (acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk || !layer) continue;
        const bool locked = layer->isLocked();
        layer->close();
        if (locked) return true;
    }
    return false;
}

Acad::ErrorStatus AcVornWall::subTransformBy(const AcGeMatrix3d& xform) {
    // The check comes before assertWriteEnabled and any change, so a refused transform leaves
    // every vertex where it was.
    if (holdsColumnOnLockedLayer()) return Acad::eOnLockedLayer;
    assertWriteEnabled();
    // Only the vertices are transformed; the outline follows because styleSegments rebuilds it
    // from them.
    for (AcGePoint3d& p : m_vertices) p.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus AcVornWall::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    // One grip per vertex in vertex order, so grip index i is vertex i, which subMoveGripPointsAt
    // relies on.
    gripPoints.append(m_vertices);
    return Acad::eOk;
}

Acad::ErrorStatus AcVornWall::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    if (holdsColumnOnLockedLayer()) return Acad::eOnLockedLayer;
    assertWriteEnabled();
    // Indices out of range are skipped, after the same locked-layer refusal as subTransformBy.
    for (int i : indices)
        if (i >= 0 && i < m_vertices.length()) m_vertices[i] += offset;
    return Acad::eOk;
}

Acad::ErrorStatus AcVornWall::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker, const AcGePoint3d&,
                                                const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray&) const {
    assertReadEnabled();
    // Only the endpoint snap is offered; every other mode adds nothing and reports eOk.
    if (osnapMode != AcDb::kOsModeEnd) return Acad::eOk;
    AcArray<AcGeLineSeg3d> segments;
    if (!styleSegments(segments)) return Acad::eOk;
    // Both ends of every style segment are offered, so a vertex shared by two segments appears
    // twice.
    for (const AcGeLineSeg3d& s : segments) {
        snapPoints.append(s.startPoint());
        snapPoints.append(s.endPoint());
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcVornWall::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer); es != Acad::eOk) return es;
    // Record layout, read back in this order: version, width, vertex count, points, then per
    // vertex height and the two reserved values, closed flag, style, anchor count and ids, colour,
    // finish, slab text and shape.
    filer->writeInt16(kWallVersion);
    filer->writeDouble(m_width);
    filer->writeInt32(m_vertices.length());
    for (const AcGePoint3d& p : m_vertices) filer->writePoint3d(p);
    // This writes m_vertexData's length after the count of m_vertices; they match because every
    // vertex edit here changes both arrays.
    for (const vertexData& d : m_vertexData) {
        filer->writeDouble(d.height);
        filer->writeDouble(d.reserved0);
        filer->writeDouble(d.reserved1);
    }
    filer->writeBoolean(m_closed);
    filer->writeHardPointerId(m_style);
    filer->writeInt32(m_refObjects.length());
    for (const AcDbObjectId& id : m_refObjects) filer->writeHardPointerId(id);
    // Colour and finish are Int32 in memory but filed as Int16, so only values within 16 bits come
    // back unchanged.
    filer->writeInt16(static_cast<Adesk::Int16>(m_props.color));
    filer->writeInt16(static_cast<Adesk::Int16>(m_props.finish));
    filer->writeString(m_slabId.c_str());
    filer->writeString(m_shape.c_str());
    return filer->filerStatus();
}

Acad::ErrorStatus AcVornWall::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer); es != Acad::eOk) return es;
    Adesk::Int16 version = 0;
    filer->readInt16(&version);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // A record from a newer version makes the wall a proxy instead of being misread.
    if (version > kWallVersion) return Acad::eMakeMeProxy;
    // Everything is read aside first, so that a damaged record leaves the wall as it was.
    double width = 0;
    filer->readDouble(&width);
    Adesk::Int32 n = 0;
    filer->readInt32(&n);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // A count that isFiledCountSane rejects makes the wall a proxy before any loop runs that many
    // times.
    if (!vorn::core::isFiledCountSane(n)) return Acad::eMakeMeProxy;
    AcGePoint3dArray vertices(0, 8);
    AcArray<vertexData> data(0, 8);
    // The loops stop early once the filer fails; a later status check then discards what was read.
    for (Adesk::Int32 i = 0; i < n && filer->filerStatus() == Acad::eOk; ++i) {
        AcGePoint3d p;
        filer->readPoint3d(&p);
        vertices.append(p);
    }
    for (Adesk::Int32 i = 0; i < n && filer->filerStatus() == Acad::eOk; ++i) {
        vertexData d;
        filer->readDouble(&d.height);
        filer->readDouble(&d.reserved0);
        filer->readDouble(&d.reserved1);
        data.append(d);
    }
    Adesk::Boolean closed = false;
    filer->readBoolean(&closed);
    AcDbObjectId style;
    filer->readHardPointerId(&style);
    Adesk::Int32 m = 0;
    filer->readInt32(&m);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (!vorn::core::isFiledCountSane(m)) return Acad::eMakeMeProxy;
    AcDbObjectIdArray refs(0, 8);
    for (Adesk::Int32 i = 0; i < m && filer->filerStatus() == Acad::eOk; ++i) {
        AcDbObjectId id;
        filer->readHardPointerId(&id);
        refs.append(id);
    }
    Adesk::Int16 color = 0, finish = 0;
    filer->readInt16(&color);
    filer->readInt16(&finish);
    std::wstring slab, shape;
    vorn::core::readText(filer, slab);
    // Version 1 records end after the slab text, so their shape stays empty.
    if (version >= 2) vorn::core::readText(filer, shape);
    // One check covers every read since the anchor count; only past it are all members replaced
    // together.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_width = width;
    m_vertices = std::move(vertices);
    m_vertexData = std::move(data);
    m_closed = closed;
    m_style = style;
    m_refObjects = std::move(refs);
    m_props.color = color;
    m_props.finish = finish;
    m_slabId = std::move(slab);
    m_shape = std::move(shape);
    return Acad::eOk;
}
