// The resource ids of VornDiag: its two dialogs, the about item's text and the program's icon.
#pragma once

enum : int {
    IDD_ABOUTBOX = 100,
    IDS_ABOUTBOX = 101,
    IDD_VORNDIAG = 102,
    IDR_MAINFRAME = 128,
    IDC_DIAG_SAVE = 1002,
    IDC_DIAG_START = 1003,
    IDC_DIAG_LIST = 1004,
    IDC_DIAG_LINK = 1005,
    IDM_ABOUTBOX = 0x0010,
};
