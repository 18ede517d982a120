// The status bar's progress meter while a drawing is read or saved.
#include "file_progress.h"

#include <arx/ed/status_bar.h>

namespace vorn::host {
namespace {
// The meter constructed last; show forwards to it, so code reading or saving a file can report
// progress without being handed the meter.
FileProgressMeter* g_current = nullptr;
}  // namespace

FileProgressMeter::FileProgressMeter(std::wstring label) : m_label(std::move(label)) { g_current = this; }

FileProgressMeter::~FileProgressMeter() {
    // Cleared only if still current, and the status bar is restored only if this meter was ever
    // shown.
    if (g_current == this) g_current = nullptr;
    if (m_shown) acedRestoreStatusBar();
}

void FileProgressMeter::done() {
    if (m_shown) acedSetStatusBarProgressMeterPos(100);
}

void FileProgressMeter::show(int percent) {
    if (g_current) g_current->move_to(percent);
}

void FileProgressMeter::move_to(int percent) {
    // The bar is set up on the first progress report; when that call fails, each later report
    // tries again.
    if (!m_shown) m_shown = acedSetStatusBarProgressMeter(m_label.c_str(), 0, 100) == 0;
    if (m_shown) acedSetStatusBarProgressMeterPos(percent);
}

}  // namespace vorn::host
