// What the wall, column and cover slab dialogs share: combo texts, the colour and finish lists of a
// shape, slab descriptions and numbers as the lists show them.
#pragma once

#include <mfc/mfc.h>

class CVornColorCombo;

// The text of the selected entry; empty without one.
CString SelectedText(const CComboBox& combo);
// Selects the entry with exactly that text (case ignored); false when there is none.
bool SelectExact(CComboBox& combo, const CString& text);
// Selects the entry with exactly that text, adding it first when the list lacks it, so that an
// object's own value is never silently replaced by the list's default.
void SelectOrAdd(CComboBox& combo, const CString& text);
// A number as the size lists show it ("%g").
CString NumberText(double value);
// Empties the combo and fills it with the colours of the shape's pieces, each colour once.
void FillShapeColors(CVornColorCombo& combo, const CString& shape);
// Empties the combo and fills it with the finishes of the shape's pieces in that colour.
void FillShapeFinishes(CComboBox& combo, const CString& shape, DWORD color);
// The description of the catalogue piece with that id; empty when there is none.
CString PieceDescription(const CString& pieceId);
// The colour and finish of the dialog's lists; false (after the box "Neplatné zadání") when a list
// is empty, so that no code 0 is stored.
bool ReadColorAndFinish(CWnd* dialog, CVornColorCombo& colors, CComboBox& finishes, DWORD& color, DWORD& finish);
// The whole number typed in the dialog's edit control (0 when it holds none).
int EditInt(CWnd* dialog, int id);
// The number typed in the dialog's edit control (0 when it holds none).
double EditDouble(CWnd* dialog, int id);
// Lets the user choose a cover slab; on OK the slab's id and the description shown in textId change.
void ChooseSlab(CWnd* dialog, CString& slab, int textId);
// Takes the slab away and empties its description.
void ClearSlab(CWnd* dialog, CString& slab, int textId);
// Tells the user what is wrong in a box captioned "Chyba" and, when focusId is above 0, puts the
// focus on that control; always false, so a check can return it.
bool RefuseInput(CDialog& dialog, const wchar_t* message, int focusId);
