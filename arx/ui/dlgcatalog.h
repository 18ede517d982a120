// CDlgCatalog ("Katalog výrobků"): the catalogue browser through which a piece or a pattern is chosen.
#pragma once

#include "resources/catalog_ids.h"

#include "controls/label.h"

#include <arx/adui/controls.h>
#include <arx/adui/dialog.h>

struct CVornPattern;
struct CVornPiece;

class CDlgCatalog : public CAcUiDialog {
public:
    enum { IDD = catalog_ids::kDialog };
    explicit CDlgCatalog(CWnd* pParent = nullptr);
    ~CDlgCatalog() override;

    // Usage mask: 1 insert, 2 fill, 4 curve placement.
    void SetFilter(DWORD mask) { m_nFilter = mask; }
    // 1 piece, 2 pattern, anything else no choice.
    int GetKind() const { return m_nKind; }
    // New copies the caller deletes; null unless the kind matches.
    CVornPiece* GetPiece() const;
    CVornPattern* GetPattern() const;
    int GetViewMode() const { return m_nViewMode; }

    // The layer products: catalogue patterns offered among the pieces.
    static bool IsLayerProduct(const CString& name);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void OnTreeSelChanged(NMHDR* nm, LRESULT* result);
    afx_msg void OnListDblClk(NMHDR* nm, LRESULT* result);
    afx_msg void OnListItemChanged(NMHDR* nm, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void initImages();
    void buildTree();
    void fillList();
    void showNote();
    // True when the pattern was confirmed (the closing form then ends the dialog).
    bool chooseElement();
    bool editPattern(const CVornPattern* pattern);
    bool categoryHasShapes(DWORD category, DWORD mask) const;
    int thumbnailIndex(const CString& name) const;
    DWORD selectedCategory() const;
    void setNote(const CString& text);

    CAdUiListCtrl m_list;
    CTreeCtrl m_tree;
    CLabel m_note;
    CVornPiece* m_pPiece = nullptr;
    CVornPattern* m_pPattern = nullptr;
    DWORD m_nFilter = 0;
    int m_nKind = 0;
    int m_nListKind = 0;
    int m_nViewMode = 0;
};
