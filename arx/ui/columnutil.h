// What the plain and the corner column dialogs share: the wall element lines, their size lists, and
// tying a new column to its wall.
#pragma once

#include <mfc/mfc.h>

#include <arx/db/types.h>

class AcVornColumn;
class AcVornWall;

// The six wall element lines, in the order the dialogs list them.
extern const wchar_t* const kColumnLines[6];

// The catalogue shape whose colours and finishes a line offers ("VORN - SKERO" for any other line).
CString ColumnShapeOfLine(const CString& line);
// Refills the height list and, for the six lines, the length lists (both legs of a corner column take
// the length list) and the width list, each with its default selected. A line outside the six gets
// the SKERO heights and leaves the other lists as they are.
void FillColumnSizes(const CString& line, CComboBox& heights, CComboBox* lengths, CComboBox* lengths2,
                     CComboBox* widths);

// The column style of that class in the working drawing's column style dictionary (the first entry
// that is a corner style, or "Běžný"); the null id when there is none.
AcDbObjectId FindColumnStyle(bool corner);

// Appends the column (not in a database, its fields set) to model space and ties it to the wall
// (open for write) at the vertex and distance: an anchor owned by the column, the wall watched and
// listing the anchor. False, with the column deleted, when it cannot be appended.
bool AddColumnToWall(AcVornColumn* column, AcVornWall* wall, int vertex, double distance);
