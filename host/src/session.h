// The host session: modules, drawings, the command loop and the outcome of a run.
#pragma once

#include "script_source.h"

#include <string>
#include <vector>

namespace vorn::host {

struct Options {
    std::vector<std::wstring> modules;  // loaded before the script
    std::string script;                 // a file, "-" for standard input, empty for a terminal
    std::wstring drawing;               // a drawing to open before the input is read (as typed)
};

class Session {
public:
    explicit Session(Options options);
    ~Session();
    // Runs to the end of the input or to quit; the process exit status.
    int run();

private:
    void start();
    void finish();
    void command_loop(vorn::ed::InputSource& source);
    Options m_options;
    bool m_finished = false;
};

// The folder of the host program: the module folder.
std::string module_folder();

}  // namespace vorn::host
