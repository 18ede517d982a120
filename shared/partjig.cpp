// The preview entity, the part jig and the two-step drag dialogue.
#include "shared/partjig.h"

#include "shared/mkresource.h"

#include <arx/db/database.h>
#include <arx/ed/frame.h>
#include <arx/ge/tolerances.h>

#include <cmath>
#include <memory>

namespace {

// Angles that differ by no more than this cause no update.
constexpr double kAngleTol = vorn::ge::tolerance::kSmallAngle;

// Ortho governs, an empty input is taken, 3D coordinates are accepted.
constexpr int kInputControls = 0x83;

// World Z when the UCS matrix cannot be read.
AcGeVector3d current_ucs_z_axis()
{
    AcGeMatrix3d ucs;
    if (!acdbUcsMatrix(ucs))
        return AcGeVector3d::kZAxis;
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    ucs.getCoordSystem(origin, x, y, z);
    return z;
}

// The position step, then the rotation step when asked.
bool run_drag(AcMkPreviewEntity& preview, const AcGePoint3d& startPoint, bool withRotation)
{
    // The entities stand at the start point: every move is measured from there.
    preview.setLocation(startPoint);
    // One jig serves both steps, so the rotation step can start from the point the position step
    // ended on.
    AcMkPartJig jig(&preview);
    jig.setMode(0);
    jig.setBasePoint(startPoint);
    jig.setDispPrompt(ACRX_T("\nZadejte umístění <0,0>: "));
    AcEdJig::DragStatus status = jig.drag();
    // kNull (Enter) puts the entities back at the start point and kOther counts as accepted; any
    // other status, such as a cancel, returns false and leaves the entities where the last update
    // put them.
    if (status == AcEdJig::kNull)
        preview.moveTo(startPoint);
    else if (status != AcEdJig::kNormal && status != AcEdJig::kOther)
        return false;

    if (!withRotation)
        return true;
    jig.setMode(1);
    // The entity turns about where it stands: the dropped point, or the start point after Enter
    // (the cursor's last position is not where the entity was left).
    jig.setBasePoint(status == AcEdJig::kNull ? startPoint : jig.currentPoint());
    jig.setDispPrompt(ACRX_T("\nZadejte natočení <0>: "));
    status = jig.drag();
    // Enter in the rotation step turns back to 0, undoing any turn shown so far.
    if (status == AcEdJig::kNull)
        preview.rotateTo(0.0);
    else if (status != AcEdJig::kNormal && status != AcEdJig::kOther)
        return false;
    return true;
}

} // namespace

AcMkPreviewEntity::AcMkPreviewEntity() : m_entities(0, 8) {}

AcMkPreviewEntity::~AcMkPreviewEntity() = default;

void AcMkPreviewEntity::addEntity(AcDbEntity* entity)
{
    m_entities.append(entity);
}

void AcMkPreviewEntity::moveTo(const AcGePoint3d& point)
{
    // Moves are relative: standing at the origin, moving to (5,2,0) shifts every entity by
    // (5,2,0), then moving to (6,2,0) shifts them only by (1,0,0).
    const AcGeMatrix3d move = AcGeMatrix3d::translation(point - m_ptLocation);
    for (int i = 0; i < m_entities.length(); ++i)
        m_entities[i]->transformBy(move);
    m_ptLocation = point;
}

void AcMkPreviewEntity::rotateTo(double angle)
{
    // Turns are relative too: going from 30° to 45° turns by 15° about the centre and normal
    // current at that moment.
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(angle - m_dAngle, m_vNormal, m_ptRotationCenter);
    for (int i = 0; i < m_entities.length(); ++i)
        m_entities[i]->transformBy(turn);
    m_dAngle = angle;
}

// Returning true tells the host the drawing is complete, with no per-viewport part.
bool AcMkPreviewEntity::subWorldDraw(AcGiWorldDraw* mode)
{
    for (int i = 0; i < m_entities.length(); ++i)
        m_entities[i]->worldDraw(mode);
    return true;
}

AcMkPartJig::AcMkPartJig(AcMkPreviewEntity* preview) : m_pPreview(preview) {}

// The current point is reset too, so the sampler's no-change test starts from the base.
void AcMkPartJig::setBasePoint(const AcGePoint3d& point)
{
    m_ptCurrent = point;
    m_ptBase = point;
    m_pPreview->setRotationCenter(point);
}

AcEdJig::DragStatus AcMkPartJig::sampler()
{
    // Prompts and cursors of the jig come from the host's resources when available, otherwise from
    // the module's; the guard restores the previous source on return.
    HINSTANCE hostResources = acedGetAcadResourceInstance();
    CMkResourceOverride resources(hostResources ? hostResources : MkModuleResourceHandle());

    setSpecialCursorType(AcEdJig::kRubberBand);
    setUserInputControls(static_cast<AcEdJig::UserInputControls>(kInputControls));
    if (!m_strKeywords.IsEmpty())
        AcEdJig::setKeywordList(m_strKeywords);

    DragStatus status;
    if (m_nMode == 0) {
        AcGePoint3d point;
        status = acquirePoint(point, m_ptBase);
        if (status == kNormal) {
            // An unchanged point returns kNoChange, so no update or redraw follows.
            if (point == m_ptCurrent)
                status = kNoChange;
            else
                m_ptCurrent = point;
        }
    } else {
        // The normal is re-read on each sample, so the turn follows the UCS current at that
        // moment.
        m_pPreview->setNormal(current_ucs_z_axis());
        double angle = 0.0;
        status = acquireAngle(angle, m_ptCurrent);
        if (status == kNormal) {
            // Angles within kAngleTol of the last one count as unchanged, which avoids redraws for
            // tiny jitter.
            if (std::fabs(angle - m_dAngle) <= kAngleTol)
                status = kNoChange;
            else
                m_dAngle = angle;
        }
    }
    return status;
}

bool AcMkPartJig::update()
{
    if (m_nMode == 0)
        m_pPreview->moveTo(m_ptCurrent);
    else
        m_pPreview->rotateTo(m_dAngle);
    return true;
}

AcDbEntity* AcMkPartJig::entity() const
{
    return m_pPreview;
}

// The preview is freed on return; the entity itself is not.
bool JigEntity(AcDbEntity* entity, const AcGePoint3d& startPoint, bool withRotation)
{
    auto preview = std::make_unique<AcMkPreviewEntity>();
    preview->addEntity(entity);
    return run_drag(*preview, startPoint, withRotation);
}

bool JigEntities(const AcArray<AcDbEntity*>& entities, const AcGePoint3d& startPoint)
{
    auto preview = std::make_unique<AcMkPreviewEntity>();
    for (int i = 0; i < entities.length(); ++i)
        preview->addEntity(entities[i]);
    return run_drag(*preview, startPoint, true);
}
