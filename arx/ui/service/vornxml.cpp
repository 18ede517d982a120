// Field readers of the catalogue file over the XML DOM.
#include "vornxml.h"

#include <arx/db/symbol_table.h>
#include <win/codepage.h>

#include <cerrno>
#include <cmath>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <locale.h>

namespace {

// Numbers are read with '.' whatever the process locale says.
locale_t c_numeric_locale() {
    // The locale is made on the first call and kept for the life of the process. Every number is
    // then read with a '.' decimal point, so "2.5" gives 2.5 even where the user's locale writes
    // decimals with a comma.
    static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// Owns a BSTR and frees it on every way out, including the early return after a failed
// get_nodeName. SysFreeString accepts a null pointer.
struct Bstr {
    BSTR text = nullptr;
    ~Bstr() { SysFreeString(text); }
};

}  // namespace

// Returns false, leaving value untouched, in four cases: a null node, a node that is no element,
// an absent attribute (getAttribute then gives S_FALSE, not S_OK), or a value that is not text.
// The length is passed explicitly, so the whole BSTR is copied.
bool GetXmlAttribute(IXMLDOMNode* element, const wchar_t* name, CString& value) {
    if (!element) return false;
    CVornComPtr<IXMLDOMElement> asElement;
    if (FAILED(element->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&asElement))) || !asElement)
        return false;
    BSTR attributeName = SysAllocString(name);
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = asElement->getAttribute(attributeName, &v);
    SysFreeString(attributeName);
    bool ok = hr == S_OK && v.vt == VT_BSTR;
    if (ok) value = CString(v.bstrVal ? v.bstrVal : L"", static_cast<int>(SysStringLen(v.bstrVal)));
    VariantClear(&v);
    return ok;
}

namespace vorn::ui {

// Values outside the int range are clamped: "99999999999" gives INT_MAX. Text that does not start
// with digits gives 0, as wcstoll does.
long read_xml_integer(const wchar_t* text) {
    if (!text) return 0;
    errno = 0;
    long long value = std::wcstoll(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<long>(value);
}

// strtod_l takes narrow text, so the text is converted to the ANSI code page first. Text without a
// number gives 0.0.
double read_xml_double(const wchar_t* text) {
    if (!text) return 0.0;
    std::string narrow = vorn::win::to_ansi(text);
    return strtod_l(narrow.c_str(), nullptr, c_numeric_locale());
}

// A category reference is "c" followed by its id, so "c12" gives 12. Text that does not start with
// a lowercase 'c' gives 0.
DWORD read_xml_category(const wchar_t* text) {
    if (!text || text[0] != L'c') return 0;
    return static_cast<DWORD>(read_xml_integer(text + 1));
}

namespace {
constexpr double kLargestSize = 1e6;
constexpr double kLargestAmount = 1e9;
}  // namespace

// Sizes must be finite and positive, up to 1e6: 0 and NaN fail, 1e6 passes.
bool is_catalogue_size(double value) { return std::isfinite(value) && value > 0.0 && value <= kLargestSize; }

// Unlike sizes, offsets may be zero or negative; only their magnitude is bounded.
bool is_catalogue_offset(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestSize; }

// Amounts may be zero but not negative.
bool is_catalogue_amount(double value) { return std::isfinite(value) && value >= 0.0 && value <= kLargestAmount; }

// A null or empty name passes. Any other name must be a valid symbol name and must not contain
// "..", so "../x" is refused.
bool is_block_file_name(const wchar_t* name) {
    if (!name || !*name) return true;
    return acdbSNValid(name, false) == Acad::eOk && !std::wcsstr(name, L"..");
}

// Only S_OK counts as success here, whereas get_node_text also accepts S_FALSE.
bool get_node_name(IXMLDOMNode* node, CString& name) {
    Bstr bstr;
    if (node->get_nodeName(&bstr.text) != S_OK) return false;
    name = CString(bstr.text ? bstr.text : L"", static_cast<int>(SysStringLen(bstr.text)));
    return true;
}

bool get_node_text(IXMLDOMNode* node, CString& text) {
    Bstr bstr;
    if (FAILED(node->get_text(&bstr.text))) return false;
    text = CString(bstr.text ? bstr.text : L"", static_cast<int>(SysStringLen(bstr.text)));
    return true;
}

}  // namespace vorn::ui
