// AcVornObjectReactor: keeping columns on their walls.
#include "vornreactor.h"

#include "vornanchor.h"
#include "vorncoreapp.h"
#include "vornwall.h"

#include "shared/modelspace.h"

#include <arx/db/host_services.h>
#include <arx/db/open.h>

ACRX_NO_CONS_DEFINE_MEMBERS(AcVornObjectReactor, AcDbObjectReactor)

bool AcVornObjectReactor::addToObject(AcDbObject* object) {
    if (!object) return false;
    if (object->isReadEnabled() && m_watched.contains(object->objectId())) return false;
    // addReactor attaches this as a transient reactor, so it lasts only while loaded; the id list
    // serves numWatched and clear.
    object->addReactor(this);
    m_watched.append(object->objectId());
    return true;
}

void AcVornObjectReactor::initDrawing() {
    // Every model-space entity is visited; only walls are watched.
    ForEachModelSpaceEntity(acdbHostApplicationServices()->workingDatabase(), [this](AcDbEntity* e) {
        if (AcVornWall::cast(e)) addToObject(e);
    });
}

// Each object the wall lists is opened as an anchor, and other kinds are skipped. The anchor's
// update then reopens its column for write and places it from the changed wall.
void AcVornObjectReactor::modified(const AcDbObject* object) {
    const AcVornWall* wall = AcVornWall::cast(object);
    if (!wall) return;
    for (int i = 0; i < wall->numRefObjects(); ++i) {
        AcVornAnchorColumnToWall* anchor = nullptr;
        if (acdbOpenObject(anchor, wall->refObjectAt(i), AcDb::kForRead) != Acad::eOk || !anchor) continue;
        anchor->update();
        anchor->close();
    }
}

void addObjectToWatch(AcDbObject* object) {
    // Nothing happens when there is no application object or the reactor could not be made.
    auto* app = static_cast<CVornCoreDbxApp*>(CMkArxApp::GetApp());
    if (AcVornObjectReactor* reactor = app ? app->GetReactor() : nullptr) reactor->addToObject(object);
}
