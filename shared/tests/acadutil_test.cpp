// Picking an entity of a required class, and the file test.
#include "shared/acadutil.h"
#include "shared/dbutil.h"

#include "cad_fixture.h"
#include "script_input.h"

#include <arx/db/circle.h>
#include <arx/db/line.h>
#include <arx/db/open.h>

#include <mfc/app.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using vorn::ed::testing::ScriptInput;

// Model space gets a line from (0,0) to (10,0) and a circle of radius 5 centred on (50,50).
class Pick : public CadFixture {
protected:
    void SetUp() override
    {
        CadFixture::SetUp();
        lineId = append(new AcDbLine({0, 0, 0}, {10, 0, 0}));
        circleId = append(new AcDbCircle({50, 50, 0}, AcGeVector3d::kZAxis, 5));
    }
    AcDbObjectId append(AcDbEntity* entity)
    {
        AcDbObjectId id;
        EXPECT_TRUE(AppendEntityToBlock(entity, id, ACDB_MODEL_SPACE));
        // The entity is closed right away, so each test must open it again through its id.
        entity->close();
        return id;
    }
    AcDbObjectId lineId;
    AcDbObjectId circleId;
};

TEST_F(Pick, WrongClassAsksAgainUntilTheRightOne)
{
    // The first pick, (55,50), lies on the circle's edge and must be refused. The second, (5,0),
    // lies on the line.
    ScriptInput input({L"55,50", L"5,0"});
    AcDbEntity* entity = nullptr;
    ASSERT_TRUE(SelectEntityOfClass(ACRX_T("\nVyberte čáru: "), AcDbLine::desc(), AcDb::kForWrite, entity));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->objectId(), lineId);
    // Open for write as asked.
    EXPECT_EQ(static_cast<AcDbLine*>(entity)->setEndPoint({20, 0, 0}), Acad::eOk);
    entity->close();
    // The transcript records what the prompt showed, including the retry message after the refused
    // circle.
    EXPECT_NE(input.transcript.find(L"\nInvalid entity type ! Try again."), std::wstring::npos);
    // The circle that was refused is closed again: it opens for write.
    AcDbEntity* circle = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(circle, circleId, AcDb::kForWrite), Acad::eOk);
    circle->close();
}

TEST_F(Pick, DerivedClassCounts)
{
    // The circle is a curve, so the first pick is accepted for the base class.
    ScriptInput input({L"55,50"});
    AcDbEntity* entity = nullptr;
    ASSERT_TRUE(SelectEntityOfClass(ACRX_T("\nVyberte: "), AcDbCurve::desc(), AcDb::kForRead, entity));
    EXPECT_EQ(entity->objectId(), circleId);
    entity->close();
}

struct EndCase {
    const char* name;
    const wchar_t* answer;
};

class PickEnds : public Pick, public ::testing::WithParamInterface<EndCase> {};

// A pick in empty space, Enter and Esc end the pick at once, without asking again.
TEST_P(PickEnds, WithoutAnEntity)
{
    // The second answer, (5,0), would hit the line. consumed() being 1 shows that it was never
    // read.
    ScriptInput input({GetParam().answer, L"5,0"});
    AcDbEntity* entity = nullptr;
    EXPECT_FALSE(SelectEntityOfClass(ACRX_T("\nVyberte čáru: "), AcDbLine::desc(), AcDb::kForRead, entity));
    EXPECT_EQ(entity, nullptr);
    EXPECT_EQ(input.consumed(), 1u);
}

// The last argument names each instance after its case, so a failure reports as
// Cases/PickEnds.Enter, for example.
INSTANTIATE_TEST_SUITE_P(Cases, PickEnds,
                         ::testing::Values(EndCase{"EmptySpace", L"500,500"}, EndCase{"Enter", L""},
                                           EndCase{"Esc", L"^C"}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The host's main window as the test plays it: it keeps what WM_COPYDATA brings.
class HostWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message != WM_COPYDATA)
            return CWnd::WindowProc(message, wp, lp);
        // With WM_COPYDATA, lp points at the data block and wp carries the sending window's
        // handle.
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        sender = reinterpret_cast<HWND>(wp);
        tag = data->dwData;
        bytes = data->cbData;
        // lpData is read up to its null, so the sent text must include the terminator.
        text.assign(static_cast<const wchar_t*>(data->lpData));
        // The reply is passed back unchanged, and the test expects SendCommandToHost to return it.
        return 77;
    }
    HWND sender = nullptr;
    ULONG_PTR tag = 0;
    DWORD bytes = 0;
    std::wstring text;
};

TEST(SendCommand, HandsTheTextToTheHostWindow)
{
    CWinApp app(L"test");
    HostWindow host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr));
    // SendCommandToHost is expected to reach the application's main window. The pointer is cleared
    // again before the window is destroyed.
    app.m_pMainWnd = &host;
    EXPECT_EQ(SendCommandToHost(ACRX_T("_vfill ")), 77);
    EXPECT_EQ(host.tag, 1u);
    EXPECT_EQ(host.text, L"_vfill ");
    // "_vfill " has 7 characters plus the terminator, so 8 wide characters are sent.
    EXPECT_EQ(host.bytes, 8 * sizeof(wchar_t));
    EXPECT_EQ(host.sender, host.GetSafeHwnd());
    app.m_pMainWnd = nullptr;
    host.DestroyWindow();
}

TEST(FileExists, ExistingFileOnlyAndWindowsPaths)
{
    namespace fs = std::filesystem;
    // The process id keeps concurrent test runs out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("shared_file_exists_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "a.dwg") << "x";
    std::wstring native = (dir / "a.dwg").wstring();
    EXPECT_TRUE(fileExists(native.c_str()));
    // A drive letter and backslashes make a Windows-style path, which fileExists is expected to
    // resolve to the same file.
    std::wstring windows = L"Z:" + native;
    for (wchar_t& ch : windows)
        if (ch == L'/')
            ch = L'\\';
    EXPECT_TRUE(fileExists(windows.c_str()));
    EXPECT_FALSE(fileExists((dir / "missing.dwg").wstring().c_str()));
    // An existing directory is not a file, so the check fails.
    EXPECT_FALSE(fileExists(dir.wstring().c_str()));
    fs::remove_all(dir);
}

} // namespace
