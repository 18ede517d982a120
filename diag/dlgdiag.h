// CDlgDiag ("VORN Diagnostika"): lists the host maker's shared files with their versions, sizes and
// dates, and saves the list as a report; CDlgAbout, its about box.
#pragma once

#include "shared/hyperlink.h"
#include "diagres.h"

#include <mfc/mfc.h>

#include <atomic>
#include <memory>

class CDlgAbout : public CDialog {
public:
    CDlgAbout(CWnd* parent = nullptr) : CDialog(IDD_ABOUTBOX, parent) {}
};

class CDlgDiag : public CDialog {
public:
    explicit CDlgDiag(CWnd* parent = nullptr);
    ~CDlgDiag() override;

    bool IsScanning() const { return m_hScan != nullptr; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnStartScan();
    afx_msg void OnSaveReport();
    afx_msg LRESULT OnScanEnded(WPARAM, LPARAM);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Asks a running scan to stop and waits for its worker, still running what it sends.
    void StopScan();
    // The worker has ended: its handle goes and the buttons come back.
    void EndScan();
    void EnableButtons(BOOL enable);

    CListCtrl m_list;
    CHyperLink m_link;
    HICON m_hIcon;
    HANDLE m_hScan = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stop;
};
