// CDlgPropertiesMulti ("Vlastnosti prvku - násobně"): new pieces for several piece codes at once,
// offering only the colours, finishes and heights that all selected shapes have.
#pragma once

#include "resources/propertiesmulti_ids.h"

#include "controls/colorcombo.h"

#include "shared/stringmap.h"

#include <arx/adui/dialog.h>

#include <map>
#include <memory>
#include <vector>

struct CVornPiece;

class CDlgPropertiesMulti : public CAcUiDialog {
public:
    enum { IDD = propertiesmulti_ids::kDialog };
    explicit CDlgPropertiesMulti(CWnd* pParent = nullptr);
    ~CDlgPropertiesMulti() override;

    // Old code -> new code; an empty new code leaves the pieces of that code as they are.
    void SetCodeMap(const CStringMap& codes);
    void GetCodeMap(CStringMap& codes) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void OnListClick(NMHDR* nm, LRESULT* result);
    afx_msg void OnItemChanged(NMHDR* nm, LRESULT* result);
    afx_msg void OnListRClick(NMHDR* nm, LRESULT* result);
    afx_msg void fillCommonFinishes();
    afx_msg void fillCommonHeights();
    afx_msg void applySettings();
    afx_msg void selectAll();
    afx_msg void invertSelection();
    afx_msg void deleteRows();
    DECLARE_MESSAGE_MAP()

private:
    void rebuildPieces();
    void fillList();
    void sizeColumns();
    void selectionChanged();
    void fillCommonColors();
    void fillColorCombo();
    void clearProposals();
    CString selectedText(const CComboBox& combo) const;

    CListCtrl m_list;
    CComboBox m_cbFinish;
    CComboBox m_cbHeight;
    CVornColorCombo m_cbColor;
    CStringMap m_codes;
    std::map<CString, std::unique_ptr<CVornPiece>> m_pieces;
    std::vector<CString> m_rowShapes;
    std::vector<CString> m_selectedShapes;
    std::vector<DWORD> m_colors;
};
