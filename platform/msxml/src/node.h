// The DOM's node objects over a libxml2 tree, shared by the document and the node lists.
#pragma once

#include <msxml/msxml.h>

#include <libxml/tree.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace vorn::msxml {

// A parsed tree; every node object keeps the tree it belongs to alive.
struct Tree {
    explicit Tree(xmlDocPtr d) : doc(d) {}
    ~Tree() { xmlFreeDoc(doc); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    xmlDocPtr doc;
};
using TreePtr = std::shared_ptr<Tree>;

std::wstring from_xml(const xmlChar* text);
std::string to_xml(const wchar_t* text);
// A new BSTR in *out; E_POINTER for a null out, E_OUTOFMEMORY when it cannot be made.
HRESULT give(const std::wstring& text, BSTR* out);

// The object for a node of a tree: an element, attribute or other node.
HRESULT wrap(const TreePtr& tree, xmlNodePtr node, IXMLDOMNode** out);
// A list over a snapshot of nodes.
HRESULT make_list(const TreePtr& tree, std::vector<xmlNodePtr> nodes, IXMLDOMNodeList** out);
// The elements below node whose qualified name is name ("*" for all), in document order.
std::vector<xmlNodePtr> elements_by_name(xmlNodePtr node, const std::string& name);

// The reference counting shared by every object of the DOM.
template <typename Interface>
class ComObject : public Interface {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> references_{1};
};

// The IXMLDOMNode operations over a libxml2 node, for the document and for every other node.
template <typename Interface>
class NodeBase : public ComObject<Interface> {
public:
    HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) override;
    HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) override;
    HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** children) override;
    HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** child) override;
    HRESULT STDMETHODCALLTYPE get_lastChild(IXMLDOMNode** child) override;
    HRESULT STDMETHODCALLTYPE get_previousSibling(IXMLDOMNode** sibling) override;
    HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** sibling) override;
    HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* has) override;
    HRESULT STDMETHODCALLTYPE get_text(BSTR* text) override;
    HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) override;
    HRESULT STDMETHODCALLTYPE get_prefix(BSTR* prefix) override;
    HRESULT STDMETHODCALLTYPE get_baseName(BSTR* name) override;

protected:
    // The node this object stands for; null for a document that holds nothing.
    virtual xmlNodePtr self() const = 0;
    virtual TreePtr tree() const = 0;
};

}  // namespace vorn::msxml
