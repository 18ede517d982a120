// Field readers of the catalogue file over the XML DOM.
#include "shared/vornxml.h"

#include <arx/db/symbol_table.h>
#include <win/text.h>

#include <cerrno>
#include <cmath>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>

namespace {

// Numbers are read with '.' whatever the process locale says.
locale_t c_numeric_locale() {
    static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

struct Bstr {
    BSTR text = nullptr;
    ~Bstr() { SysFreeString(text); }
};

}  // namespace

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

namespace {
// A number beyond an int's range reads as the nearest end of it.
long clamp_to_int(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<long>(value);
}
}  // namespace

long read_xml_integer(const wchar_t* text) {
    if (!text) return 0;
    errno = 0;
    return clamp_to_int(std::wcstoll(text, nullptr, 10));
}

long read_xml_integer(const char* utf8) {
    if (!utf8) return 0;
    // Outside ASCII the wide reader decides, as the locale may count more characters as blanks.
    for (const char* c = utf8; *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x80) return read_xml_integer(vorn::win::from_utf8(utf8).c_str());
    errno = 0;
    return clamp_to_int(std::strtoll(utf8, nullptr, 10));
}

// A number is made of ASCII characters only, and any other character, whatever its bytes in any
// encoding, ends one: the UTF-8 text reads as the ANSI code page's text always has.
double read_xml_double(const char* utf8) {
    if (!utf8) return 0.0;
    return strtod_l(utf8, nullptr, c_numeric_locale());
}

double read_xml_double(const wchar_t* text) {
    if (!text) return 0.0;
    return read_xml_double(vorn::win::to_utf8(text).c_str());
}

DWORD read_xml_category(const wchar_t* text) {
    if (!text || text[0] != L'c') return 0;
    return static_cast<DWORD>(read_xml_integer(text + 1));
}

DWORD read_xml_category(const char* utf8) {
    if (!utf8 || utf8[0] != 'c') return 0;
    return static_cast<DWORD>(read_xml_integer(utf8 + 1));
}

bool is_xml_text(const wchar_t* text, const char* ascii) {
    if (!text) return false;
    for (; *ascii; ++text, ++ascii)
        if (*text != static_cast<wchar_t>(static_cast<unsigned char>(*ascii))) return false;
    return *text == 0;
}

bool is_xml_text(const char* utf8, const char* ascii) { return utf8 && std::strcmp(utf8, ascii) == 0; }

bool is_catalogue_number(double value) { return std::isfinite(value); }

bool is_block_file_name(const wchar_t* name) {
    if (!name || !*name) return true;
    return acdbSNValid(name, false) == Acad::eOk && !std::wcsstr(name, L"..");
}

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
