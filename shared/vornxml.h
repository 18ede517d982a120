// Field readers over the XML DOM for the catalogue reader: attributes as text, the conversions of the
// catalogue file's numbers and ids, and a small owner of COM references.
#pragma once

#include <mfc/text.h>
#include <msxml/msxml.h>

// Holds one COM reference and releases it.
template <class T>
class CVornComPtr {
public:
    CVornComPtr() = default;
    explicit CVornComPtr(T* p) : m_p(p) {}
    CVornComPtr(const CVornComPtr&) = delete;
    CVornComPtr& operator=(const CVornComPtr&) = delete;
    ~CVornComPtr() { Reset(); }
    void Reset(T* p = nullptr) {
        if (m_p) m_p->Release();
        m_p = p;
    }
    T** operator&() {
        Reset();
        return &m_p;
    }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// The attribute's text; false when the node is not an element or the attribute is missing or not
// given as a string.
bool GetXmlAttribute(IXMLDOMNode* element, const wchar_t* name, CString& value);

namespace vorn::ui {

// The field readers take a value as the DOM gives it (wide) or as the compact tree keeps it (UTF-8,
// terminated); both read alike.

// A decimal integer as the C runtime reads one: leading blanks and a sign, up to the first other
// character, 0 without digits; out-of-range values are clamped to the 32-bit range.
long read_xml_integer(const wchar_t* text);
long read_xml_integer(const char* utf8);
// A floating-point number with '.' as decimal point, up to the first character that is not part of
// one (any letter outside ASCII ends it); 0.0 without a number.
double read_xml_double(const wchar_t* text);
double read_xml_double(const char* utf8);
// A category id "c<number>": 0 unless the text starts with a lower-case 'c'.
DWORD read_xml_category(const wchar_t* text);
DWORD read_xml_category(const char* utf8);
// Whether the text is exactly this ASCII text.
bool is_xml_text(const wchar_t* text, const char* ascii);
bool is_xml_text(const char* utf8, const char* ascii);

// Numbers the catalogue can hold: any finite number (0 when the file gives none). A zero, negative or
// huge one is legal and loads; the command that would use it refuses it (a fill's step of zero or
// less). A number that is not finite cannot be computed with and fails the load.
bool is_catalogue_number(double value);

// A catalogue file name, which names a block and its drawing in the module folder: a valid block name
// (no path separator, drive, "*" or "|") holding no ".."; or empty, naming no drawing.
bool is_block_file_name(const wchar_t* name);

// The node's name and text; false when the parser cannot give them.
bool get_node_name(IXMLDOMNode* node, CString& name);
bool get_node_text(IXMLDOMNode* node, CString& text);

}  // namespace vorn::ui
