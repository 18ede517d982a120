// The wall element lines of columns, their size lists and the tie of a new column to its wall.
#include "columnutil.h"

#include "walldlgutil.h"

#include "commands/trimcmd.h"
#include "dbx/core/stylemgr/vornstylemgr.h"
#include "dbx/core/vornanchor.h"
#include "dbx/core/vorncolumn.h"
#include "dbx/core/vornreactor.h"
#include "dbx/core/vornstyle.h"
#include "dbx/core/vornwall.h"
#include "shared/acadutil.h"
#include "shared/dbutil.h"

#include <arx/adui/dialog.h>

#include <arx/db/block_table.h>
#include <arx/db/dictionary.h>
#include <arx/db/host_services.h>
#include <arx/db/open.h>
#include <win/format.h>

// The same strings in the same order as the line fields of kSizes below, so a dialog list filled
// from this array finds a size row for each entry.
const wchar_t* const kColumnLines[6] = {L"VORN - FENDRA", L"VORN - DIMU",   L"VORN - SKERO",
                                        L"VORN - PADRIK", L"VORN - KEFA I", L"VORN - KEFA II"};

namespace {

// One wall element line's size lists. The height list is heightStep times 1 up to heights, and
// defaultHeight is a zero-based index into that list. lengths always has four entries, while only
// the first widthCount entries of widths are used.
struct ColumnSizes {
    const wchar_t* line;
    const wchar_t* shape;
    double heightStep;
    int heights;
    int defaultHeight;
    double lengths[4];
    double widths[5];
    int widthCount;
};

// Worked row: SKERO has step 65 and 40 heights, so its list runs 65, 130 … 2600, and default index
// 9 selects the tenth entry, 650.
const ColumnSizes kSizes[] = {
    {L"VORN - FENDRA", L"VORN - FENDRA I", 200, 10, 6, {400, 600, 800, 1000}, {200, 400, 600, 800, 1000}, 5},
    {L"VORN - DIMU", L"VORN - DIMU I", 250, 8, 7, {500, 750, 1000, 1250}, {300, 600, 900, 1200}, 4},
    {L"VORN - SKERO", L"VORN - SKERO", 65, 40, 9, {290, 435, 580, 725}, {140, 280, 420, 560}, 4},
    {L"VORN - PADRIK", L"VORN - PADRIK I", 200, 10, 6, {400, 600, 800, 1000}, {200, 400, 600, 800, 1000}, 5},
    {L"VORN - KEFA I", L"VORN - KEFA I", 180, 15, 10, {320, 480, 640, 800}, {160, 320, 480, 640}, 4},
    {L"VORN - KEFA II", L"VORN - KEFA II", 90, 15, 10, {320, 480, 640, 800}, {160, 320, 480, 640}, 4},
};

// The match ignores case; any other line gives null, and each caller then picks its own fallback.
const ColumnSizes* sizes_of(const CString& line) {
    for (const ColumnSizes& s : kSizes)
        if (line.CompareNoCase(s.line) == 0) return &s;
    return nullptr;
}

// A null list is skipped, so a dialog without that list can pass null. Otherwise the list is
// emptied, refilled and its first entry selected.
void fill(CComboBox* combo, const double* values, int count) {
    if (!combo) return;
    combo->ResetContent();
    for (int i = 0; i < count; ++i) combo->AddString(NumberText(values[i]));
    combo->SetCurSel(0);
}

}  // namespace

CString ColumnShapeOfLine(const CString& line) {
    const ColumnSizes* s = sizes_of(line);
    return s ? s->shape : L"VORN - SKERO";
}

void FillColumnSizes(const CString& line, CComboBox& heights, CComboBox* lengths, CComboBox* lengths2,
                     CComboBox* widths) {
    const ColumnSizes* s = sizes_of(line);
    // kSizes[2] is the SKERO row, the same fallback that ColumnShapeOfLine uses for the shape.
    const ColumnSizes& h = s ? *s : kSizes[2];
    heights.ResetContent();
    for (int k = 1; k <= h.heights; ++k) heights.AddString(NumberText(h.heightStep * k));
    heights.SetCurSel(h.defaultHeight);
    // For an unknown line only the heights change, and the length and width lists keep their old
    // contents and selection.
    if (!s) return;
    fill(lengths, s->lengths, 4);
    // The second length list gets the same four lengths as the first.
    fill(lengths2, s->lengths, 4);
    fill(widths, s->widths, s->widthCount);
}

// The plain style is looked up by its dictionary key. For a corner style, entries that fail to
// open are skipped and the scan stops at the first that casts to a corner style. A missing manager
// or dictionary gives the null id.
AcDbObjectId FindColumnStyle(bool corner) {
    AcDbObjectId found;
    AcVornColumnStyleMgr* mgr = AcVornColumnStyleMgr::find();
    AcDbDictionary* dict = mgr ? mgr->getDictionary(acdbHostApplicationServices()->workingDatabase(), AcDb::kForRead)
                               : nullptr;
    if (!dict) return found;
    if (!corner) {
        dict->getAt(kVornPlainColumnStyle, found);
    } else if (AcDbDictionaryIterator* it = dict->newIterator()) {
        for (; !it->done() && found.isNull(); it->next()) {
            AcDbObject* style = nullptr;
            if (acdbOpenObject(style, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
            if (AcVornColumnStyleCorner::cast(style)) found = it->objectId();
            style->close();
        }
        // The dictionary's iterator belongs to the caller and is deleted here, before the
        // dictionary is closed.
        delete it;
    }
    dict->close();
    return found;
}

// Steps: position, append, close, reopen by id for write, then create the anchor. Only a failed
// append returns false. Once the column is in model space, every later failure still returns true
// and leaves the column without an anchor.
bool AddColumnToWall(AcVornColumn* column, AcVornWall* wall, int vertex, double distance) {
    // A column on a segment without length keeps where it stands: a new one stands on its vertex.
    AcGePoint3d at;
    // When the vertex cannot be read, the column keeps the position it already had.
    if (wall->vertexAt(vertex, at) == Acad::eOk) column->setPosition(at);
    AcDbObjectId columnId;
    if (!AppendEntityToBlock(column, columnId, ACDB_MODEL_SPACE)) {
        delete column;
        return false;
    }
    column->close();
    AcVornColumn* open = nullptr;
    // A column that cannot be reopened stays in the drawing untied, and the call still reports
    // success.
    if (acdbOpenObject(open, columnId, AcDb::kForWrite) != Acad::eOk || !open) return true;
    auto* anchor = new AcVornAnchorColumnToWall;
    anchor->setWallId(wall->objectId());
    anchor->setVertexIndex(vertex);
    anchor->setDistance(distance);
    anchor->setType(AcVornAnchorColumnToWall::kTypeDefault);
    AcDbObjectId anchorId;
    // An anchor that the database refuses is deleted here, because the database did not take
    // ownership of it.
    if (acdbHostApplicationServices()->workingDatabase()->addAcDbObject(anchorId, anchor) != Acad::eOk) {
        delete anchor;
        open->close();
        return true;
    }
    // The anchor is owned by the column and listed by the wall, and the wall is watched so its
    // changes can reach the anchor.
    anchor->setOwnerId(columnId);
    open->setAnchor(anchorId);
    addObjectToWatch(wall);
    wall->addRefObject(anchorId);
    anchor->close();
    AcVornAnchorColumnToWall* again = nullptr;
    open->close();
    // The anchor is reopened and updated only after both it and the column are closed, so update()
    // works on the stored objects.
    if (acdbOpenObject(again, anchorId, AcDb::kForRead) == Acad::eOk && again) {
        again->update();
        again->close();
    }
    return true;
}

// BeginEditorCommand hides the dialog for the pick, and CompleteEditorCommand brings it back on
// every path. The outputs are reset first, so a cancelled pick leaves a null id and -1.
bool PickColumnWall(CAcUiDialog& dialog, int minVertices, AcDbObjectId& wallId, int& vertices) {
    dialog.BeginEditorCommand();
    wallId.setNull();
    vertices = -1;
    AcDbEntity* entity = nullptr;
    if (!SelectEntityOfClass(L"\nVyberte zeď: ", AcVornWall::desc(), AcDb::kForRead, entity)) {
        dialog.CompleteEditorCommand(TRUE);
        return false;
    }
    auto* wall = AcVornWall::cast(entity);
    // A picked entity that is not a wall counts as zero vertices and is refused whenever
    // minVertices is above zero.
    vertices = wall ? wall->numVerts() : 0;
    AcDbObjectId id = entity->objectId();
    entity->close();
    dialog.CompleteEditorCommand(TRUE);
    // On refusal, vertices keeps the counted number while wallId stays null.
    if (vertices < minVertices) {
        dialog.MessageBox(L"Zeď musí mít nejméně 3 vrcholy.", L"Neplatné zadání", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    wallId = id;
    return true;
}

void KeepVertexInRange(CWnd* dialog, int vertexId, int lowest, int highest) {
    // The control is rewritten only when the value is out of range, so a valid entry is left
    // exactly as typed.
    int vertex = EditInt(dialog, vertexId);
    if (vertex < lowest || vertex > highest)
        dialog->SetDlgItemText(vertexId, CString(vorn::win::format(L"%d", lowest).c_str()));
}

bool CheckWallVertex(CDialog& dialog, const AcDbObjectId& wallId, int vertexId, int lowest, int highest,
                     bool checkRange, int& vertex) {
    // The missing-wall box passes 0 as the control, so no particular control takes the focus.
    if (!wallId.isValid()) return RefuseInput(dialog, L"Nebyla vybrána platná zeď !", 0);
    vertex = EditInt(&dialog, vertexId);
    if (checkRange && (vertex < lowest || vertex > highest))
        return RefuseInput(
            dialog, vorn::win::format(L"Pořadí vrcholu je mimo povolený rozsah [%d-%d]. !", lowest, highest).c_str(),
            vertexId);
    return true;
}

bool ReadColumnSize(CDialog& dialog, const CComboBox& sizes, int sizesId, const wchar_t* message, double& value) {
    // Because of ||, RefuseInput runs only when the text does not parse, and its result becomes
    // the return value.
    return StringToDistance(SelectedText(sizes), value) || RefuseInput(dialog, message, sizesId);
}
