// vwallview: a wall picked, its elevation generated, dragged into place as one rectangle and
// appended to model space with a label on every piece.
#include "wallviewcmd.h"

#include "commands.h"

#include "../vornuiapp.h"
#include "../wallview/genwallview.h"
#include "dbx/core/vornwall.h"
#include "shared/autotrans.h"
#include "shared/dbutil.h"
#include "shared/partjig.h"

#include <arx/db/ads.h>
#include <arx/db/database.h>
#include <arx/db/entity.h>
#include <arx/db/extents.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/polyline.h>
#include <arx/ed/prompt.h>
#include <arx/ed/selection.h>
#include <arx/ge/matrix3d.h>
#include <arx/rx/print.h>

#include <memory>

namespace {

// Only for entities that are not in a database. The array is emptied so that a later call cannot
// delete them a second time.
void deleteEntities(AcDbVoidPtrArray& entities) {
    for (int i = 0; i < entities.length(); ++i) delete static_cast<AcDbEntity*>(entities[i]);
    entities.setLogicalLength(0);
}

}  // namespace

bool GetEntitiesExtents(const AcDbVoidPtrArray& entities, AcDbExtents& extents) {
    return CGenWallView::getExtents(entities, extents);
}

bool PlaceWallView(AcDbVoidPtrArray& entities) {
    AcDbExtents e;
    if (!GetEntitiesExtents(entities, e)) return false;
    // The width and height are measured in world axes before the UCS transform, and they size the
    // drag rectangle below.
    const double w = e.maxPoint().x - e.minPoint().x, h = e.maxPoint().y - e.minPoint().y;
    // The elevation was laid out in the world's axes: it is drawn in the user's, as everything he
    // places, and its lower left corner goes where he points.
    AcGeMatrix3d ucs;
    // When the current UCS cannot be read, the identity keeps the elevation in world axes.
    if (!acdbUcsMatrix(ucs)) ucs.setToIdentity();
    transformEntities(entities, ucs);
    // The spot where the extents' lower left corner lands after the UCS transform; a pick later
    // moves the entities by the offset from this point.
    const AcGePoint3d corner = ucs * e.minPoint();
    const AcGePoint3d ucsOrigin = ucs * AcGePoint3d::kOrigin;
    // A w by h rectangle with one diagonal, built at the origin and carried into the UCS, stands
    // for the whole elevation while it is dragged from the UCS origin.
    AcDbPolyline rectangle(4);
    rectangle.setDatabaseDefaults();
    rectangle.addVertexAt(0, AcGePoint2d(0, 0));
    rectangle.addVertexAt(1, AcGePoint2d(w, 0));
    rectangle.addVertexAt(2, AcGePoint2d(w, h));
    rectangle.addVertexAt(3, AcGePoint2d(0, h));
    rectangle.setClosed(true);
    AcDbLine diagonal(AcGePoint3d::kOrigin, AcGePoint3d(w, h, 0));
    diagonal.setDatabaseDefaults();
    rectangle.transformBy(ucs);
    diagonal.transformBy(ucs);
    AcMkPreviewEntity preview;
    preview.addEntity(&rectangle);
    preview.addEntity(&diagonal);
    preview.setLocation(ucsOrigin);
    AcMkPartJig jig(&preview);
    jig.setMode(0);
    jig.setBasePoint(ucsOrigin);
    jig.setKeywordList(L"Výchozí _Default");
    jig.setDispPrompt(L"\nZadejte umístění nebo <Výchozí>: ");
    // Enter or the Default keyword keeps the entities where the UCS transform put them. Any other
    // result besides a pick returns false, and the caller deletes the entities.
    switch (jig.drag()) {
        case AcEdJig::kNull:
        case AcEdJig::kKW1:
            return true;
        case AcEdJig::kNormal: {
            AcGePoint3d p;
            // Vertex 0 of the dragged rectangle is read back as the placed corner. For example,
            // with the corner at (100,50) and the vertex at (600,350), the entities move by
            // (500,300).
            if (rectangle.getPointAt(0, p) != Acad::eOk) return false;
            transformEntities(entities, AcGeMatrix3d::translation(p - corner));
            return true;
        }
        default:
            return false;
    }
}

bool CreateWallView() {
    if (!VornCoreClassesRegistered()) {
        acutPrintf(L"\nCHYBA: Modul vorncore.dbx není načten.");
        return false;
    }
    CGenWallView generator;
    ads_name name;
    ads_point picked;
    if (acedEntSel(L"\nVyberte plot: ", name, picked) != RTNORM) return false;
    AcDbObjectId wallId;
    if (acdbGetObjectId(wallId, name) != Acad::eOk) return false;
    AcVornWall* wall = nullptr;
    if (acdbOpenObject(wall, wallId, AcDb::kForRead) != Acad::eOk || !wall) return false;
    generator.setWall(wall);
    const bool generated = generator.generate();
    // The wall is closed whether or not generation succeeded, before any report is printed.
    wall->close();
    if (!generated) {
        // A false return from generate is reported to the user as too many pieces for one view.
        acutPrintf(L"\nPohled na plot by měl více než %d dílů, tolik jich jeden pohled nepojme.", kMaxElevationPieces);
        return false;
    }
    AcDbVoidPtrArray clones;
    generator.getEntities(clones);
    if (clones.isEmpty()) {
        acutPrintf(L"\nPlot nemá žádný úsek, pohled je prázdný.");
        return false;
    }
    if (!PlaceWallView(clones)) {
        deleteEntities(clones);
        return false;
    }
    AcDbObjectIdArray ids;
    AppendEntitiesToBlock(clones, ids, L"*Model_Space");
    deleteEntities(clones);
    // Labels are made from the ids of the appended pieces, so they can only follow a successful
    // append.
    AcDbObjectIdArray labelIds(ids);
    AcDbVoidPtrArray labels;
    generator.createLabels(labelIds, labels);
    AcDbObjectIdArray appendedLabels;
    AppendEntitiesToBlock(labels, appendedLabels, L"*Model_Space");
    deleteEntities(labels);
    return true;
}

void cmdWallView() { RunWorkerInTransaction(CreateWallView); }
