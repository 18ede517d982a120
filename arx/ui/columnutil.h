// What the plain and the corner column dialogs share: the wall element lines, their size lists, the
// pick of the wall and its vertex with their OK rules, and tying a new column to its wall.
#pragma once

#include <mfc/mfc.h>

#include <arx/db/types.h>

class AcVornColumn;
class AcVornWall;
class CAcUiDialog;

// The six wall element lines, in the order the dialogs list them.
extern const wchar_t* const kColumnLines[6];

// The catalogue shape whose colours and finishes a line offers ("VORN - SKERO" for any other line).
CString ColumnShapeOfLine(const CString& line);
// Refills the height list and, for the six lines, the length lists (both legs of a corner column take
// the length list) and the width list, each with its default selected. A line outside the six gets
// the SKERO heights and leaves the other lists as they are.
void FillColumnSizes(const CString& line, CComboBox& heights, CComboBox* lengths, CComboBox* lengths2,
                     CComboBox* widths);

// Lets the user pick a wall in the drawing ("Vyberte zeď: ", the dialog hidden meanwhile). vertices
// is the number of the picked wall's vertices (-1 when none was picked); a wall of fewer than
// minVertices is refused with the box "Zeď musí mít nejméně 3 vrcholy.". wallId is the wall taken,
// the null id when none was: true then.
bool PickColumnWall(CAcUiDialog& dialog, int minVertices, AcDbObjectId& wallId, int& vertices);
// Puts the lowest vertex into the vertex edit control when the number typed there lies outside
// [lowest, highest].
void KeepVertexInRange(CWnd* dialog, int vertexId, int lowest, int highest);
// The OK rules of the pick: a wall was taken and, when checkRange is set, the vertex typed lies in
// [lowest, highest] (only those vertices carry such a column). vertex is what was typed. False after
// the box that says what is wrong.
bool CheckWallVertex(CDialog& dialog, const AcDbObjectId& wallId, int vertexId, int lowest, int highest,
                     bool checkRange, int& vertex);
// The OK rule of a size list: its selected text is a distance; false after the box with the message,
// the focus on the list.
bool ReadColumnSize(CDialog& dialog, const CComboBox& sizes, int sizesId, const wchar_t* message, double& value);

// The column style of that class in the working drawing's column style dictionary (the first entry
// that is a corner style, or "Běžný"); the null id when there is none.
AcDbObjectId FindColumnStyle(bool corner);

// Appends the column (not in a database, its fields set) to model space and ties it to the wall
// (open for write) at the vertex and distance: an anchor owned by the column, the wall watched and
// listing the anchor. False, with the column deleted, when it cannot be appended.
bool AddColumnToWall(AcVornColumn* column, AcVornWall* wall, int vertex, double distance);
