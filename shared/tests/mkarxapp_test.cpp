// The application shell: message dispatch, hook order, module folder and instance handles.
#include <arx/rx.h>

#include <win/module.h>
#include <win/path.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Handle of the loaded test module. get looks up an exported function by name and casts it to the
// given type. log and clear call the module's exports that record and reset the trail of hooks it
// has run.
struct Module {
    HMODULE h = nullptr;
    template <typename F>
    F get(const char* name) { return reinterpret_cast<F>(GetProcAddress(h, name)); }
    std::string log() { return get<const char* (*)()>("shell_test_log")(); }
    void clear() { get<void (*)()>("shell_test_clear_log")(); }
};

// A copy of the test module at DIR/x/m.arx, so that its folder and name are known.
fs::path copy_module(const fs::path& dir) {
    // The copy sits at a known folder and name, so the module's own view of its folder and name
    // can be compared with them.
    fs::create_directories(dir / "x");
    fs::path target = dir / "x" / "m.arx";
    fs::copy_file(SHELL_TEST_MODULE, target, fs::copy_options::overwrite_existing);
    return target;
}

class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes running at the same time apart.
        dir = fs::temp_directory_path() / ("shell_test_" + std::to_string(::getpid()));
        path = copy_module(dir);
    }
    void TearDown() override {
        // Clears the variable the init-error test sets, then unloads every module before deleting
        // the folder that holds its file.
        unsetenv("SHELL_TEST_INIT_ERROR");
        vorn::rx::unload_all_modules();
        fs::remove_all(dir);
    }
    Module load() {
        EXPECT_TRUE(acrxLoadModule(vorn::win::to_windows_path(path.string()).c_str(), true));
        // The module is found by its file name, m.arx, not by its full path.
        return Module{GetModuleHandleW(L"m.arx")};
    }
    fs::path dir, path;
};

}  // namespace

TEST_F(Shell, StartUpAndUnloadRunTheHooksInOrder) {
    Module m = load();
    ASSERT_NE(m.h, nullptr);
    // On load the register hooks run in this order, and init runs after all of them.
    EXPECT_EQ(m.log(), "RegisterClasses;RegisterCommands;PostRegisterCommands;RegisterExtras;init;");
    m.clear();
    ASSERT_TRUE(acrxUnloadModule(L"m.arx"));
    // The module is gone now; its log went with it, so check the unload through a fresh load.
    Module again = load();
    again.clear();
    auto entry = again.get<AcRxEntryPointProc>("acrxEntryPoint");
    // The unload message is sent straight to the fresh copy's entry point, and its log shows the
    // unregister hooks in the reverse of the register order.
    EXPECT_EQ(entry(AcRx::kUnloadAppMsg, nullptr), AcRx::kRetOK);
    EXPECT_EQ(again.log(), "UnregisterExtras;UnregisterCommands;UnregisterClasses;unload;");
}

TEST_F(Shell, EveryMessageReachesItsHook) {
    Module m = load();
    auto entry = m.get<AcRxEntryPointProc>("acrxEntryPoint");
    int packet = 0;
    const char* expected[] = {
        "",                 // 0: no hook
        "RegisterClasses;RegisterCommands;PostRegisterCommands;RegisterExtras;init;",
        "UnregisterExtras;UnregisterCommands;UnregisterClasses;unload;",
        "loadDwg;", "unloadDwg;", "invkSubr;", "cfg;", "end;", "quit;", "save;",
        "dependency;", "noDependency;", "oleUnload;", "preQuit;",
        "initDialog(packet);", "endDialog(packet);",
        "",                 // 16: no hook
    };
    // Messages 0 and 16 have no hook and log nothing. 14 and 15 log the packet they receive. Every
    // message, including an unknown 99, returns kRetOK.
    for (int msg = 0; msg <= 16; ++msg) {
        m.clear();
        EXPECT_EQ(entry(static_cast<AcRx::AppMsgCode>(msg), &packet), AcRx::kRetOK) << msg;
        EXPECT_EQ(m.log(), expected[msg]) << msg;
    }
    m.clear();
    EXPECT_EQ(entry(static_cast<AcRx::AppMsgCode>(99), &packet), AcRx::kRetOK);
    EXPECT_EQ(m.log(), "");
}

TEST_F(Shell, InitErrorRefusesTheModule) {
    // With this variable set, the module's init fails, so the load is refused and no handle or
    // loaded entry is left behind.
    setenv("SHELL_TEST_INIT_ERROR", "1", 1);
    EXPECT_FALSE(acrxLoadModule(vorn::win::to_windows_path(path.string()).c_str(), false));
    EXPECT_EQ(GetModuleHandleW(L"m.arx"), nullptr);
    EXPECT_FALSE(acrxDynamicLinker->isModuleLoaded(L"m.arx"));
}

TEST_F(Shell, ModuleFolderNameAndInstances) {
    Module m = load();
    std::wstring folder = m.get<const wchar_t* (*)()>("shell_test_folder")();
    EXPECT_EQ(folder, vorn::win::to_windows_path((dir / "x").string()));
    // The folder has no trailing separator, and the name keeps its leading backslash.
    EXPECT_EQ(folder.back(), L'x');
    EXPECT_STREQ(m.get<const wchar_t* (*)()>("shell_test_name")(), L"\\m.arx");
    HINSTANCE mine = m.get<HINSTANCE (*)()>("shell_test_module_instance")();
    EXPECT_EQ(mine, m.h);
    auto resource = m.get<HINSTANCE (*)()>("shell_test_resource_instance");
    EXPECT_EQ(resource(), m.h);
    // An arbitrary value that is only compared, never used as a handle.
    HINSTANCE other = reinterpret_cast<HINSTANCE>(0x77);
    m.get<void (*)(HINSTANCE)>("shell_test_set_resource")(other);
    EXPECT_EQ(resource(), other);
}
