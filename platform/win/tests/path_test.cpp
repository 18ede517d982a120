// Windows paths map to this file system's paths and back.
#include <win/path.h>

#include <gtest/gtest.h>

using namespace vorn::win;

TEST(Path, WindowsToNative) {
    // A drive letter of either case, and any letter, maps to the native root. Relative paths stay
    // relative, a native path passes through unchanged, and a bare "Z:" becomes "/".
    struct Case { const wchar_t* in; const char* out; } cases[] = {
        {L"Z:\\opt\\vorn\\vornui.arx", "/opt/vorn/vornui.arx"},
        {L"data\\zareva.xml", "data/zareva.xml"},
        {L"z:\\x", "/x"},
        {L"C:\\x\\m.arx", "/x/m.arx"},
        {L"/already/native", "/already/native"},
        {L"Z:", "/"},
    };
    for (auto& c : cases) EXPECT_EQ(to_native_path(std::wstring_view(c.in)), c.out) << c.out;
}

TEST(Path, NativeToWindows) {
    // Going back, only absolute paths get the Z: prefix; relative paths just swap separators, and
    // non-ASCII names are kept.
    EXPECT_EQ(to_windows_path("/opt/vorn/vornui.arx"), L"Z:\\opt\\vorn\\vornui.arx");
    EXPECT_EQ(to_windows_path("dwg/patterns/x.dxf"), L"dwg\\patterns\\x.dxf");
    EXPECT_EQ(to_windows_path("/opt/čeština"), L"Z:\\opt\\čeština");
}
