// The consistency-check box of the fill sources.
#include "fillassert.h"

#include <win/format.h>
#include <mfc/winuser.h>

// The box has no owner window, so it needs no dialog. It only informs; FILL_ASSERT_RETURN then
// returns.
void ShowFillAssertion(const wchar_t* module, int line, const wchar_t* condition) {
    std::wstring text = vorn::win::format(L"Module: %s\nLine: %d\nCondition: %s", module, line, condition);
    MessageBoxW(nullptr, text.c_str(), L"Assertion failed", MB_OK | MB_ICONERROR);
}
