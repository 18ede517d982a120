// Commands are found by name as a CAD host finds them and go with the module that added them.
#include <arx/ed.h>
#include <arx/rx.h>

#include <gtest/gtest.h>

namespace {
// g_ran counts handler runs and g_which names the handler that ran last, so each check reads
// g_which right after one invoke to see which registration a lookup picked.
int g_ran = 0;
std::wstring g_which;
void cmd_a() { ++g_ran; g_which = L"a"; }
void cmd_b() { ++g_ran; g_which = L"b"; }
void cmd_host() { ++g_ran; g_which = L"host"; }
void cmd_throws() { throw std::runtime_error("boom"); }

// Removes every registered group after each test, so commands added by one test cannot answer
// lookups in the next.
struct Stack : ::testing::Test {
    void TearDown() override {
        for (auto& g : acedRegCmds->groupNames()) acedRegCmds->removeGroup(g.c_str());
    }
};
}  // namespace

TEST_F(Stack, RegisteredInTheSystemRegistry) {
    EXPECT_EQ(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"), acedRegCmds);
    EXPECT_TRUE(acedRegCmds->isKindOf(AcEdCommandStack::desc()));
}

// Each typed form must reach the same handler: names match in any case, a leading "_" asks for the
// global name, a leading "." is accepted too and "._" combines both, while "mistnib" reaches cmd_b
// through its local name.
TEST_F(Stack, LookupIgnoresCaseAndTakesPrefixes) {
    ASSERT_EQ(acedRegCmds->addCommand(L"G1", L"vfill", L"vfill", ACRX_CMD::kMODAL, cmd_a), Acad::eOk);
    ASSERT_EQ(acedRegCmds->addCommand(L"G1", L"GLOBALB", L"mistniB", ACRX_CMD::kMODAL, cmd_b), Acad::eOk);
    struct Case { const wchar_t* typed; const wchar_t* which; } cases[] = {
        {L"vfill", L"a"}, {L"VFILL", L"a"}, {L"_vFill", L"a"}, {L".vfill", L"a"}, {L"._VFILL", L"a"},
        {L"mistnib", L"b"}, {L"globalb", L"b"}, {L"_GLOBALB", L"b"},
    };
    for (auto& c : cases) {
        g_which.clear();
        EXPECT_EQ(vorn::ed::invoke_command(c.typed), vorn::ed::InvokeResult::ran) << c.typed;
        EXPECT_EQ(g_which, c.which) << c.typed;
    }
    // "_" asks for the global name only.
    EXPECT_EQ(vorn::ed::find_command(L"_mistnib"), nullptr);
    EXPECT_EQ(vorn::ed::invoke_command(L"nosuch"), vorn::ed::InvokeResult::unknown);
    // A lone "_" leaves an empty name, which finds nothing.
    EXPECT_EQ(vorn::ed::invoke_command(L"_"), vorn::ed::InvokeResult::unknown);
}

// Group and command names clash regardless of case, so "g1"/"ONE" is refused against "G1"/"one";
// an empty name or a null function is invalid input.
TEST_F(Stack, DuplicatesAndBadInputAreRefused) {
    ASSERT_EQ(acedRegCmds->addCommand(L"G1", L"one", L"one", 0, cmd_a), Acad::eOk);
    EXPECT_EQ(acedRegCmds->addCommand(L"g1", L"ONE", L"other", 0, cmd_b), Acad::eDuplicateKey);
    EXPECT_EQ(acedRegCmds->addCommand(L"G1", L"", L"x", 0, cmd_b), Acad::eInvalidInput);
    EXPECT_EQ(acedRegCmds->addCommand(L"G1", L"x", L"x", 0, nullptr), Acad::eInvalidInput);
    // Another group may hold the same name; the newer group wins.
    EXPECT_EQ(acedRegCmds->addCommand(L"G2", L"one", L"one", 0, cmd_b), Acad::eOk);
    vorn::ed::invoke_command(L"one");
    EXPECT_EQ(g_which, L"b");
    // Removing G2 uncovers G1's registration again, and a second removal of G2 reports the key
    // missing.
    EXPECT_EQ(acedRegCmds->removeGroup(L"G2"), Acad::eOk);
    vorn::ed::invoke_command(L"one");
    EXPECT_EQ(g_which, L"a");
    EXPECT_EQ(acedRegCmds->removeGroup(L"G2"), Acad::eKeyNotFound);
    // Removing the group's only command leaves nothing under the global name.
    EXPECT_EQ(acedRegCmds->removeCmd(L"G1", L"one"), Acad::eOk);
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"one"), nullptr);
}

// The plain name reaches the module's LINE registered later, while "." bypasses it to the command
// in kHostCommandGroup.
TEST_F(Stack, DotPrefixPrefersTheHostsOwnCommand) {
    acedRegCmds->addCommand(vorn::ed::kHostCommandGroup, L"LINE", L"LINE", 0, cmd_host);
    acedRegCmds->addCommand(L"MODULE", L"LINE", L"LINE", 0, cmd_a);
    vorn::ed::invoke_command(L"line");
    EXPECT_EQ(g_which, L"a");
    vorn::ed::invoke_command(L".line");
    EXPECT_EQ(g_which, L"host");
}

// Only commands added while the ModuleScope lives are tagged with the fake handle, so releasing
// that handle removes modcmd but leaves hostcmd, which was added after the scope closed.
TEST_F(Stack, CommandsGoWithTheirModule) {
    auto fake = reinterpret_cast<HMODULE>(0x4242);
    {
        vorn::rx::ModuleScope scope(fake);
        acedRegCmds->addCommand(L"MOD", L"modcmd", L"modcmd", 0, cmd_a);
    }
    acedRegCmds->addCommand(L"MOD", L"hostcmd", L"hostcmd", 0, cmd_b);
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"modcmd")->commandApp(), fake);
    vorn::rx::release_module_registrations(fake);
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"modcmd"), nullptr);
    EXPECT_NE(acedRegCmds->lookupGlobalCmd(L"hostcmd"), nullptr);
}

// A throwing handler yields InvokeResult::failed and writes a line with the command name and the
// exception text to the sink; the old sink is put back before the check.
TEST_F(Stack, AFailingCommandIsReportedNotFatal) {
    acedRegCmds->addCommand(L"G", L"bad", L"bad", 0, cmd_throws);
    std::wstring out;
    auto old = vorn::rx::set_command_line_sink([&](std::wstring_view t) { out += t; });
    EXPECT_EQ(vorn::ed::invoke_command(L"bad"), vorn::ed::InvokeResult::failed);
    vorn::rx::set_command_line_sink(old);
    EXPECT_NE(out.find(L"Command bad failed: boom"), std::wstring::npos);
}
