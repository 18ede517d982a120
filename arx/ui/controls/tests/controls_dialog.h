// A dialog that holds one of each control of VornUi's shared UI code, compiled into the test
// program's resources, and the helpers the control tests share.
#pragma once

#include "../bitmappicker.h"
#include "../blockpreviewctrl.h"
#include "../colorcombo.h"
#include "../editlistctrl.h"
#include "shared/hyperlink.h"
#include "../label.h"

#include <mfc/mfc.h>

#include <functional>
#include <string>
#include <vector>

enum : int {
    kControlsDialog = 700,
    kLinkWithText = 1101,
    kLinkEmpty = 1102,
    kLinkRight = 1103,
    kLinkCentre = 1104,
    kLabelNotify = 1105,
    kLabelPlain = 1106,
    kPreview = 1107,
    kColours = 1108,
    kCells = 1109,
    kPicker = 1110,
    // The picker's bitmaps: small ones (16 x 12) from kPickerSmall on, a large one (24 x 18), and
    // an id that no bitmap has.
    kPickerSmall = 1201,
    kPickerLarge = 1250,
    kPickerMissing = 1299,
};

// One end-of-edit notification the dialog received from the cell list.
struct CellEdit {
    int item;
    int column;
    bool cancelled;  // the text was null
    std::wstring text;
    UINT editorId;
    bool operator==(const CellEdit&) const = default;
};

class CControlsDialog : public CDialog {
public:
    CControlsDialog() : CDialog(kControlsDialog) {}
    CHyperLink m_linkWithText;
    CHyperLink m_linkEmpty;
    CHyperLink m_linkRight;
    CHyperLink m_linkCentre;
    CLabel m_labelNotify;
    CLabel m_labelPlain;
    CBlockPreviewCtrl m_preview;
    CVornColorCombo m_colours;
    CEditListCtrl m_cells;
    std::vector<CellEdit> m_edits;
    CMkBitmapPicker m_picker;

    void DoDataExchange(CDataExchange* dx) override;

protected:
    afx_msg void OnEndCellEdit(NMHDR* nm, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};

// Opens the dialog, hands it to the check, then cancels it; prepare runs before DoModal. Message
// boxes shown meanwhile get their default button and are collected into boxes.
void with_controls_dialog(const std::function<void(CControlsDialog&)>& check,
                          const std::function<void(CControlsDialog&)>& prepare = {},
                          std::vector<vorn::mfc::MessageBoxRequest>* boxes = nullptr);

// The window rectangle of a control in its dialog's client coordinates.
CRect rect_in_parent(CWnd& control);

// The platform's transcript lines that record shell calls ("[shell] ...").
std::vector<std::wstring> shell_lines();

// A bitmap's pixels, read through a memory device context of their own; black outside.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> data;
    COLORREF at(int x, int y) const;
};
Pixels read_pixels(HBITMAP bitmap);
