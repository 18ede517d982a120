// Drawings of another program for the tests of a drawing's file (its lock, a read-only copy), and
// ezdxf as the independent judge of what a saved drawing holds.
#pragma once

#include "pseudo_terminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vorn::test {

// What ezdxf sees in model space: the kinds of its entities, in order.
inline std::string ezdxf_model_space(const std::filesystem::path& file) {
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                      "print(' '.join(e.dxftype() for e in d.modelspace()))\" '" + file.string() + "' 2>&1";
    std::string out = command_output(cmd);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// A survey drawing far from the origin, as ezdxf writes it: a LINE, and a CIRCLE when asked.
inline void write_survey_plan(const std::filesystem::path& file, bool with_circle = false) {
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.new(); m=d.modelspace(); "
                      "m.add_line((-2741233.5,1204518.25),(-2740233.5,1204518.25)); " +
                      std::string(with_circle ? "m.add_circle((-2741000.0,1204600.0),40); " : "") +
                      "d.saveas(sys.argv[1])\" '" + file.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace vorn::test
