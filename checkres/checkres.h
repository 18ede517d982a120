// The resource ids of VornCheckRes: the check dialog's template and its controls.
#pragma once

enum : int {
    IDD_VORN_CHECK = 17000,
    IDC_CHECK_RESULTS = 17001,
    IDC_CHECK_PROGRESS = 17003,
    IDC_CHECK_RUN = 17004,
    IDC_CHECK_CONVERT = 17005,
    IDC_CHECK_STATUS = 17006,
    IDC_CHECK_WARNING = 17007,
};
