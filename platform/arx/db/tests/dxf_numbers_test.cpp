// The form of a real in a saved drawing, which other programs' readers rely on: the shortest text
// that reads back as the same number (std::to_chars), with ".0" after a whole number written
// without a decimal point or an exponent, and no "-0".
#include "test_support.h"

#include <win/text.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string expected_form(double v) {
    if (v == 0.0) v = 0.0;
    char b[64];
    auto r = std::to_chars(b, b + sizeof b, v);
    std::string s(b, r.ptr);
    if (s.find_first_of(".eEni") == std::string::npos) s += ".0";
    return s;
}

std::vector<double> values() {
    std::vector<double> v = {0.0, -0.0, 1, -1, 9, 10, 99, 100, 1000, 10000, 100000, -100000, 120000, 123456, 199800,
                             2e5, 1e14, 1e14 + 1, 999999999999999.0, -999999999999999.0, 1e15, 1e15 + 2, 1e16,
                             123456789012345678.0, 4503599627370496.0, 9007199254740993.0, 1e20, -1e20, 0.5, -0.1,
                             1e-7, 1234.5678901, 5e-324, 2.5e-300, 1.7976931348623157e308};
    std::mt19937_64 random(42);
    for (int i = 0; i < 400; ++i) {
        // Whole numbers of every length, with runs of trailing zeros, and plain reals.
        double whole = static_cast<double>(random() % 1000) * std::pow(10.0, static_cast<double>(random() % 16));
        v.push_back(i % 2 ? whole : -whole);
        v.push_back(static_cast<double>(random() >> (random() % 64)));
        v.push_back(std::ldexp(static_cast<double>(random() % 100000), static_cast<int>(random() % 60) - 30));
    }
    return v;
}

}  // namespace

TEST(DxfNumbers, ARealIsWrittenInItsShortestFormWithAPointOnWholeNumbers) {
    const std::vector<double> xs = values();
    std::wstring file = dbtest::temp_file("numbers.dxf");
    {
        AcDbDatabase db;
        auto* p = new AcDbPolyline;
        for (unsigned i = 0; i < xs.size(); ++i) p->addVertexAt(i, {xs[i], 0.25});
        dbtest::add(db, p);
        ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk) << vorn::db::last_file_error();
    }
    std::ifstream in(vorn::win::to_utf8(file));
    std::string code, value;
    std::vector<std::string> written;
    bool inPolyline = false;
    while (std::getline(in, code) && std::getline(in, value)) {
        int c = std::stoi(code);
        if (c == 0) inPolyline = value == "LWPOLYLINE";
        else if (inPolyline && c == 10) written.push_back(value);
    }
    ASSERT_EQ(written.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(written[i], expected_form(xs[i])) << "value " << i;
    std::string report = dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/ezdxf_check.py '" +
                                     vorn::win::to_utf8(file) + "'");
    EXPECT_NE(report.find("AUDIT 0"), std::string::npos) << report;
}
