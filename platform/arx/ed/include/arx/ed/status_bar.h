// The status bar's progress meter.
//
// On the host the meter is a bar on standard error while that is a terminal, and lines in the
// transcript: one when a meter starts and one when the status bar is restored.
#pragma once

#include <arx/ed/ads.h>

#include <functional>
#include <string>

// Starts a meter with the text and the range; 0 on success, -1 when the range is empty.
VORN_API int acedSetStatusBarProgressMeter(const ACHAR* pszLabel, int nMinPos, int nMaxPos);
// Positions are clamped to the range; 0 on success, -1 without a meter.
VORN_API int acedSetStatusBarProgressMeterPos(int nPos);
VORN_API void acedRestoreStatusBar();

namespace vorn::ed {

struct ProgressMeter {
    bool shown = false;
    std::wstring label;
    int min = 0, max = 0, pos = 0;
};
VORN_API const ProgressMeter& progress_meter();
// Where the terminal bar is drawn (default: standard error when it is a terminal; empty: nowhere).
VORN_API void set_progress_display(std::function<void(const ProgressMeter&)> display);

}  // namespace vorn::ed
