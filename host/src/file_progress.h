// The status bar's progress meter while a drawing is read or saved.
#pragma once

#include <string>

namespace vorn::host {

// Shows the meter under its label once the reading or saving first tells its progress (a drawing
// too small for that never shows it, so that its transcript keeps to the work's own lines), and gives
// the status bar back when it goes: full when the work was done, where it stood when it stopped.
class FileProgressMeter {
public:
    explicit FileProgressMeter(std::wstring label);
    ~FileProgressMeter();
    FileProgressMeter(const FileProgressMeter&) = delete;
    FileProgressMeter& operator=(const FileProgressMeter&) = delete;
    // The work was done to its end.
    void done();
    // The database's report of progress goes to the meter in use, if any.
    static void show(int percent);

private:
    void move_to(int percent);
    std::wstring m_label;
    bool m_shown = false;
};

}  // namespace vorn::host
