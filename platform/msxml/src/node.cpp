// Node, attribute, element and node-list objects of the DOM.
#include "node.h"

#include <win/text.h>

#include <cstring>
#include <cwctype>

namespace vorn::msxml {
namespace {

// Text, CDATA, comment, document and fragment nodes get fixed "#" names; every other node uses its
// libxml2 name, and only elements and attributes whose namespace has a prefix get "prefix:" in
// front. For example, element Piece in a namespace with prefix c gives "c:Piece", while Database
// in a default namespace (null prefix) stays "Database".
std::wstring qualified_name(xmlNodePtr n) {
    switch (n->type) {
    case XML_TEXT_NODE: return L"#text";
    case XML_CDATA_SECTION_NODE: return L"#cdata-section";
    case XML_COMMENT_NODE: return L"#comment";
    case XML_DOCUMENT_NODE: case XML_HTML_DOCUMENT_NODE: return L"#document";
    case XML_DOCUMENT_FRAG_NODE: return L"#document-fragment";
    default: break;
    }
    std::wstring name = from_xml(n->name);
    if ((n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns && n->ns->prefix)
        return from_xml(n->ns->prefix) + L":" + name;
    return name;
}

// Both libxml2 document kinds map to NODE_DOCUMENT, and DTD nodes share NODE_DOCUMENT_TYPE; any
// libxml2 type not listed, such as element declarations, reports NODE_INVALID.
DOMNodeType node_type(xmlNodePtr n) {
    switch (n->type) {
    case XML_ELEMENT_NODE: return NODE_ELEMENT;
    case XML_ATTRIBUTE_NODE: return NODE_ATTRIBUTE;
    case XML_TEXT_NODE: return NODE_TEXT;
    case XML_CDATA_SECTION_NODE: return NODE_CDATA_SECTION;
    case XML_ENTITY_REF_NODE: return NODE_ENTITY_REFERENCE;
    case XML_ENTITY_NODE: return NODE_ENTITY;
    case XML_PI_NODE: return NODE_PROCESSING_INSTRUCTION;
    case XML_COMMENT_NODE: return NODE_COMMENT;
    case XML_DOCUMENT_NODE: case XML_HTML_DOCUMENT_NODE: return NODE_DOCUMENT;
    case XML_DOCUMENT_TYPE_NODE: case XML_DTD_NODE: return NODE_DOCUMENT_TYPE;
    case XML_DOCUMENT_FRAG_NODE: return NODE_DOCUMENT_FRAGMENT;
    case XML_NOTATION_NODE: return NODE_NOTATION;
    default: return NODE_INVALID;
    }
}

// xmlNodeGetContent returns a fresh copy that must go back through xmlFree, so it is converted
// first and then freed. For an element it is the joined text of all descendant text and CDATA
// nodes; a null result becomes an empty string.
std::wstring content(xmlNodePtr n) {
    xmlChar* c = xmlNodeGetContent(n);
    std::wstring out = from_xml(c);
    xmlFree(c);
    return out;
}

// The third state lets a caller fall back to the full qualified-name comparison instead of
// treating a non-ASCII name as a mismatch.
enum class NameMatch { yes, no, unknown };

// Whether "prefix:local" (or "local") is the wide name, told without converting either while both
// are ASCII; unknown when a character outside ASCII needs the full comparison.
NameMatch same_ascii_name(const xmlChar* prefix, const xmlChar* local, const wchar_t* name) {
    // The cursor is shared by both parts, so the local name is compared from where the prefix and
    // its colon ended.
    const wchar_t* w = name;
    auto part = [&](const xmlChar* p) {
        for (; *p; ++p, ++w) {
            // A UTF-8 byte of 0x80 or more belongs to a multi-byte sequence, so comparing it to a
            // single wide character would say nothing.
            if (*p >= 0x80 || static_cast<unsigned>(*w) >= 0x80) return NameMatch::unknown;
            // A shorter wide name also ends up here: its terminating zero differs from the
            // remaining non-zero byte.
            if (*w != static_cast<wchar_t>(*p)) return NameMatch::no;
        }
        return NameMatch::yes;
    };
    if (prefix) {
        if (NameMatch m = part(prefix); m != NameMatch::yes) return m;
        // With a prefix, the wide name must carry the colon next; prefix "x" and local "id" match
        // L"x:id", while L"xid" gives no.
        if (*w != L':') return static_cast<unsigned>(*w) >= 0x80 ? NameMatch::unknown : NameMatch::no;
        ++w;
    }
    if (NameMatch m = part(local); m != NameMatch::yes) return m;
    // Every byte matched and the wide name ends here too; leftover ASCII characters, as in L"idx"
    // against "id", mean it is longer and so no.
    if (*w == 0) return NameMatch::yes;
    return static_cast<unsigned>(*w) >= 0x80 ? NameMatch::unknown : NameMatch::no;
}

// Only space, tab, CR and LF are stripped, and an all-blank string becomes empty. For "  Dlažba
// ", b is 2 and e is 7, so substr(2, 6) gives "Dlažba".
std::wstring trimmed(const std::wstring& s) {
    std::size_t b = s.find_first_not_of(L" \t\r\n");
    if (b == std::wstring::npos) return L"";
    std::size_t e = s.find_last_not_of(L" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A node that is neither the document nor an element: text, comments, attributes and the like.
class Node : public NodeBase<IXMLDOMAttribute> {
public:
    // Holding the shared tree keeps the libxml2 document, and with it the raw node_ pointer, alive
    // for as long as this object lives.
    Node(TreePtr tree, xmlNodePtr node) : tree_(std::move(tree)), node_(node) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Every non-element node uses this class, but IXMLDOMAttribute is handed out only for
        // attribute nodes; one pointer serves IUnknown, IXMLDOMNode and IXMLDOMAttribute.
        if (iid == IID_IUnknown || iid == IID_IXMLDOMNode ||
            (iid == IID_IXMLDOMAttribute && node_->type == XML_ATTRIBUTE_NODE)) {
            AddRef();
            *object = static_cast<IXMLDOMAttribute*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    // An attribute's name is its qualified name and its value is its text content, both taken from
    // the NodeBase getters.
    HRESULT STDMETHODCALLTYPE get_name(BSTR* name) override { return get_nodeName(name); }
    HRESULT STDMETHODCALLTYPE get_value(VARIANT* value) override { return get_nodeValue(value); }

protected:
    // These two overrides are the only link NodeBase has to the wrapped node and its tree.
    xmlNodePtr self() const override { return node_; }
    TreePtr tree() const override { return tree_; }

private:
    TreePtr tree_;
    xmlNodePtr node_;
};

class Element : public NodeBase<IXMLDOMElement> {
public:
    // The element counterpart of Node; wrap creates it for every XML_ELEMENT_NODE.
    Element(TreePtr tree, xmlNodePtr node) : tree_(std::move(tree)), node_(node) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IXMLDOMNode || iid == IID_IXMLDOMElement) {
            AddRef();
            *object = static_cast<IXMLDOMElement*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* name) override { return get_nodeName(name); }

    HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) override {
        // value is reset to VT_NULL before any lookup, so a missing attribute leaves a defined
        // VARIANT with S_FALSE; vt becomes VT_BSTR only once the string has been allocated.
        if (!name || !value) return E_INVALIDARG;
        VariantInit(value);
        value->vt = VT_NULL;
        std::wstring found;
        if (!find_attribute(name, &found, nullptr)) return S_FALSE;
        value->bstrVal = SysAllocString(found.c_str());
        if (!value->bstrVal) return E_OUTOFMEMORY;
        value->vt = VT_BSTR;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) override {
        if (!name || !attribute) return E_INVALIDARG;
        *attribute = nullptr;
        xmlAttrPtr attr = nullptr;
        // A namespace declaration is found without setting attr, so "xmlns" gives S_FALSE here
        // even where getAttribute finds it.
        if (!find_attribute(name, nullptr, &attr) || !attr) return S_FALSE;
        IXMLDOMNode* node = nullptr;
        // An attribute node is not an element, so wrap builds a Node. Its QueryInterface accepts
        // IID_IXMLDOMAttribute because the type is XML_ATTRIBUTE_NODE, and the first reference is
        // released, leaving only the one QueryInterface added.
        HRESULT hr = wrap(tree_, reinterpret_cast<xmlNodePtr>(attr), &node);
        if (FAILED(hr)) return hr;
        hr = node->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(attribute));
        node->Release();
        return hr;
    }

    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR name, IXMLDOMNodeList** list) override {
        if (!name || !list) return E_INVALIDARG;
        // The name is converted to UTF-8 for the search, which covers descendants only, never this
        // element itself.
        return make_list(tree_, elements_by_name(node_, to_xml(name)), list);
    }

protected:
    xmlNodePtr self() const override { return node_; }
    TreePtr tree() const override { return tree_; }

private:
    // An attribute by its qualified name; namespace declarations count as attributes, as in the DOM.
    // A catalogue asks each element for a dozen attributes: the names are compared where they are.
    bool find_attribute(const wchar_t* name, std::wstring* value, xmlAttrPtr* node) const {
        // The wide copy of name is made only once a comparison or the namespace-declaration pass
        // needs it, then reused for later attributes.
        std::wstring want;
        auto matches = [&](xmlAttrPtr a) {
            const xmlChar* prefix = a->ns ? a->ns->prefix : nullptr;
            switch (same_ascii_name(prefix, a->name, name)) {
            case NameMatch::yes: return true;
            case NameMatch::no: return false;
            case NameMatch::unknown: break;
            }
            if (want.empty()) want = name;
            return qualified_name(reinterpret_cast<xmlNodePtr>(a)) == want;
        };
        // Attributes are tried in document order and the first match returns; value and node are
        // each filled only when the caller asked for them.
        for (xmlAttrPtr a = node_->properties; a; a = a->next) {
            if (!matches(a)) continue;
            if (value) *value = content(reinterpret_cast<xmlNodePtr>(a));
            if (node) *node = a;
            return true;
        }
        // Declarations are compared as whole wide strings, so want must exist before the loop
        // whether or not an attribute comparison filled it.
        if (node_->nsDef && want.empty()) want = name;
        for (xmlNsPtr ns = node_->nsDef; ns; ns = ns->next) {
            // A default declaration is named "xmlns" and a prefixed one "xmlns:p"; its value is
            // the namespace URI, and node is left untouched.
            std::wstring declared = ns->prefix ? L"xmlns:" + from_xml(ns->prefix) : L"xmlns";
            if (declared != want) continue;
            if (value) *value = from_xml(ns->href);
            return true;
        }
        return false;
    }

    TreePtr tree_;
    xmlNodePtr node_;
};

class NodeList : public ComObject<IXMLDOMNodeList> {
public:
    // The nodes are a snapshot taken when the list is made, and each node is wrapped anew on every
    // access, so asking twice for one item gives two distinct objects.
    NodeList(TreePtr tree, std::vector<xmlNodePtr> nodes) : tree_(std::move(tree)), nodes_(std::move(nodes)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IXMLDOMNodeList) {
            AddRef();
            *object = static_cast<IXMLDOMNodeList*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** item) override {
        if (!item) return E_INVALIDARG;
        *item = nullptr;
        // An index below zero or past the end gives S_FALSE with *item null rather than an error.
        if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size()) return S_FALSE;
        return wrap(tree_, nodes_[index], item);
    }
    HRESULT STDMETHODCALLTYPE get_length(long* length) override {
        if (!length) return E_INVALIDARG;
        *length = static_cast<long>(nodes_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** next) override {
        if (!next) return E_INVALIDARG;
        *next = nullptr;
        // The nextNode cursor is separate from get_item; once it passes the last node every call
        // gives S_FALSE until reset sets it back to zero.
        if (next_ >= nodes_.size()) return S_FALSE;
        return wrap(tree_, nodes_[next_++], next);
    }
    HRESULT STDMETHODCALLTYPE reset() override {
        next_ = 0;
        return S_OK;
    }

private:
    TreePtr tree_;
    std::vector<xmlNodePtr> nodes_;
    std::size_t next_ = 0;
};

// Unlike wrap, a missing node is the normal end of navigation: S_FALSE with *out null, not
// E_INVALIDARG.
HRESULT give_node(const TreePtr& tree, xmlNodePtr node, IXMLDOMNode** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!node) return S_FALSE;
    return wrap(tree, node, out);
}

// The walk is depth-first with each element added before its children, so matches come out in
// document order. It descends into non-matching elements as well, and each element's name is
// converted to UTF-8 for the comparison.
void collect(xmlNodePtr n, const std::string& name, std::vector<xmlNodePtr>& out) {
    for (xmlNodePtr c = n->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (name == "*" || vorn::win::to_utf8(qualified_name(c)) == name) out.push_back(c);
        collect(c, name, out);
    }
}

}  // namespace

// A null libxml2 string becomes an empty wide string, which lets callers pass optional fields such
// as a missing prefix straight in.
std::wstring from_xml(const xmlChar* text) {
    return text ? vorn::win::from_utf8(reinterpret_cast<const char*>(text)) : std::wstring();
}

std::string to_xml(const wchar_t* text) { return text ? vorn::win::to_utf8(text) : std::string(); }

HRESULT give(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT wrap(const TreePtr& tree, xmlNodePtr node, IXMLDOMNode** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!node) return E_INVALIDARG;
    // Elements get Element and every other node type gets Node. The new object starts with one
    // reference, which passes to the caller, and a failed nothrow allocation becomes
    // E_OUTOFMEMORY.
    if (node->type == XML_ELEMENT_NODE) *out = new (std::nothrow) Element(tree, node);
    else *out = new (std::nothrow) Node(tree, node);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT make_list(const TreePtr& tree, std::vector<xmlNodePtr> nodes, IXMLDOMNodeList** out) {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) NodeList(tree, std::move(nodes));
    return *out ? S_OK : E_OUTOFMEMORY;
}

std::vector<xmlNodePtr> elements_by_name(xmlNodePtr node, const std::string& name) {
    std::vector<xmlNodePtr> out;
    // A null node gives an empty list instead of a fault.
    if (node) collect(node, name, out);
    return out;
}

// --- NodeBase ---

template <typename I>
HRESULT NodeBase<I>::get_nodeName(BSTR* name) {
    if (!name) return E_INVALIDARG;
    xmlNodePtr n = self();
    // A null self means a document with no tree, and it is named "#document".
    return give(n ? qualified_name(n) : L"#document", name);
}

template <typename I>
HRESULT NodeBase<I>::get_nodeValue(VARIANT* value) {
    if (!value) return E_INVALIDARG;
    VariantInit(value);
    value->vt = VT_NULL;
    xmlNodePtr n = self();
    if (!n) return S_FALSE;
    // Only text, CDATA, comment, processing-instruction and attribute nodes carry a value; every
    // other type leaves VT_NULL and gives S_FALSE.
    switch (n->type) {
    case XML_TEXT_NODE: case XML_CDATA_SECTION_NODE: case XML_COMMENT_NODE: case XML_PI_NODE:
    case XML_ATTRIBUTE_NODE: {
        value->bstrVal = SysAllocString(content(n).c_str());
        if (!value->bstrVal) return E_OUTOFMEMORY;
        value->vt = VT_BSTR;
        return S_OK;
    }
    default:
        return S_FALSE;
    }
}

template <typename I>
HRESULT NodeBase<I>::get_nodeType(DOMNodeType* type) {
    if (!type) return E_INVALIDARG;
    xmlNodePtr n = self();
    *type = n ? node_type(n) : NODE_DOCUMENT;
    return S_OK;
}

template <typename I>
HRESULT NodeBase<I>::get_parentNode(IXMLDOMNode** parent) {
    xmlNodePtr n = self();
    // An attribute reports no parent even though libxml2 links it to its element, so the caller
    // gets S_FALSE.
    return give_node(tree(), n && n->type != XML_ATTRIBUTE_NODE ? n->parent : nullptr, parent);
}

template <typename I>
HRESULT NodeBase<I>::get_childNodes(IXMLDOMNodeList** children) {
    if (!children) return E_INVALIDARG;
    std::vector<xmlNodePtr> nodes;
    xmlNodePtr n = self();
    // An attribute's libxml2 children, its text nodes, are hidden, so its list is empty; an empty
    // list is still S_OK.
    if (n && n->type != XML_ATTRIBUTE_NODE)
        for (xmlNodePtr c = n->children; c; c = c->next) nodes.push_back(c);
    return make_list(tree(), std::move(nodes), children);
}

template <typename I>
HRESULT NodeBase<I>::get_firstChild(IXMLDOMNode** child) {
    xmlNodePtr n = self();
    return give_node(tree(), n && n->type != XML_ATTRIBUTE_NODE ? n->children : nullptr, child);
}

template <typename I>
HRESULT NodeBase<I>::get_lastChild(IXMLDOMNode** child) {
    xmlNodePtr n = self();
    return give_node(tree(), n && n->type != XML_ATTRIBUTE_NODE ? n->last : nullptr, child);
}

template <typename I>
HRESULT NodeBase<I>::get_previousSibling(IXMLDOMNode** sibling) {
    xmlNodePtr n = self();
    // Attributes and the document report no siblings here, so both give S_FALSE.
    return give_node(tree(), n && n->type != XML_ATTRIBUTE_NODE && n->type != XML_DOCUMENT_NODE ? n->prev : nullptr,
                     sibling);
}

template <typename I>
HRESULT NodeBase<I>::get_nextSibling(IXMLDOMNode** sibling) {
    xmlNodePtr n = self();
    return give_node(tree(), n && n->type != XML_ATTRIBUTE_NODE && n->type != XML_DOCUMENT_NODE ? n->next : nullptr,
                     sibling);
}

template <typename I>
HRESULT NodeBase<I>::hasChildNodes(VARIANT_BOOL* has) {
    if (!has) return E_INVALIDARG;
    xmlNodePtr n = self();
    bool any = n && n->type != XML_ATTRIBUTE_NODE && n->children;
    *has = any ? VARIANT_TRUE : VARIANT_FALSE;
    // The result code mirrors the flag: S_OK when there are children, S_FALSE when there are none.
    return any ? S_OK : S_FALSE;
}

template <typename I>
HRESULT NodeBase<I>::get_text(BSTR* text) {
    if (!text) return E_INVALIDARG;
    xmlNodePtr n = self();
    if (!n) return give(L"", text);
    // A document's text is its root element's text, and a document without a root gives an empty
    // string. The result is always trimmed, so "  Dlažba  " reads "Dlažba".
    if (n->type == XML_DOCUMENT_NODE) n = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(n));
    return give(n ? trimmed(content(n)) : L"", text);
}

template <typename I>
HRESULT NodeBase<I>::get_namespaceURI(BSTR* uri) {
    if (!uri) return E_INVALIDARG;
    xmlNodePtr n = self();
    // Only elements and attributes have a namespace; any other node, or one with no namespace,
    // gives an empty string with S_OK.
    bool named = n && (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns;
    return give(named ? from_xml(n->ns->href) : L"", uri);
}

template <typename I>
HRESULT NodeBase<I>::get_prefix(BSTR* prefix) {
    if (!prefix) return E_INVALIDARG;
    xmlNodePtr n = self();
    bool named = n && (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns && n->ns->prefix;
    return give(named ? from_xml(n->ns->prefix) : L"", prefix);
}

template <typename I>
HRESULT NodeBase<I>::get_baseName(BSTR* name) {
    if (!name) return E_INVALIDARG;
    xmlNodePtr n = self();
    // The libxml2 name is already without its prefix; a processing instruction gives its target,
    // and other node types give an empty string.
    bool named = n && (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE || n->type == XML_PI_NODE);
    return give(named ? from_xml(n->name) : L"", name);
}

// The member definitions live only in this file, so each interface NodeBase is used with must be
// instantiated here or it will not link.
template class NodeBase<IXMLDOMElement>;
template class NodeBase<IXMLDOMAttribute>;
template class NodeBase<IXMLDOMDocument>;

}  // namespace vorn::msxml
