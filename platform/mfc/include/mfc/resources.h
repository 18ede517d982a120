// Resources compiled into modules and the resource-handle chain that finds them.
//
// A module describes its dialog templates, bitmaps, string table and menus as C++ data
// (vorn::mfc::res::Module) and registers it once with VORN_MODULE_RESOURCES; the class library then
// finds them under the instance handle that LoadLibraryW gave for that module (or the host
// program's handle for resources compiled into the program). FindResourceW and friends hand out
// the C++ records themselves (LockResource of a dialog gives a const res::Dialog*), not the binary
// resource format.
#pragma once

#include <mfc/text.h>
#include <mfc/winuser.h>
#include <win/types.h>

#include <span>

#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)

namespace vorn::mfc::res {

// A resource name: a number or a text ("SAVE").
struct Name {
    UINT id = 0;
    const wchar_t* text = nullptr;
    constexpr Name() = default;
    constexpr Name(UINT i) : id(i) {}
    constexpr Name(int i) : id(static_cast<UINT>(i)) {}
    constexpr Name(const wchar_t* t) : text(t) {}
};

// One control of a dialog template. Positions are dialog units. Controls are child windows and
// visible unless hidden is set (a template's WS_VISIBLE is implied, as in resource scripts).
struct Control {
    int id = -1;
    const wchar_t* cls = L"Static";  // "Button", "Edit", "Static", "ComboBox", "SysListView32", ...
    const wchar_t* text = L"";       // "#1052" in a bitmap static names its bitmap resource
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD ex_style = 0;
    bool hidden = false;
};

struct Dialog {
    UINT id = 0;
    const wchar_t* caption = L"";
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    const wchar_t* font = L"MS Sans Serif";
    WORD point_size = 8;
    std::span<const Control> controls;
    WORD language = 1029;
    DWORD ex_style = 0;
};

// A bitmap as readable data: each row is a string of keys, the key's position in keys indexes colors.
struct Pixmap {
    int width = 0;
    int height = 0;
    const char* keys = "";
    std::span<const COLORREF> colors;
    std::span<const char* const> rows;  // top row first
};

// A bitmap either as the bytes of a BMP file or as a pixmap.
struct Bitmap {
    Name name;
    std::span<const BYTE> bmp{};
    Pixmap pixmap;
};

struct String {
    UINT id = 0;
    const wchar_t* text = L"";
};

// Menu item flags are the MF_ values (MF_GRAYED, MF_CHECKED, MF_SEPARATOR, ...); an item with a
// popup span is a submenu.
struct MenuItem {
    UINT id = 0;
    const wchar_t* text = L"";
    UINT flags = 0;
    std::span<const MenuItem> popup{};
};

struct Menu {
    Name name;
    std::span<const MenuItem> items;
};

struct Module {
    std::span<const Dialog> dialogs;
    std::span<const Bitmap> bitmaps;
    std::span<const String> strings;
    std::span<const Menu> menus;
};

}  // namespace vorn::mfc::res

namespace vorn::mfc {

// Ties a module's resource table to the module that holds the registration object.
class VORN_API ResourceRegistration {
public:
    explicit ResourceRegistration(const res::Module* module);
    ~ResourceRegistration();
    ResourceRegistration(const ResourceRegistration&) = delete;
    ResourceRegistration& operator=(const ResourceRegistration&) = delete;

private:
    const res::Module* module_;
};

// The resources of a loaded module or of the host program, or null.
VORN_API const res::Module* module_resources(HINSTANCE instance);
// The text of string id in that module, or along the resource chain for a null instance; null
// when missing.
VORN_API const wchar_t* find_string_resource(HINSTANCE instance, UINT id);
VORN_API const res::Dialog* find_dialog_resource(HINSTANCE instance, LPCWSTR name);
VORN_API const res::Bitmap* find_bitmap_resource(HINSTANCE instance, LPCWSTR name);
VORN_API const res::Menu* find_menu_resource(HINSTANCE instance, LPCWSTR name);
// A printable form of a resource name ("1040", "SAVE").
VORN_API std::wstring resource_name_text(LPCWSTR name);

}  // namespace vorn::mfc

#define VORN_RESOURCE_CONCAT2(a, b) a##b
#define VORN_RESOURCE_CONCAT(a, b) VORN_RESOURCE_CONCAT2(a, b)
// Registers the module's resource table (a vorn::mfc::res::Module with static storage).
#define VORN_MODULE_RESOURCES(table) \
    static ::vorn::mfc::ResourceRegistration VORN_RESOURCE_CONCAT(vorn_resources_, __LINE__)(&(table))

// The resource-handle chain of the class library.
struct AFX_EXTENSION_MODULE {
    BOOL bInitialized = FALSE;
    HMODULE hModule = nullptr;
    HMODULE hResource = nullptr;
};

class VORN_API CDynLinkLibrary {
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system = FALSE);
    CDynLinkLibrary(HINSTANCE module, HINSTANCE resource);
    virtual ~CDynLinkLibrary();
    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;
};

extern "C" {
VORN_API HINSTANCE AfxGetResourceHandle();
VORN_API void AfxSetResourceHandle(HINSTANCE instance);
VORN_API HINSTANCE AfxGetInstanceHandle();
// The first module along the chain (current resource handle, then the extension libraries in the
// order they were added, then the program) that holds the resource; the current handle when none does.
VORN_API HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type);
VORN_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
VORN_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);

VORN_API HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
VORN_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
VORN_API LPVOID LockResource(HGLOBAL data);
VORN_API DWORD SizeofResource(HMODULE module, HRSRC resource);
VORN_API BOOL FreeResource(HGLOBAL data);
VORN_API int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);
}

#define FindResource FindResourceW
