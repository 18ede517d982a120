// The host's controls: owner-drawn bitmap buttons whose bitmap and tooltip come from their text,
// and the host's list control.
#pragma once

#include <mfc/mfc.h>

class VORN_API CAdUiOwnerDrawButton : public CButton {
    DECLARE_DYNAMIC(CAdUiOwnerDrawButton)
public:
    // Reads "RES|tooltip" from the button's text: loads bitmap resource RES along the resource
    // chain, makes the button owner-drawn and gives it the tooltip. FALSE when the bitmap is missing.
    virtual BOOL AutoLoad();
    CString GetToolTipText() const { return m_tip; }
    HBITMAP GetLoadedBitmap() const { return static_cast<HBITMAP>(m_bitmap.m_hObject); }
    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    CBitmap m_bitmap;
    CString m_tip;
    CToolTipCtrl m_tooltip;
};

class VORN_API CAdUiBitmapButton : public CAdUiOwnerDrawButton {
    DECLARE_DYNAMIC(CAdUiBitmapButton)
};

class VORN_API CAdUiListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CAdUiListCtrl)
};
