// The scan of the host maker's shared folder: the worker thread that fills the diagnostics list,
// one row per file, and the texts of its cells.
#pragma once

#include <mfc/text.h>
#include <win/file.h>
#include <win/message_queue.h>

#include <atomic>
#include <memory>
#include <string>

// Posted to the dialog when a scan's worker is done (it touches nothing after it).
inline constexpr UINT WM_VORNDIAG_SCAN_ENDED = WM_APP + 1;

// What the worker needs: the windows it reaches through messages only, and the flag the dialog
// raises when it closes during the scan. Made by the start button, freed by the worker.
struct ScanRequest {
    HWND dialog = nullptr;
    HWND list = nullptr;
    std::shared_ptr<std::atomic<bool>> stop;
};

DWORD ScanWorker(LPVOID request);

// The folder of the host maker's shared files: CommonFilesDir of the machine's Windows settings
// with "\Autodesk Shared"; false when the value is missing or not a string.
bool GetSharedFilesFolder(std::wstring& folder);

// Appends the row of one file (name, version, size, creation date); false for a path without a
// folder, which adds no row.
bool AddFileRow(HWND list, const std::wstring& path);

// The creation date as a calendar date in UTC, "%02d/%02d/%d" with day, month and year.
CString FormatFileDate(const FILETIME& time);
// The whole size of a file from its two halves, in bytes.
CString FormatFileSize(DWORD high, DWORD low);
