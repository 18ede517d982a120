// vcolumncreate and vcolumnedit: the column type asked for and its dialog run, or the dialog of a
// picked column's style on that column.
#include "commands.h"

#include "../dlgcornercolumn.h"
#include "../dlgplaincolumn.h"
#include "../vornuiapp.h"

#include "dbx/core/vorncolumn.h"
#include "dbx/core/vornstyle.h"
#include "shared/acadutil.h"
#include "shared/autotrans.h"
#include "shared/dbutil.h"
#include "shared/mkresource.h"

#include <arx/db/open.h>
#include <arx/ed/frame.h>
#include <arx/ed/prompt.h>
#include <arx/rx/print.h>

#include <cwchar>

namespace {

// The column classes come from vorncore.dbx. Without them, both commands print the error and stop
// before any dialog opens.
bool CoreReady() {
    if (VornCoreClassesRegistered()) return true;
    acutPrintf(L"\nCHYBA: Modul vorncore.dbx není načten.");
    return false;
}

bool CreateColumn() {
    if (!CoreReady()) return false;
    // The override lasts until the function returns, so the dialogs below load their resources
    // from this module.
    CMkResourceOverride resources(MkModuleResourceHandle());
    // Both default styles are set up before a dialog opens, so FindColumnStyle can find them.
    AcVornColumnStyle::initDefault();
    AcVornColumnStyleCorner::initDefault();
    // The local keywords are Czech and the global ones are English; the comparisons below use the
    // global names, so both languages reach the same dialog.
    acedInitGet(0, L"Běžný Rohový _Plain Corner");
    ACHAR answer[132] = L"";
    int rc = acedGetKword(L"\nTyp sloupku [Běžný/Rohový] <Běžný>: ", answer);
    // Pressing Enter takes the default, Plain.
    if (rc == RTNONE) std::wcscpy(answer, L"Plain");
    else if (rc != RTNORM) return false;
    if (CString(answer).CompareNoCase(L"Plain") == 0) {
        CDlgPlainColumn dlg(acedGetAcadFrame());
        return dlg.DoModal() == IDOK;
    }
    if (CString(answer).CompareNoCase(L"Corner") == 0) {
        CDlgCornerColumn dlg(acedGetAcadFrame());
        return dlg.DoModal() == IDOK;
    }
    return false;
}

bool EditColumn() {
    if (!CoreReady()) return false;
    CMkResourceOverride resources(MkModuleResourceHandle());
    AcDbEntity* entity = nullptr;
    if (!SelectEntityOfClass(L"\nVyberte sloupek: ", AcVornColumn::desc(), AcDb::kForRead, entity)) return false;
    auto* column = AcVornColumn::cast(entity);
    // A column on a locked layer is reported and not edited.
    if (column && IsOnLockedLayer(column)) {
        entity->close();
        ReportLockedLayer();
        return false;
    }
    AcVornColumnStyle* style = nullptr;
    // Every failure path closes the picked entity before returning.
    if (!column || acdbOpenObject(style, column->getStyle(), AcDb::kForRead) != Acad::eOk || !style) {
        entity->close();
        return false;
    }
    bool corner = AcVornColumnStyleCorner::cast(style) != nullptr;
    style->close();
    // Only the id goes to the dialog, and the column is closed first, so the dialog opens it
    // itself.
    AcDbObjectId id = column->objectId();
    column->close();
    if (corner) {
        CDlgCornerColumn dlg(acedGetAcadFrame());
        dlg.SetColumnId(id);
        dlg.DoModal();
    } else {
        CDlgPlainColumn dlg(acedGetAcadFrame());
        dlg.SetColumnId(id);
        dlg.DoModal();
    }
    return true;
}

}  // namespace

void cmdColumnCreate() { RunWorkerInTransaction(CreateColumn); }

void cmdColumnEdit() { RunWorkerInTransaction(EditColumn); }
