// AcVornWallJig: each accepted point becomes a wall vertex; the vertex at the counter follows the
// cursor until the next point is accepted.
#include "walljig.h"

#include "dbx/core/vornwall.h"

#include <arx/rx/print.h>

namespace {
const wchar_t* const kKeywords = L"Konec _eXit";
}  // namespace

AcVornWallJig::AcVornWallJig(AcDbObjectId styleId, double height, double width, bool closed)
    : m_styleId(styleId), m_closed(closed), m_width(width), m_height(height) {}

AcVornWallJig::~AcVornWallJig() {
    // Until it is appended the wall is the jig's.
    if (m_wall && m_wallId.isNull()) delete m_wall;
}

bool AcVornWallJig::doIt() {
    m_wall = new (std::nothrow) AcVornWall;
    if (!m_wall) return false;
    m_wall->setDatabaseDefaults();
    m_wall->setIsClosed(m_closed);
    m_wall->setStyle(m_styleId);
    m_wall->setWidth(m_width);
    for (;;) {
        setKeywordList(kKeywords);
        setDispPrompt(L"\nZadejte vrchol plotu nebo [Konec]: ");
        if (drag() != kNormal) break;
        // The point is taken when it made a vertex of its own: a point equal to the last accepted
        // one leaves the counter where it is.
        AcGePoint3d here, before;
        if (m_wall->vertexAt(m_vertex, here) != Acad::eOk) continue;
        if (m_vertex > 0 && m_wall->vertexAt(m_vertex - 1, before) == Acad::eOk && here == before) continue;
        ++m_vertex;
    }
    // The vertex that followed the cursor, when the cursor moved after the last accepted point.
    if (m_wall->numVerts() > m_vertex) m_wall->removeVertexAt(m_vertex);
    if (m_wall->numVerts() < 2) {
        acutPrintf(L"\nZeď musí mít nejméně 2 vrcholy, nebyla vytvořena.");
        return false;
    }
    m_wallId = append();
    return !m_wallId.isNull();
}

AcEdJig::DragStatus AcVornWallJig::sampler() {
    setUserInputControls(static_cast<UserInputControls>(kGovernedByOrthoMode | kNullResponseAccepted));
    setKeywordList(kKeywords);
    AcGePoint3d point;
    DragStatus status = acquirePoint(point);
    if (status == kNormal && m_hasCurrent && point == m_current) return kNoChange;
    if (status == kNormal) {
        m_current = point;
        m_hasCurrent = true;
    }
    return status;
}

bool AcVornWallJig::update() {
    AcVornWall::vertexData data;
    data.height = m_height;
    m_wall->addVertexAt(m_vertex, m_current, data);
    return true;
}

AcDbEntity* AcVornWallJig::entity() const { return m_wall; }
