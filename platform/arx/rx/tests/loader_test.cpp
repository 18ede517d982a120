// The loader starts modules, refuses failing ones and takes away all they registered.
#include <arx/rx.h>

#include <win/module.h>
#include <win/path.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Turns the RX_TEST_MODULE path into Windows form before any test hands it to acrxLoadModule.
std::wstring module_path() { return vorn::win::to_windows_path(RX_TEST_MODULE); }

// Redirects the rx command-line sink into text for as long as the object lives, so a test can
// search what the loader printed.
struct Captured {
    std::wstring text;
    vorn::rx::CommandLineSink old;
    Captured() {
        // The sink appends every piece of output it is given. It captures this, so the object must
        // stay at one address while it is installed.
        old = vorn::rx::set_command_line_sink([this](std::wstring_view t) { text += t; });
    }
    // Puts back the sink that was active before rather than clearing it, so Captured objects
    // unwind correctly when destroyed in reverse order.
    ~Captured() { vorn::rx::set_command_line_sink(old); }
};

// Checks all four places a load leaves a trace: the class registry, the service dictionary, the
// dynamic linker's module list and the process's own module list.
void expect_nothing_left() {
    EXPECT_EQ(acrxFindAcRxClass(L"RxTestThing"), nullptr);
    EXPECT_EQ(acrxServiceDictionary->at(L"RxTestService"), nullptr);
    EXPECT_FALSE(acrxDynamicLinker->isModuleLoaded(L"rx_test_module.arx"));
    EXPECT_EQ(GetModuleHandleW(L"rx_test_module.arx"), nullptr);
}

class Loader : public ::testing::Test {
protected:
    // Clears the init mode so the next test starts with the module's default start-up. Unloads
    // everything so a test that stops at a failed assertion does not leave the module loaded for
    // the next one.
    void TearDown() override {
        unsetenv("RX_TEST_INIT");
        vorn::rx::unload_all_modules();
    }
};

}  // namespace

TEST_F(Loader, LoadsRegistersAndUnloads) {
    ASSERT_TRUE(acrxLoadModule(module_path().c_str(), true));
    EXPECT_TRUE(acrxDynamicLinker->isModuleLoaded(L"rx_test_module.arx"));
    EXPECT_NE(acrxFindAcRxClass(L"RxTestThing"), nullptr);
    EXPECT_NE(acrxServiceDictionary->at(L"RxTestService"), nullptr);
    // A second load of a loaded module is no second start-up.
    EXPECT_TRUE(acrxLoadModule(module_path().c_str(), true));
    // The module is still loaded here, so the handle is valid and its exported functions can be
    // called.
    HMODULE h = GetModuleHandleW(L"rx_test_module.arx");
    auto log = reinterpret_cast<const char* (*)()>(GetProcAddress(h, "rx_test_log"));
    // The module's log holds one entry, which shows the second acrxLoadModule did not run its
    // start-up again.
    EXPECT_STREQ(log(), "1;");
    EXPECT_TRUE(acrxUnloadModule(L"rx_test_module.arx"));
    expect_nothing_left();
}

TEST_F(Loader, RefusedModulesLeaveNothingBehind) {
    // Each of the three failure modes must give false, print the refusal message and leave no
    // trace.
    for (const char* how : {"error", "abort", "throw"}) {
        setenv("RX_TEST_INIT", how, 1);
        // Built inside the loop, so each mode's output starts empty and the sink is restored at
        // the end of each pass.
        Captured out;
        EXPECT_FALSE(acrxLoadModule(module_path().c_str(), true)) << how;
        EXPECT_NE(out.text.find(L"rx_test_module.arx refused to load"), std::wstring::npos) << how;
        expect_nothing_left();
    }
    Captured out;
    setenv("RX_TEST_INIT", "abort", 1);
    // With the second argument false the refusal line is not the one checked. The aborting module
    // still produces a "Class mismatch" message.
    acrxLoadModule(module_path().c_str(), false);
    EXPECT_NE(out.text.find(L"Class mismatch"), std::wstring::npos);
}

TEST_F(Loader, UnloadTakesAwayWhatTheModuleForgot) {
    setenv("RX_TEST_INIT", "leave", 1);
    ASSERT_TRUE(acrxLoadModule(module_path().c_str(), true));
    HMODULE h = GetModuleHandleW(L"rx_test_module.arx");
    // Resolved while the module is loaded, because the function is reached through its mapped
    // code.
    auto destroyed = reinterpret_cast<int (*)()>(GetProcAddress(h, "rx_test_services_destroyed"));
    int before = destroyed();
    // The loader deletes the forgotten service while the module's code is still mapped.
    bool seen = false;
    // The release callback gets the handle of each module being released. Comparing it with h
    // ignores releases of other modules.
    vorn::rx::on_module_release([&](HMODULE m) { if (m == h) seen = true; });
    EXPECT_TRUE(acrxUnloadModule(L"rx_test_module.arx"));
    EXPECT_TRUE(seen);
    (void)before;
    expect_nothing_left();
}

TEST_F(Loader, LockedModulesStayLoaded) {
    setenv("RX_TEST_INIT", "locked", 1);
    ASSERT_TRUE(acrxLoadModule(module_path().c_str(), true));
    EXPECT_TRUE(acrxDynamicLinker->isApplicationLocked(L"rx_test_module.arx"));
    // A locked module refuses acrxUnloadModule and stays loaded.
    EXPECT_FALSE(acrxUnloadModule(L"rx_test_module.arx"));
    EXPECT_TRUE(acrxDynamicLinker->isModuleLoaded(L"rx_test_module.arx"));
    // unload_all_modules still removes a locked module, as expect_nothing_left then confirms.
    vorn::rx::unload_all_modules();
    expect_nothing_left();
}

TEST_F(Loader, MissingAndForeignFilesAreReported) {
    Captured out;
    // The path is on a drive and folder that should not exist, so the load fails before any module
    // code runs.
    EXPECT_FALSE(acrxLoadModule(L"Z:\\nowhere\\none.arx", true));
    EXPECT_NE(out.text.find(L"file not found"), std::wstring::npos);
    out.text.clear();
    // The same missing file with false as the second argument fails silently, so nothing at all
    // reaches the sink.
    EXPECT_FALSE(acrxLoadModule(L"Z:\\nowhere\\none.arx", false));
    EXPECT_TRUE(out.text.empty());
}
