// The XML DOM reached through COM: "MSXML2.DOMDocument" and the node, list and parse-error interfaces.
//
// Create the document with CLSIDFromProgID and CoCreateInstance (IID_IXMLDOMDocument), set
// asynchronous loading off and load a file by path. Text comes and goes as BSTR; a missing node is
// S_FALSE with a null pointer, a missing attribute S_FALSE with a VT_NULL variant. Documents may be
// UTF-8, UTF-16 (with a byte-order mark) or any encoding their declaration names that iconv knows
// (windows-1250 among them). The parser never reaches the network and loads no external entity or
// DTD; namespace URIs, "x-schema:" ones included, are plain names.
#pragma once

#include <win/com.h>
#include <win/types.h>

enum DOMNodeType {
    NODE_INVALID = 0,
    NODE_ELEMENT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_ENTITY_REFERENCE = 5,
    NODE_ENTITY = 6,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
    NODE_DOCUMENT_TYPE = 10,
    NODE_DOCUMENT_FRAGMENT = 11,
    NODE_NOTATION = 12,
};

struct IXMLDOMNodeList;
struct IXMLDOMElement;
struct IXMLDOMAttribute;

struct IXMLDOMNode : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) = 0;
    // VT_BSTR for text, comments, processing instructions and attributes; VT_NULL otherwise.
    virtual HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** children) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** child) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lastChild(IXMLDOMNode** child) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_previousSibling(IXMLDOMNode** sibling) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** sibling) = 0;
    virtual HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* has) = 0;
    // The text of the node and all below it, without leading and trailing white space.
    virtual HRESULT STDMETHODCALLTYPE get_text(BSTR* text) = 0;
    // The namespace URI, empty when the node has none.
    virtual HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_prefix(BSTR* prefix) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_baseName(BSTR* name) = 0;
};

struct IXMLDOMNodeList : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_length(long* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** next) = 0;
    virtual HRESULT STDMETHODCALLTYPE reset() = 0;
};

struct IXMLDOMAttribute : IXMLDOMNode {
    virtual HRESULT STDMETHODCALLTYPE get_name(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_value(VARIANT* value) = 0;
};

struct IXMLDOMElement : IXMLDOMNode {
    virtual HRESULT STDMETHODCALLTYPE get_tagName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) = 0;
    // Every element below this one whose name is name ("*" for all), in document order.
    virtual HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR name, IXMLDOMNodeList** list) = 0;
};

struct IXMLDOMParseError : IUnknown {
    // 0 when the last load succeeded.
    virtual HRESULT STDMETHODCALLTYPE get_errorCode(long* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_url(BSTR* url) = 0;
    // The description, ending with a line break; null when there is no error.
    virtual HRESULT STDMETHODCALLTYPE get_reason(BSTR* reason) = 0;
    // The text of the line the error is on; null when there is no error.
    virtual HRESULT STDMETHODCALLTYPE get_srcText(BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_line(long* line) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_linepos(long* position) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_filepos(long* position) = 0;
};

struct IXMLDOMDocument : IXMLDOMNode {
    virtual HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR name, IXMLDOMNodeList** list) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** error) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_async(VARIANT_BOOL* async) = 0;
    // Loading is synchronous here: VARIANT_TRUE gives E_NOTIMPL.
    virtual HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL async) = 0;
    // source is a VT_BSTR path (Windows or native). A document that does not parse gives S_FALSE
    // and VARIANT_FALSE, with the parse error set; a file that cannot be read is reported the same way.
    virtual HRESULT STDMETHODCALLTYPE load(VARIANT source, VARIANT_BOOL* successful) = 0;
    virtual HRESULT STDMETHODCALLTYPE loadXML(BSTR xml, VARIANT_BOOL* successful) = 0;
};

extern "C" {
VORN_API extern const CLSID CLSID_DOMDocument;
VORN_API extern const IID IID_IXMLDOMNode;
VORN_API extern const IID IID_IXMLDOMElement;
VORN_API extern const IID IID_IXMLDOMAttribute;
VORN_API extern const IID IID_IXMLDOMNodeList;
VORN_API extern const IID IID_IXMLDOMParseError;
VORN_API extern const IID IID_IXMLDOMDocument;
}
