// VornDiag's dialog in-process: the cells of a row, the scan's thread (buttons while it runs, a
// close in the middle of it) and a whole scan of a folder made here.
#include "diagscan.h"
#include "dlgdiag.h"

#include <mfc/driver.h>
#include <win/file.h>
#include <win/path.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// An installation of its own: a machine hive whose CommonFilesDir is a folder of the test.
struct Installation {
    fs::path dir;
    explicit Installation(const char* name, bool withValue = true) {
        // The process id keeps parallel test runs apart, and the folder is first wiped of
        // leftovers from an earlier run.
        dir = fs::temp_directory_path() / (std::string("vorndiag_") + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "registry");
        // Every scan meets this subfolder; the expected row lists show it is never listed.
        fs::create_directories(shared() / "Fonts");
        // The .reg text escapes a backslash by doubling it, so the Windows form of the path is
        // escaped that way.
        std::string common = vorn::win::to_utf8(vorn::win::to_windows_path((dir / "Common Files").string()));
        std::string escaped;
        for (char c : common) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        std::ofstream(dir / "registry" / "machine.reg")
            << "[Software\\Microsoft\\Windows\\CurrentVersion]\n"
            << (withValue ? "\"CommonFilesDir\"=\"" + escaped + "\"\n" : "\"Other\"=\"x\"\n");
        // The variable points the program at this installation. The destructor unsets it, so two
        // installations must not be alive at once.
        setenv("VORN_INSTALL_FOLDER", dir.c_str(), 1);
    }
    ~Installation() {
        unsetenv("VORN_INSTALL_FOLDER");
        fs::remove_all(dir);
    }
    fs::path shared() const { return dir / "Common Files" / "Autodesk Shared"; }
};

// Builds a FILETIME from UTC fields; seconds and milliseconds stay zero.
FILETIME utcTime(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    FILETIME f{};
    SystemTimeToFileTime(&t, &f);
    return f;
}

bool enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

}  // namespace

TEST(VornDiagCells, TheDateIsTheUtcDayWhateverTheTimeZone) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    // Kiritimati is 14 hours ahead and Los Angeles 8 hours behind, so local time would move each
    // date by a day; the expected dates stay the UTC ones.
    for (const char* zone : {"UTC", "Pacific/Kiritimati", "America/Los_Angeles", "Europe/Prague", "Asia/Tokyo"}) {
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(FormatFileDate(utcTime(2015, 12, 31, 23, 30)), CString(L"31/12/2015")) << zone;
        EXPECT_EQ(FormatFileDate(utcTime(2016, 1, 1, 0, 30)), CString(L"01/01/2016")) << zone;
    }
    // The caller's TZ is restored, so later tests see the zone they started with.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(VornDiagCells, TheSizeJoinsBothHalves) {
    EXPECT_EQ(FormatFileSize(0, 1234), CString(L"1234"));
    // (1 << 32) + 5 = 4294967301; the last case, all ones, is 2^64 − 1.
    EXPECT_EQ(FormatFileSize(1, 5), CString(L"4294967301"));
    EXPECT_EQ(FormatFileSize(0xFFFFFFFFu, 0xFFFFFFFFu), CString(L"18446744073709551615"));
}

TEST(VornDiagDialog, StartAndSaveWaitForTheScanAndAScanFillsTheList) {
    Installation install("whole");
    // Neither file has a version record, so the version cell stays empty. The contents give sizes
    // of 17 and 24 bytes.
    std::ofstream(install.shared() / "a.dll") << "no version record";
    std::ofstream(install.shared() / "c.exe") << "no version record either";
    vorn::mfc::TestDriver driver;
    std::vector<std::string> rows;
    bool disabledWhileScanning = false;
    driver.add_dialog([&](CDialog& dialog) {
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(dialog.m_hWnd, "click 1003").ok);
        // The worker waits for this thread at its first message: the scan is running.
        disabledWhileScanning = !enabled(dialog, IDC_DIAG_START) && !enabled(dialog, IDC_DIAG_SAVE);
        // A click on the disabled start button is refused.
        EXPECT_FALSE(vorn::mfc::apply_dialog_action(dialog.m_hWnd, "click 1003").ok);
        // After the worker ends, its notice brings the buttons back.
        vorn::mfc::settle_worker_threads();
        EXPECT_TRUE(enabled(dialog, IDC_DIAG_START));
        EXPECT_TRUE(enabled(dialog, IDC_DIAG_SAVE));
        auto* list = static_cast<CListCtrl*>(dialog.GetDlgItem(IDC_DIAG_LIST));
        for (int i = 0; i < list->GetItemCount(); ++i)
            rows.push_back(vorn::win::to_utf8(list->GetItemText(i, 0).str()) + "|" +
                           vorn::win::to_utf8(list->GetItemText(i, 2).str()));
    });
    auto* previous = vorn::mfc::set_active_driver(&driver);
    CDlgDiag dialog;
    dialog.DoModal();
    vorn::mfc::set_active_driver(previous);
    EXPECT_TRUE(disabledWhileScanning);
    EXPECT_EQ(rows, (std::vector<std::string>{"a.dll|17", "c.exe|24"}));
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, CString(L"Prohledávání souborů bylo dokončeno"));
    EXPECT_EQ(driver.boxes[0].caption, CString(L"Informace"));
}

TEST(VornDiagDialog, ClosingInTheMiddleOfAScanStopsTheWorkerBeforeTheDialogGoes) {
    Installation install("closed");
    // Fifty files keep the worker busy enough that the cancel arrives while it runs.
    for (int i = 0; i < 50; ++i) std::ofstream(install.shared() / ("f" + std::to_string(i) + ".dll")) << i;
    vorn::mfc::TestDriver driver;
    bool scanning = false;
    driver.add_dialog([&](CDialog& dialog) {
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(dialog.m_hWnd, "click 1003").ok);
        scanning = static_cast<CDlgDiag&>(dialog).IsScanning();
        ASSERT_TRUE(vorn::mfc::apply_dialog_action(dialog.m_hWnd, "cancel").ok);
        // The cancel stops and waits for the worker, so the handle is gone when it returns.
        EXPECT_FALSE(static_cast<CDlgDiag&>(dialog).IsScanning());
    });
    auto* previous = vorn::mfc::set_active_driver(&driver);
    {
        CDlgDiag dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    vorn::mfc::set_active_driver(previous);
    EXPECT_TRUE(scanning);
    // The worker stopped without telling of a finished scan.
    EXPECT_TRUE(driver.boxes.empty());
    // Drains messages still queued so they do not reach the next test.
    vorn::mfc::pump_messages();
}

TEST(VornDiagDialog, AMissingValueOrFolderIsToldInABox) {
    struct Case {
        bool value;
        bool folder;
        const wchar_t* text;
    } cases[] = {
        {false, true, L"V registru chybí údaj o složce pro sdílené soubory"},
        {true, false, L"Složku pro sdílené soubory "},
    };
    for (const auto& c : cases) {
        // The first case reaches the missing-value box; the second reaches FindFirstFileW failing
        // on a folder that no longer exists.
        Installation install("missing", c.value);
        if (!c.folder) fs::remove_all(install.shared());
        vorn::mfc::TestDriver driver;
        driver.add_dialog([&](CDialog& dialog) {
            ASSERT_TRUE(vorn::mfc::apply_dialog_action(dialog.m_hWnd, "click 1003").ok);
            // The worker ends after the error box and posts its notice, so the start button comes
            // back.
            vorn::mfc::settle_worker_threads();
            EXPECT_TRUE(enabled(dialog, IDC_DIAG_START));
        });
        auto* previous = vorn::mfc::set_active_driver(&driver);
        CDlgDiag dialog;
        dialog.DoModal();
        vorn::mfc::set_active_driver(previous);
        ASSERT_EQ(driver.boxes.size(), 1u);
        EXPECT_EQ(driver.boxes[0].caption, CString(L"Chyba"));
        EXPECT_EQ(driver.boxes[0].text.str().find(c.text), 0u) << vorn::win::to_utf8(driver.boxes[0].text.str());
    }
}
