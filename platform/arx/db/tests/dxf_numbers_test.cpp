// The form of a real in a saved drawing, which other programs' readers rely on: the shortest text
// that reads back as the same number (std::to_chars), with ".0" after a whole number written
// without a decimal point or an exponent, and no "-0".
#include "test_support.h"

#include <win/text.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

namespace {

// Texts of reals that are hard to read right: halfway cases, 17 digits and more, the ends of the
// exponent range, zeros with a sign, leading zeros, white space round the number.
const char* const kHardReals[] = {
    "-3107.0", "5400012345.123", "0.1", "0.2", "0.30000000000000004", "-0.0", "0", "-0", "0.0", "007.5",
    "-000000000000000000000000001.25", "1.", ".5", "-.5", "5.e3", "1E5", "1e+05", "-1.5e-3", "2.5E-5",
    "9007199254740991", "9007199254740992", "9007199254740993", "9007199254740995", "-9007199254740993",
    "4503599627370496.5", "4503599627370497.5", "2251799813685248.25", "1.00000000000000011102230246251565404236316680908203125",
    "1.00000000000000011102230246251565404236316680908203126", "1.0000000000000002", "0.9999999999999999",
    "1234567890123456789", "12345678901234567890", "123456789012345678901", "3.14159265358979323846",
    "1e22", "1e23", "8.41e21", "9.999999999999999e22", "1e-22", "1e-23", "0.000000000000000000000001",
    "4.35679e-10", "1.7976931348623157e308", "2.2250738585072014e-308", "2.2250738585072011e-308", "5e-324",
    "4.9406564584124654e-324", "123456.78901234567", "5400012345.1234567", "-2147483648.0000001",
    "7.3177701707893310e15", "0.1e1", "100e-2", "  12.5", "12.5  ", "\t-7.25",
    // Digits past what 64 bits hold, which wrap round to a small number, and long runs of zeros.
    "18446744073709551617", "-18446744073709551617", "1844674407370955161.7", "18446744073709551616.5",
    "36893488147419103233", "0000000000000000000001.5", "0.00000000000000000000015", "1234567890123456789.0",
    // Nineteen digits a hair above the halfway point between two doubles (the even one below): the
    // bits past the double's own are those of a tie, and only what follows them says to round up.
    "98179.87145979499474", "0.9807449846574101682", "7.350619460061273092", "0.8167999677495166311",
};

// A real of the file's group read as a double: the nearest, as the C library reads the text.
double nearest(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Integers of a 32-bit group as writers spell them, and what they mean.
const std::pair<const char*, std::int32_t> kIntegers[] = {
    {"-0", 0}, {"007", 7}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {" 12", 12}, {"12 ", 12},
    {"-1", -1}, {"5.0", 5}, {"1e3", 1000},
};

}  // namespace

// Reals read from a drawing, as points of lines and as reals of extended data: each the double
// nearest to its text, bit for bit (the sign of a zero included), for the hard cases and for
// decimals of every length, point position and exponent.
TEST(DxfNumbers, ARealReadFromAFileIsTheDoubleNearestToItsText) {
    std::vector<std::string> reals(std::begin(kHardReals), std::end(kHardReals));
    std::mt19937_64 random(7);
    for (int i = 0; i < 3000; ++i) {
        std::string s = random() % 3 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 22);
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int k = 0; k < digits; ++k) {
            if (k == point && k > 0) s += '.';
            s += static_cast<char>('0' + random() % 10);
        }
        if (random() % 4 == 0) s += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        reals.push_back(s);
    }
    std::string file = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (const std::string& r : reals)
        file += "0\nLINE\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n" + r + "\n20\n" + r + "\n30\n" + r +
                "\n11\n0\n21\n0\n31\n0\n1001\nVORN\n1040\n" + r + "\n1071\n" + kIntegers[static_cast<std::size_t>(&r - reals.data()) % std::size(kIntegers)].first + "\n";
    file += "0\nENDSEC\n0\nEOF\n";
    std::wstring path = dbtest::temp_file("reals.dxf");
    {
        std::ofstream out(vorn::win::to_utf8(path), std::ios::binary);
        out << file;
    }
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
    for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << vorn::win::to_utf8(w);
    std::size_t n = 0;
    for (const AcDbObjectId& id : dbtest::modelSpaceEntities(db)) {
        ASSERT_LT(n, reals.size());
        const std::string& text = reals[n++];
        const double want = nearest(text);
        AcDbObjectPointer<AcDbLine> line(id, AcDb::kForRead);
        ASSERT_EQ(line.openStatus(), Acad::eOk);
        const AcGePoint3d p = line->startPoint();
        EXPECT_TRUE(same_bits(p.x, want) && same_bits(p.y, want) && same_bits(p.z, want))
            << '"' << text << "\" read as " << p.x << ", " << p.y << ", " << p.z;
        resbuf* rb = line->xData(L"VORN");
        ASSERT_NE(rb, nullptr);
        ASSERT_NE(rb->rbnext, nullptr);
        EXPECT_TRUE(same_bits(rb->rbnext->resval.rreal, want)) << '"' << text << "\" in extended data";
        ASSERT_NE(rb->rbnext->rbnext, nullptr);
        const auto& integer = kIntegers[(n - 1) % std::size(kIntegers)];
        EXPECT_EQ(rb->rbnext->rbnext->resval.rlong, integer.second) << '"' << integer.first << '"';
        acutRelRb(rb);
    }
    EXPECT_EQ(n, reals.size());
}
