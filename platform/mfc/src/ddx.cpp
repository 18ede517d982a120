// Dialog data exchange and validation between members and controls.
#include <mfc/dialog.h>

#include <mfc/driver.h>
#include <win/format.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cwchar>
#include <cwctype>

namespace {

// The class library's messages for bad input, in the language of the system's users.
constexpr const wchar_t* kEnterInteger = L"Zadejte celé číslo.";
constexpr const wchar_t* kEnterPositive = L"Zadejte kladné celé číslo.";
constexpr const wchar_t* kEnterNumber = L"Zadejte číslo.";
constexpr const wchar_t* kIntegerRange = L"Zadejte celé číslo od %s do %s.";
constexpr const wchar_t* kNumberRange = L"Zadejte číslo od %s do %s.";
constexpr const wchar_t* kMaxChars = L"Zadejte nejvýše %d znaků.";

// GetBufferSetLength(n) leaves room for n characters plus the terminator. ReleaseBuffer then trims
// the string to the length actually copied, in case the text got shorter in between.
CString window_text(HWND h) {
    CString t;
    int n = GetWindowTextLengthW(h);
    GetWindowTextW(h, t.GetBufferSetLength(n), n + 1);
    t.ReleaseBuffer();
    return t;
}

// Shows the message, and then Fail moves the focus and throws, so this function never returns to
// its caller.
[[noreturn]] void refuse(CDataExchange* dx, const wchar_t* text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    dx->Fail();
}

// A whole number in the text (blanks around it allowed); false when there is none or it overflows.
bool parse_integer(const CString& text, long long& value) {
    const wchar_t* p = text;
    while (std::iswspace(static_cast<wint_t>(*p))) ++p;
    // Empty or all-blank text counts as no number, not as zero.
    if (!*p) return false;
    // errno is cleared so that an ERANGE seen afterwards comes from this wcstoll call. Without it,
    // an older error could refuse a valid number.
    errno = 0;
    wchar_t* end = nullptr;
    value = std::wcstoll(p, &end, 10);
    if (end == p || errno == ERANGE) return false;
    while (std::iswspace(static_cast<wint_t>(*end))) ++end;
    // Only blanks may follow the digits: " 42 " gives 42, while "12abc" and "4 2" give false.
    return *end == 0;
}

bool parse_double(const CString& text, double& value) {
    const wchar_t* p = text;
    while (std::iswspace(static_cast<wint_t>(*p))) ++p;
    if (!*p) return false;
    wchar_t* end = nullptr;
    // Numbers are read with '.' whatever the locale says (the system sets the numeric locale to "C").
    value = std::wcstod(p, &end);
    if (end == p) return false;
    while (std::iswspace(static_cast<wint_t>(*end))) ++end;
    return *end == 0;
}

// The value is read as a long long and range-checked before it is narrowed, so an out-of-range
// entry is refused rather than wrapped. For example, "40000" into a short exceeds SHRT_MAX and is
// refused, and "-1" into a UINT falls below 0 and gets the positive-number message.
template <class T>
void exchange_integer(CDataExchange* dx, int id, T& value, long long least, long long most, const wchar_t* message,
                      const wchar_t* format) {
    HWND h = dx->PrepareEditCtrl(id);
    // A missing control has already been logged by PrepareCtrl; the member is then left as it was.
    if (!h) return;
    if (dx->m_bSaveAndValidate) {
        long long v = 0;
        if (!parse_integer(window_text(h), v) || v < least || v > most) refuse(dx, message);
        value = static_cast<T>(v);
    } else {
        SetWindowTextW(h, vorn::win::format(format, value).c_str());
    }
}

template <class T>
void exchange_real(CDataExchange* dx, int id, T& value, int digits) {
    HWND h = dx->PrepareEditCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) {
        double v = 0;
        if (!parse_double(window_text(h), v)) refuse(dx, kEnterNumber);
        value = static_cast<T>(v);
    } else {
        // %.*g with DBL_DIG (15) or FLT_DIG (6) significant digits shows 0.1 as "0.1" rather than
        // with the binary noise that more digits would reveal.
        SetWindowTextW(h, vorn::win::format(L"%.*g", digits, static_cast<double>(value)).c_str());
    }
}

bool is_radio(HWND h) {
    if (!vorn::mfc::is_window_class(h, L"Button")) return false;
    DWORD type = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The format needs two %s slots, which take the lower and upper bound in that order.
void range_failure(CDataExchange* dx, const wchar_t* format, const std::wstring& least, const std::wstring& most) {
    refuse(dx, vorn::win::format(format, least.c_str(), most.c_str()).c_str());
}

}  // namespace

CDataExchange::CDataExchange(CWnd* dialog, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(dialog) {}

// Records the control as the last one prepared, so that a later Fail or DDV_MaxChars acts on it.
// It also clears the edit flag, which only PrepareEditCtrl sets.
HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!h) {
        vorn::mfc::transcript("data exchange: the dialog has no control " + std::to_string(id));
        return nullptr;
    }
    m_idLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND h = PrepareCtrl(id);
    m_bEditLastControl = h ? TRUE : FALSE;
    return h;
}

void CDataExchange::Fail() {
    // The focus is moved only while saving. WM_NEXTDLGCTL with lParam 1 takes wParam as the
    // control's handle. An edit also gets all its text selected, so the user can retype at once.
    if (m_bSaveAndValidate && m_idLastControl && ::IsWindow(m_idLastControl)) {
        ::SendMessageW(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_idLastControl), 1);
        if (m_bEditLastControl) ::SendMessageW(m_idLastControl, EM_SETSEL, 0, -1);
    }
    // This is always reached, whether or not the focus could be moved, so every failed validation
    // ends in a CUserException.
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) value = window_text(h);
    else SetWindowTextW(h, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    exchange_integer(dx, id, value, INT_MIN, INT_MAX, kEnterInteger, L"%d");
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    exchange_integer(dx, id, value, 0, UINT_MAX, kEnterPositive, L"%u");
}
void DDX_Text(CDataExchange* dx, int id, long& value) {
    exchange_integer(dx, id, value, INT_MIN, INT_MAX, kEnterInteger, L"%ld");
}
void DDX_Text(CDataExchange* dx, int id, short& value) {
    exchange_integer(dx, id, value, SHRT_MIN, SHRT_MAX, kEnterInteger, L"%hd");
}
void DDX_Text(CDataExchange* dx, int id, double& value) { exchange_real(dx, id, value, DBL_DIG); }
void DDX_Text(CDataExchange* dx, int id, float& value) { exchange_real(dx, id, value, FLT_DIG); }

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    // BM_GETCHECK yields 0, 1 or 2 (indeterminate for three-state boxes), and that number is
    // stored as is.
    if (dx->m_bSaveAndValidate) value = static_cast<int>(SendMessageW(h, BM_GETCHECK, 0, 0));
    else SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND first = dx->PrepareCtrl(id);
    if (!first) return;
    // -1 stays as the result when no button in the group is checked.
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
        // The group runs from the first control up to the next sibling with WS_GROUP. Siblings
        // that are not radio buttons are skipped and do not take an index. With three radios and
        // the second one checked, the value becomes 1. Loading a value outside the group unchecks
        // every button.
        if (h != first && (GetWindowLongPtrW(h, GWL_STYLE) & WS_GROUP)) break;
        if (!is_radio(h)) continue;
        if (dx->m_bSaveAndValidate) {
            if (SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            SendMessageW(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // A window that is already attached is left alone, so only the first exchange subclasses the
    // control, and later ones do nothing.
    if (control.m_hWnd) return;
    HWND h = dx->PrepareCtrl(id);
    if (h) control.SubclassWindow(h);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, and that value is stored unchanged.
    if (dx->m_bSaveAndValidate) index = static_cast<int>(SendMessageW(h, CB_GETCURSEL, 0, 0));
    else SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) {
        value = window_text(h);
    } else if (SendMessageW(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
        SetWindowTextW(h, value);
    }
}

void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    if (!h) return;
    if (dx->m_bSaveAndValidate) {
        value = window_text(h);
        return;
    }
    // Unlike DDX_CBString, this needs a whole-string match, so "Pra" does not select an item
    // "Praha".
    LRESULT i = SendMessageW(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    if (i != CB_ERR) SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    else SetWindowTextW(h, value);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int most) {
    // When loading, this only sets the edit's length limit. The limit applies to the control that
    // the preceding DDX call prepared, so that call must be for the same edit.
    if (!dx->m_bSaveAndValidate) {
        if (dx->m_idLastControl && dx->m_bEditLastControl) SendMessageW(dx->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(most), 0);
        return;
    }
    if (value.GetLength() > most) refuse(dx, vorn::win::format(kMaxChars, most).c_str());
}

// Each DDV_MinMax check runs only when saving and must follow the DDX call for its control, so
// that Fail moves the focus to that control.
void DDV_MinMaxInt(CDataExchange* dx, int value, int least, int most) {
    if (dx->m_bSaveAndValidate && (value < least || value > most))
        range_failure(dx, kIntegerRange, std::to_wstring(least), std::to_wstring(most));
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT least, UINT most) {
    if (dx->m_bSaveAndValidate && (value < least || value > most))
        range_failure(dx, kIntegerRange, std::to_wstring(least), std::to_wstring(most));
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long least, long most) {
    if (dx->m_bSaveAndValidate && (value < least || value > most))
        range_failure(dx, kIntegerRange, std::to_wstring(least), std::to_wstring(most));
}

// The bounds are shown with DBL_DIG significant digits so that the message matches how the value
// was displayed.
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double least, double most) {
    if (dx->m_bSaveAndValidate && (value < least || value > most))
        range_failure(dx, kNumberRange, vorn::win::format(L"%.*g", DBL_DIG, least), vorn::win::format(L"%.*g", DBL_DIG, most));
}

void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float least, float most) {
    if (dx->m_bSaveAndValidate && (value < least || value > most))
        range_failure(dx, kNumberRange, vorn::win::format(L"%.*g", FLT_DIG, static_cast<double>(least)),
                      vorn::win::format(L"%.*g", FLT_DIG, static_cast<double>(most)));
}
