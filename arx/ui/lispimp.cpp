// "C:vorn_init" and the menu loading behind it.
#include "lispimp.h"

#include <arx/db/ads.h>
#include <arx/ed/command.h>
#include <arx/ed/frame.h>
#include <arx/ed/lisp.h>
#include <arx/ed/menu.h>
#include <arx/ed/sysvar.h>

#include <mfc/menu.h>
#include <mfc/wnd.h>

#include <win/file.h>
#include <win/format.h>

#include <iterator>

// A function's index in this table is the code given to acedDefun, and invokeFunction uses that
// code to find it again, so entries must not be reordered while functions are defined.
const CLispImp::Entry CLispImp::s_table[] = {
    {L"C:vorn_init", loadMenu, false},
};
const int CLispImp::s_count = static_cast<int>(std::size(CLispImp::s_table));

bool CLispImp::defineFunctions() {
    for (int i = 0; i < s_count; ++i) {
        if (acedDefun(s_table[i].name, i) != RTNORM) return false;
        // Definition stops at the first failure, leaving earlier functions defined.
        if (s_table[i].regFunc && acedRegFunc(s_table[i].function, i) != RTNORM) return false;
    }
    return true;
}

bool CLispImp::undefineFunctions() {
    // Failures are ignored and true is returned regardless.
    for (int i = 0; i < s_count; ++i) acedUndef(s_table[i].name, i);
    return true;
}

bool CLispImp::invokeFunction() {
    int code = acedGetFunCode();
    // A code outside the table is reported and answered false rather than used as an index past
    // the table's end.
    if (code < 0 || code >= s_count) {
        acdbFail(L"Received nonexistent function code.");
        return false;
    }
    return s_table[code].function() == RTNORM;
}

namespace {

short get_short_var(const wchar_t* name) {
    resbuf rb{};
    acedGetVar(name, &rb);
    // A variable that is missing or not a short reads as 0.
    return rb.restype == RTSHORT ? rb.resval.rint : 0;
}

void set_short_var(const wchar_t* name, short value) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = value;
    acedSetVar(name, &rb);
}

}  // namespace

bool MenuInsertPosition(int& position) {
    CWnd* mainWnd = CWnd::FromHandle(adsw_acadMainWnd());
    CMenu* menuBar = mainWnd ? mainWnd->GetMenu() : nullptr;
    if (!menuBar) return false;
    int count = menuBar->GetMenuItemCount();
    // With two items or fewer the menu goes first.
    if (count <= 2) {
        position = 0;
        return true;
    }
    auto hasText = [&](int index) {
        wchar_t text[1024] = L"";
        GetMenuStringW(menuBar->GetSafeHmenu(), static_cast<UINT>(index), text, 1024, MF_BYPOSITION);
        return text[0] != L'\0';
    };
    // The search runs from the last item back to the last one with text. For example, 12 items
    // with text up to index 10 and an empty first item give 9, since the drawing's icon shifts the
    // index by one.
    int index = count - 1;
    while (index >= 0 && !hasText(index)) --index;
    // An item without text at the start of the bar is a maximised drawing's icon, not a menu.
    position = index > 2 ? (hasText(0) ? index : index - 1) : 0;
    return true;
}

int loadMenu() {
    if (acedIsMenuGroupLoaded(L"Vorn")) return RTNORM;
    // Command echo and dialogs are switched off so menuload runs quietly; both values are restored
    // afterwards.
    short cmdecho = get_short_var(L"cmdecho");
    short cmddia = get_short_var(L"cmddia");
    set_short_var(L"cmdecho", 0);
    set_short_var(L"cmddia", 0);

    wchar_t appData[MAX_PATH] = L"";
    SHGetSpecialFolderPathW(adsw_acadMainWnd(), appData, CSIDL_APPDATA, TRUE);
    std::wstring path = vorn::win::format(L"%s\\%s\\%s", appData, L"Autodesk\\ApplicationPlugins\\Vorn\\VORNMenu",
                                          L"vorn.cuix");
    acedCommandS(RTSTR, L"_.menuload", RTSTR, path.c_str(), RTNONE);

    int position = 0;
    // Position 9 is used when the menu bar cannot be read.
    if (!MenuInsertPosition(position)) position = 9;
    // With position 5 the command reads P5=+Vorn.pop1, which inserts the group's first pull-down
    // menu there.
    std::wstring menuCmd = vorn::win::format(L"P%d=+%s.pop1", position, L"Vorn");
    acedMenuCmd(menuCmd.c_str());

    set_short_var(L"cmdecho", cmdecho);
    set_short_var(L"cmddia", cmddia);
    return RTNORM;
}
