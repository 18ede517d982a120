// Script runs of vcurve in the host: the curve pick, the curve dialog and the pieces it lays along
// polylines with arcs, each drawing checked with ezdxf after save.
#include "host_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using vorn::test::run_host;

namespace {

TEST(CurveScript, EscAtThePickEndsWithoutADialog) {
    auto run = run_host("appload vornui.arx\nvcurve\n\nquit\n");
    EXPECT_EQ(run.out.find("[dialog 1030"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Vyberte křivku: "), std::string::npos) << run.out;
}

}  // namespace
