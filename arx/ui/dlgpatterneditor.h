// CDlgPatternEdit ("Editor vzoru"): the pieces of a laying pattern, previewed and given other pieces.
#pragma once

#include "resources/patterneditor_ids.h"

#include "controls/blockpreviewctrl.h"

#include <arx/adui/dialog.h>

#include <vector>

class CDlgPatternEdit : public CAcUiDialog {
public:
    enum { IDD = patterneditor_ids::kDialog };
    struct BlkData {
        AcDbObjectId id;    // the reference inside the pattern block
        CString tag;        // always "ID"
        CString value;      // the piece id
    };

    explicit CDlgPatternEdit(CWnd* pParent = nullptr);
    ~CDlgPatternEdit() override;

    void SetBlockId(AcDbObjectId blockId) { m_idBlock = blockId; }
    void SetPatternName(const CString& name) { m_strPatternName = name; }
    const std::vector<BlkData>& GetBlocks() const { return m_blocks; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void OnItemChanged(NMHDR* nm, LRESULT* result);
    afx_msg void OnListRClick(NMHDR* nm, LRESULT* result);
    afx_msg void editSelected();
    afx_msg void selectAll();
    afx_msg void invertSelection();
    DECLARE_MESSAGE_MAP()

private:
    void collectBlocks();
    void fillList();
    // Writes the pieces chosen for the rows into the pattern block.
    void applyChanges();

    CStatic m_picture;
    CBlockPreviewCtrl m_preview;
    CListCtrl m_list;
    std::vector<BlkData> m_blocks;
    std::vector<CString> m_original;  // the piece ids the block holds
    AcDbObjectId m_idBlock;
    bool m_bNote = false;
    CString m_strNote;
    CString m_strPatternName;
    CBitmap m_noteBitmap;
};
