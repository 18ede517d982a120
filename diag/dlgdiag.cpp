// CDlgDiag: the list of shared files, the scan's thread and the report.
#include "dlgdiag.h"

#include "diagscan.h"
#include "diagsettings.h"

#include <mfc/driver.h>
#include <mfc/file.h>
#include <win/format.h>
#include <win/thread.h>

namespace {

// Must stay equal to the scan's column count; the save loop reads exactly this many cells per row.
constexpr int kColumns = 4;
const wchar_t* const kColumnTitles[kColumns] = {L"Název souboru", L"Verze souboru", L"Velikost", L"Datum"};

}  // namespace

// ON_MESSAGE routes the worker's posted end notice to OnScanEnded, on the dialog's thread.
BEGIN_MESSAGE_MAP(CDlgDiag, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_DIAG_START, OnStartScan)
    ON_BN_CLICKED(IDC_DIAG_SAVE, OnSaveReport)
    ON_MESSAGE(WM_VORNDIAG_SCAN_ENDED, OnScanEnded)
END_MESSAGE_MAP()

CDlgDiag::CDlgDiag(CWnd* parent) : CDialog(IDD_VORNDIAG, parent) {
    // Loads IDR_MAINFRAME through the application object when there is one, otherwise from the
    // executable's own module.
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

// A dialog object that goes while its scan runs still stops and waits for the worker first.
CDlgDiag::~CDlgDiag() { StopScan(); }

void CDlgDiag::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Binding gives m_list a window handle, which OnStartScan passes to the worker.
    DDX_Control(pDX, IDC_DIAG_LIST, m_list);
    DDX_Control(pDX, IDC_DIAG_LINK, m_link);
}

BOOL CDlgDiag::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CMenu* menu = GetSystemMenu(FALSE)) {
        CString about;
        if (about.LoadString(IDS_ABOUTBOX) && !about.IsEmpty()) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int column = 0; column < kColumns; ++column) {
        m_list.InsertColumn(column, kColumnTitles[column], LVCFMT_LEFT);
        m_list.SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
    }
    m_link.SetLinkTarget(CString(L"mailto:") + kVornDiagSupportAddress);
    return TRUE;
}

void CDlgDiag::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the four low bits of a system command id, so they are masked off before
    // comparing.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CDlgAbout about(this);
        about.DoModal();
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

void CDlgDiag::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    // Minimised, the window shows its icon, which has no picture on this platform: the paint is
    // only taken.
    CPaintDC dc(this);
}

HCURSOR CDlgDiag::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CDlgDiag::EnableButtons(BOOL enable) {
    if (CWnd* start = GetDlgItem(IDC_DIAG_START)) start->EnableWindow(enable);
    if (CWnd* save = GetDlgItem(IDC_DIAG_SAVE)) save->EnableWindow(enable);
}

void CDlgDiag::OnStartScan() {
    // Two scans would fill the same list.
    if (m_hScan) return;
    auto request = std::make_unique<ScanRequest>();
    request->dialog = m_hWnd;
    request->list = m_list.m_hWnd;
    // Each scan gets a fresh flag. The worker holds its own reference, so the flag outlives m_stop
    // being replaced by a later scan.
    request->stop = m_stop = std::make_shared<std::atomic<bool>>(false);
    HANDLE thread = CreateThread(nullptr, 0, ScanWorker, request.get(), 0, nullptr);
    // On failure the unique_ptr still owns the request and frees it.
    if (!thread) {
        MessageBox(L"Kontrolu souborů nelze spustit.", L"Chyba", MB_OK | MB_ICONERROR);
        return;
    }
    request.release();  // the worker frees it
    m_hScan = thread;
    // Disabled so no second scan starts and no report is saved from a half-filled list.
    EnableButtons(FALSE);
    vorn::mfc::watch_worker_thread(m_hScan);
}

void CDlgDiag::EndScan() {
    // A scan may be ended twice, by StopScan and then by a late end notice; the second call finds
    // no handle and returns.
    if (!m_hScan) return;
    vorn::mfc::wait_for_thread_running_sent_calls(m_hScan);
    vorn::mfc::unwatch_worker_thread(m_hScan);
    CloseHandle(m_hScan);
    m_hScan = nullptr;
    // When called from the destructor, the window is already gone.
    if (GetSafeHwnd()) EnableButtons(TRUE);
}

void CDlgDiag::StopScan() {
    if (!m_hScan) return;
    // The flag is raised before the wait, so the worker quits at its next check instead of
    // finishing every file.
    m_stop->store(true);
    EndScan();
}

LRESULT CDlgDiag::OnScanEnded(WPARAM, LPARAM) {
    EndScan();
    return 0;
}

void CDlgDiag::OnCancel() {
    StopScan();
    CDialog::OnCancel();
}

void CDlgDiag::OnDestroy() {
    // If OnCancel already stopped the scan, this finds no handle and does nothing.
    StopScan();
    CDialog::OnDestroy();
}

void CDlgDiag::OnSaveReport() {
    CFileDialog save(FALSE, L"txt", L"vorn-diag", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     L"Textové soubory (*.txt)|*.txt||", this);
    if (save.DoModal() != IDOK) return;
    CStdioFile report;
    // Text mode writes each "\n" as CR LF.
    if (!report.Open(save.GetPathName(), CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        MessageBox(CString(vorn::win::format(L"Zprávu nelze uložit do souboru %s.", save.GetPathName().GetString())),
                   L"Chyba", MB_OK | MB_ICONERROR);
        return;
    }
    CString line;
    for (int column = 0; column < kColumns; ++column) {
        // A title longer than 127 characters is cut to fit this buffer.
        wchar_t title[128] = {};
        LVCOLUMNW heading{};
        heading.mask = LVCF_TEXT;
        heading.pszText = title;
        heading.cchTextMax = 128;
        m_list.GetColumn(column, &heading);
        line += title;
        // Tabs go between cells and a newline after the fourth, so every line has exactly three
        // tabs.
        line += column + 1 < kColumns ? L"\t" : L"\n";
    }
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        for (int column = 0; column < kColumns; ++column) {
            line += m_list.GetItemText(row, column);
            line += column + 1 < kColumns ? L"\t" : L"\n";
        }
    report.WriteString(line);
    report.Close();
}
