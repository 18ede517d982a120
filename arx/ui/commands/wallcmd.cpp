// vwallcreate and vwalledit: a new wall from the wall dialog and the wall jig, and the dialog on an
// existing wall.
#include "commands.h"

#include "../dlgwallprops.h"
#include "../vornuiapp.h"
#include "../walljig.h"

#include "dbx/core/stylemgr/vornstylemgr.h"
#include "dbx/core/vornwall.h"
#include "shared/autotrans.h"
#include "shared/dbutil.h"
#include "shared/mkresource.h"

#include <arx/db/open.h>
#include <arx/ed/frame.h>
#include <arx/ed/selection.h>
#include <arx/rx/print.h>

namespace {

bool CreateWall() {
    if (!VornCoreClassesRegistered()) {
        acutPrintf(L"\nCHYBA: Modul vorncore.dbx není načten.");
        return false;
    }
    CMkResourceOverride resources(MkModuleResourceHandle());
    CDlgWallProps dlg(acedGetAcadFrame());
    if (dlg.DoModal() != IDOK) return false;
    AcVornWallStyleMgr* mgr = AcVornWallStyleMgr::find();
    // Without a style manager or its "Default" style, the command ends after the dialog and no
    // wall is drawn.
    AcDbObjectId style = mgr ? mgr->getStyleId(L"Default") : AcDbObjectId();
    if (!style.isValid()) return false;
    AcVornWallJig jig(style, dlg.GetHeight(), dlg.GetWidth(), false);
    if (!jig.doIt()) return false;
    AcVornWall* wall = nullptr;
    // The dialog's colour, finish, slab and shape are set only after the jig has made the wall. If
    // that wall cannot be opened for write, the command still returns true, and the wall keeps
    // none of these values.
    if (acdbOpenObject(wall, jig.wallId(), AcDb::kForWrite) == Acad::eOk && wall) {
        wall->setVornProps({static_cast<Adesk::Int32>(dlg.GetColor()), static_cast<Adesk::Int32>(dlg.GetFinish())});
        wall->setSlabID(dlg.GetSlabName());
        wall->setShape(dlg.GetShapeName());
        wall->close();
    }
    return true;
}

bool EditWall() {
    if (!VornCoreClassesRegistered()) {
        acutPrintf(L"\nCHYBA: Modul vorncore.dbx není načten.");
        return false;
    }
    CMkResourceOverride resources(MkModuleResourceHandle());
    CDlgWallProps dlg(acedGetAcadFrame());
    AcDbObjectId wallId;
    // The prompt repeats until a wall is picked. A cancelled pick ends the command. A pick that
    // cannot be opened, or that is not a wall, asks again, and a proxy of the core classes is
    // reported first.
    for (;;) {
        ads_name name;
        ads_point picked;
        if (acedEntSel(L"\nVyberte zeď: ", name, picked) != RTNORM) return false;
        AcDbObjectId id;
        AcDbObject* object = nullptr;
        if (acdbGetObjectId(id, name) != Acad::eOk || acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) {
            acutPrintf(L"\nCHYBA: Vybranou entitu nelze otevřít pro čtení. Zkuste znovu.");
            continue;
        }
        bool isWall = AcVornWall::cast(object) != nullptr;
        bool proxy = !isWall && IsVornCoreProxy(object);
        bool locked = isWall && IsOnLockedLayer(AcDbEntity::cast(object));
        // The object is closed before any report or dialog, so it is not held open while the
        // dialog opens the wall by its id.
        object->close();
        // The host would refuse the dialog's change: the user learns it before filling the dialog in.
        if (locked) {
            ReportLockedLayer();
            return false;
        }
        if (proxy) ReportVornCoreProxies();
        if (isWall) {
            wallId = id;
            break;
        }
    }
    dlg.SetWallId(wallId);
    return dlg.DoModal() == IDOK;
}

}  // namespace

void cmdWallCreate() { RunWorkerInTransaction(CreateWall); }

void cmdWallEdit() {
    // Unlike the create command, exceptions here are reported with this message, in a box owned by
    // the main frame.
    RunWorkerInTransaction(EditWall, L"CHYBA: Při běhu příkazu došlo k výjimce.", ExceptionBoxOwner::kMainFrame);
}
