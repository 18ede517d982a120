// CDlgCheck: the check and the conversion of the drawing's piece ids, with progress and results.
#include "dlgcheck.h"

#include "shared/autotrans.h"
#include "shared/vornsettings.h"
#include "shared/mkarxapp.h"

#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/ed/input.h>

#include <win/format.h>

namespace {

const wchar_t* const kLoading = L"Probíhá načítání dat...";
const wchar_t* const kChecking = L"Probíhá kontrola prvků ve výkrese...";
const wchar_t* const kChecked = L"Probíhá kontrola prvků ve výkrese...hotovo";
const wchar_t* const kConverting = L"Probíhá aktualizace prvků ve výkrese...";
const wchar_t* const kLoadFailed = L"Načítání dat selhalo.";
const wchar_t* const kLoadStopped = L"Načítání dat bylo přerušeno.";
const wchar_t* const kCheckStopped = L"Kontrola prvků ve výkrese byla přerušena.";
const wchar_t* const kConvertStopped = L"Aktualizace prvků ve výkrese byla přerušena.";

CString warningText() {
    return CString(L"Tento příkaz podstatným způsobem změní informace ve vašem výkresu.\r\n"
                   L"Pokud si nejste jisti, přesvědčte se, že máte nainstalovanou skutečně \r\n"
                   L"poslední verzi programu VORNMenu a aktuální databázi prvků.\r\n"
                   L"\r\n"
                   L"Aktuální verzi programu najdete na webových stránkách firmy Merkan: \r\n") +
           kVornWebAddress + L".";
}

// The check's progress: 0 stops it when the user asked to (Ctrl-C or Esc).
int checkStoppableProgress(long total, long index, void* userData) {
    checkDialogProgress(total, index, userData);
    return acedUsrBrk() ? 0 : 1;
}

// Whether the user's break stopped the work just done. The break belongs to that work, not to the
// command: the dialog stays open, and what the dialog converted before stays as the command commits it.
bool stoppedByUser() { return vorn::ed::take_user_break(); }

AcDbDatabase* workingDatabase() {
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services ? services->workingDatabase() : nullptr;
}

}  // namespace

CString VornCheckDataPath(const wchar_t* name) {
    CMkArxApp* app = CMkArxApp::GetApp();
    const wchar_t* folder = app ? app->GetModuleFolder() : nullptr;
    if (!folder) return CString();
    return CString(vorn::win::format(L"%s\\data\\%s", folder, name));
}

int checkDialogProgress(long total, long index, void* userData) {
    if (auto* progress = static_cast<CProgressCtrl*>(userData)) progress->SetPos(progressPercent(total, index));
    return 1;
}

BEGIN_MESSAGE_MAP(CDlgCheck, CAcUiDialog)
    ON_BN_CLICKED(IDC_CHECK_RUN, OnCheck)
    ON_BN_CLICKED(IDC_CHECK_CONVERT, OnConvert)
END_MESSAGE_MAP()

void CDlgCheck::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHECK_RESULTS, m_list);
    DDX_Control(pDX, IDC_CHECK_PROGRESS, m_progress);
}

BOOL CDlgCheck::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    CRect client;
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, L"Item", LVCFMT_LEFT, client.Width());
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    SetDlgItemText(IDC_CHECK_STATUS, L"");
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    SetDlgItemText(IDC_CHECK_WARNING, warningText());
    return TRUE;
}

void CDlgCheck::SetStatus(const wchar_t* text, int progress) {
    SetDlgItemText(IDC_CHECK_STATUS, text);
    m_progress.SetPos(progress);
}

void CDlgCheck::ReportFailure(const wchar_t* status, const CString& text) {
    SetStatus(status, 0);
    MessageBox(text, L"Chyba", MB_OK | MB_ICONERROR);
}

void CDlgCheck::OnCheck() {
    AcDbDatabase* db = workingDatabase();
    if (!m_idMap.isLoaded()) {
        SetStatus(kLoading, 0);
        CString path = VornCheckDataPath(L"zareva.xml");
        if (!m_idMap.load(path, checkStoppableProgress, &m_progress)) {
            if (stoppedByUser()) {
                SetDlgItemText(IDC_CHECK_STATUS, kLoadStopped);
                return;
            }
            ReportFailure(kLoadFailed, CString(vorn::win::format(L"Katalog prvků se nepodařilo načíst:\n%s",
                                                                  path.GetString())));
            return;
        }
        m_progress.SetPos(100);
    }
    SetStatus(kChecking, 0);
    if (!checkDrawing(db, &m_idMap, m_result, checkStoppableProgress, &m_progress)) {
        if (stoppedByUser()) {
            // What was counted before the stop, under a status that says it is not the whole drawing.
            SetDlgItemText(IDC_CHECK_STATUS, kCheckStopped);
            ShowResults();
            return;
        }
        ReportFailure(kLoadFailed, L"Výkres se nepodařilo projít.");
        return;
    }
    SetStatus(kChecked, 100);
    ShowResults();
}

void CDlgCheck::OnConvert() {
    AcDbDatabase* db = workingDatabase();
    if (!m_updateMap.isLoaded()) {
        SetStatus(kLoading, 0);
        CString path = VornCheckDataPath(L"update.dat");
        if (!m_updateMap.load(path, checkDialogProgress, &m_progress)) {
            ReportFailure(kLoadFailed, CString(vorn::win::format(L"Převodní tabulku prvků se nepodařilo načíst:\n%s",
                                                                  path.GetString())));
            return;
        }
        m_progress.SetPos(100);
    }
    SetStatus(kConverting, 0);
    CVornCheckResult converted;
    bool walked = false, stopped = false;
    {
        // The press's own transaction: a stop takes back what this press converted, and only that;
        // what an earlier press converted stays for the command to commit.
        AcAutoTransaction press;
        walked = convertDrawing(db, &m_updateMap, converted, checkStoppableProgress, &m_progress);
        stopped = !walked && stoppedByUser();
        press.m_bAbort = stopped;
    }
    if (stopped) {
        // The drawing is as it was before the press, and so are the results shown.
        SetDlgItemText(IDC_CHECK_STATUS, kConvertStopped);
        return;
    }
    m_result = converted;
    if (!walked) {
        ReportFailure(kLoadFailed, L"Výkres se nepodařilo projít.");
        return;
    }
    // A conversion closes with the check's own text.
    SetStatus(kChecked, 100);
    ShowResults();
    if (m_result.lockedCount() > 0)
        MessageBox(CString(vorn::win::format(L"Prvky v zamčené hladině nelze převést, ponechány beze změny: %ld.",
                                             static_cast<long>(m_result.lockedCount()))),
                   L"Chyba", MB_OK | MB_ICONERROR);
}

void CDlgCheck::ShowResults() {
    m_list.DeleteAllItems();
    const long rows[] = {static_cast<long>(m_result.getTotal()), static_cast<long>(m_result.getFound()),
                         static_cast<long>(m_result.invalidCount()), static_cast<long>(m_result.convertedCount())};
    const wchar_t* const formats[] = {L"Celkem prvků: %ld", L"Nalezeno prvků: %ld", L"Neplatných prvků: %ld",
                                      L"Převedených prvků: %ld"};
    for (int i = 0; i < 4; ++i) m_list.InsertItem(i, CString(vorn::win::format(formats[i], rows[i])));
}
