// The status bar's progress meter: a terminal bar and transcript lines.
#include <arx/ed/status_bar.h>

#include "prompt_core.h"

#include <win/format.h>
#include <win/text.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace vorn::ed {
namespace {

// The ace* functions below change this state, and show() hands it to the current display.
ProgressMeter g_meter;

void draw_on_terminal(const ProgressMeter& m) {
    constexpr int width = 30;
    if (!m.shown) {
        // A hidden meter erases the line instead, with a carriage return and then a clear to end
        // of line.
        std::fputs("\r\x1b[K", stderr);
    } else {
        // For example, min 0, max 200 and pos 50 fill 50×30/200 = 7 of 30 cells and print 25%.
        int span = std::max(1, m.max - m.min);
        int filled = (m.pos - m.min) * width / span;
        std::string bar(filled, '#');
        bar.resize(width, ' ');
        std::fprintf(stderr, "\r%s [%s] %3d%%", vorn::win::to_utf8(m.label).c_str(), bar.c_str(),
                     (m.pos - m.min) * 100 / span);
    }
    std::fflush(stderr);
}

std::function<void(const ProgressMeter&)>& display() {
    // The bar is drawn only when stderr is a terminal. Otherwise the display starts empty, and
    // show() does nothing until set_progress_display installs one.
    static std::function<void(const ProgressMeter&)> d =
        isatty(STDERR_FILENO) ? std::function<void(const ProgressMeter&)>(draw_on_terminal) : nullptr;
    return d;
}

void show() {
    if (display()) display()(g_meter);
}

}  // namespace

const ProgressMeter& progress_meter() { return g_meter; }

void set_progress_display(std::function<void(const ProgressMeter&)> d) { display() = std::move(d); }

}  // namespace vorn::ed

using vorn::ed::g_meter;

int acedSetStatusBarProgressMeter(const ACHAR* pszLabel, int nMinPos, int nMaxPos) {
    // Returns -1 when max is not above min, leaving any meter that is already shown in place.
    if (nMaxPos <= nMinPos) return -1;
    // Closes the old meter first, so its stop line prints before the new label.
    if (g_meter.shown) acedRestoreStatusBar();
    g_meter = {true, pszLabel ? pszLabel : L"", nMinPos, nMaxPos, nMinPos};
    vorn::ed::detail::print_line(vorn::win::format(L"[%s]", g_meter.label.c_str()));
    vorn::ed::show();
    return 0;
}

int acedSetStatusBarProgressMeterPos(int nPos) {
    if (!g_meter.shown) return -1;
    // Positions out of range are clamped rather than refused.
    g_meter.pos = std::clamp(nPos, g_meter.min, g_meter.max);
    vorn::ed::show();
    return 0;
}

void acedRestoreStatusBar() {
    if (!g_meter.shown) return;
    int span = g_meter.max - g_meter.min;
    // The bar goes first, so that the line telling where it stopped is not written onto it.
    g_meter.shown = false;
    vorn::ed::show();
    vorn::ed::detail::print_line(
        vorn::win::format(L"[%s: %d%%]", g_meter.label.c_str(), (g_meter.pos - g_meter.min) * 100 / span));
}
