// The compact catalogue tree: libxml2's SAX events made into nodes as the DOM keeps them (white-space
// text dropped unless xml:space="preserve", text runs joined, namespace declarations as attributes).
#include "vornxmltree.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Only the four XML white-space characters count as blank, and an empty run counts as blank.
bool is_blank(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// A null pointer gives an empty view, so an absent prefix or namespace compares equal to "".
std::string_view of(const xmlChar* s) { return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view(); }

}  // namespace

// Receives the parser's events into the tree.
struct CVornXmlTreeBuilder {
    CVornXmlTree& tree;
    // This copy of the context's handler is taken before Parse overrides the handler's entries.
    xmlSAXHandler defaults;  // the tree builder's own handlers, for the document type
    // Starts with the document node 0, so add always has a parent, even at the top level.
    std::vector<CVornXmlTree::Node> open;  // the element being read and its ancestors
    // Runs in step with open; its first entry is false for the document node.
    std::vector<bool> preserve;            // whether each open element keeps white-space text
    std::string text;                      // the run of text read since the last node
    bool refused = false;                  // the DOM must read this document
    bool error = false;                    // the parser found an error
    CVornXmlTree::Span uri;                // the namespace of the element before, kept once for all
    bool uriKept = false;                  // of the elements that share it

    // The new node's index is its position in m_nodes. Keeping lastChild makes each append a
    // constant-time link instead of a walk along the siblings.
    CVornXmlTree::Node add(CVornXmlTree::Kind kind) {
        auto node = static_cast<CVornXmlTree::Node>(tree.m_nodes.size());
        CVornXmlTree::Node parent = open.back();
        tree.m_nodes.emplace_back();
        tree.m_nodes.back().kind = kind;
        auto& p = tree.m_nodes[parent];
        if (p.lastChild == CVornXmlTree::kNone) p.firstChild = node;
        else tree.m_nodes[p.lastChild].nextSibling = node;
        p.lastChild = node;
        return node;
    }

    // A run of text becomes a node unless it is white space only, which the DOM drops.
    void endText() {
        // Called before every node is added and at every end tag. Text that arrives in several
        // character events is therefore joined into a single node.
        if (text.empty()) return;
        if (preserve.back() || !is_blank(text)) {
            CVornXmlTree::Node n = add(CVornXmlTree::Kind::text);
            tree.m_nodes[n].value = tree.Keep(text);
        }
        text.clear();
    }

    // The context is the parser context, whose _private Parse set to the builder.
    static CVornXmlTreeBuilder& of(void* context) {
        return *static_cast<CVornXmlTreeBuilder*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }

    // Stopping the parser makes xmlCtxtReadMemory return early. The refused flag then makes Parse
    // return false, so the DOM reads the file instead.
    static void refuse(void* context) {
        of(context).refused = true;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    }

    // Each attribute comes as five pointers: local name, prefix, URI, value start and value end.
    // Values are not terminated, so their length is end minus start. A defaulted attribute was
    // supplied by a document type, and applying those defaults is left to the DOM.
    static void startElement(void* context, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri,
                             int namespaces, const xmlChar** declared, int attributes, int defaulted,
                             const xmlChar** values) {
        CVornXmlTreeBuilder& b = of(context);
        if (defaulted > 0) return refuse(context);
        b.endText();
        CVornXmlTree& t = b.tree;
        CVornXmlTree::Node n = b.add(CVornXmlTree::Kind::element);
        t.m_nodes[n].name = t.Keep(::of(prefix), ::of(local));
        // A negative line number from the parser is stored as 0.
        t.m_nodes[n].line = static_cast<std::uint32_t>(std::max(0, xmlSAX2GetLineNumber(context)));
        // Consecutive elements in the same namespace reuse one kept span, instead of appending the
        // URI to the strings again for each element.
        if (!b.uriKept || t.View(b.uri) != ::of(uri)) {
            b.uri = t.Keep(::of(uri));
            b.uriKept = true;
        }
        t.m_nodes[n].uri = b.uri;
        t.m_nodes[n].attrBegin = static_cast<std::uint32_t>(t.m_attrs.size());
        // The parent's setting is inherited. Only xml:space values of "preserve" or "default"
        // change it; any other value leaves it as inherited.
        bool keep = b.preserve.back();
        for (int i = 0; i < attributes; ++i) {
            const xmlChar** a = values + 5 * i;
            std::string_view attrLocal = ::of(a[0]), attrPrefix = ::of(a[1]);
            std::string_view value(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3]));
            bool xml = attrPrefix == "xml" && a[2] && xmlStrEqual(a[2], XML_XML_NAMESPACE);
            if (xml && attrLocal == "id") return refuse(context);
            if (xml && attrLocal == "space") {
                if (value == "preserve") keep = true;
                else if (value == "default") keep = false;
            }
            t.m_attrs.push_back({t.Keep(attrPrefix, attrLocal), t.Keep(value)});
        }
        // Namespace declarations are stored after the real attributes, named "xmlns" or
        // "xmlns:prefix"; declared holds pairs of prefix and URI.
        for (int i = 0; i < namespaces; ++i) {
            CVornXmlTree::Span name = declared[2 * i] ? t.Keep("xmlns", ::of(declared[2 * i])) : t.Keep("xmlns");
            t.m_attrs.push_back({name, t.Keep(::of(declared[2 * i + 1]))});
        }
        t.m_nodes[n].attrEnd = static_cast<std::uint32_t>(t.m_attrs.size());
        b.open.push_back(n);
        b.preserve.push_back(keep);
    }

    // The document node is never popped, so open and preserve stay non-empty.
    static void endElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        CVornXmlTreeBuilder& b = of(context);
        b.endText();
        if (b.open.size() > 1) {
            b.open.pop_back();
            b.preserve.pop_back();
        }
    }

    // Ignorable white space is routed here as well. Whether white space is kept is then decided
    // only by endText and xml:space, not by the parser.
    static void characters(void* context, const xmlChar* chars, int length) {
        of(context).text.append(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(length));
    }

    // Pending text is flushed first so that the text keeps its place before this node among the
    // siblings.
    static void leaf(void* context, CVornXmlTree::Kind kind, std::string_view name, std::string_view value) {
        CVornXmlTreeBuilder& b = of(context);
        b.endText();
        CVornXmlTree::Node n = b.add(kind);
        b.tree.m_nodes[n].name = b.tree.Keep(name);
        b.tree.m_nodes[n].value = b.tree.Keep(value);
    }

    static void cdata(void* context, const xmlChar* chars, int length) {
        leaf(context, CVornXmlTree::Kind::cdata, {},
             std::string_view(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(length)));
    }

    static void comment(void* context, const xmlChar* value) { leaf(context, CVornXmlTree::Kind::comment, {}, ::of(value)); }

    static void instruction(void* context, const xmlChar* target, const xmlChar* data) {
        leaf(context, CVornXmlTree::Kind::instruction, ::of(target), ::of(data));
    }

    // The default handler still runs, but any document type sends the file to the DOM.
    static void internalSubset(void* context, const xmlChar* name, const xmlChar* external, const xmlChar* system) {
        CVornXmlTreeBuilder& b = of(context);
        if (b.defaults.internalSubset) b.defaults.internalSubset(context, name, external, system);
        refuse(context);
    }

    // An entity reference that reaches the builder refuses the document, as the document type
    // does.
    static void reference(void* context, const xmlChar*) { refuse(context); }

    // The errors the DOM counts: errors proper, but not a namespace name that is no URI.
    static void onError(void* context, xmlErrorPtr e) {
        auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
        // Warnings and anything below error level are ignored. Once Parse clears _private, later
        // reports are ignored too.
        if (!ctxt || !ctxt->_private || !e || e->level < XML_ERR_ERROR) return;
        if (e->code == XML_WAR_NS_URI || e->code == XML_WAR_NS_URI_RELATIVE) return;
        of(context).error = true;
    }
};

CVornXmlTree::Span CVornXmlTree::Keep(std::string_view s) { return Keep({}, s); }

// The size excludes the terminator. For example, prefix "xml" and local "space" give a size of 9
// and store the 10 bytes of "xml:space" plus its terminator. On overflow the empty span is
// returned and m_full makes Parse fail.
CVornXmlTree::Span CVornXmlTree::Keep(std::string_view prefix, std::string_view local) {
    std::size_t size = prefix.empty() ? local.size() : prefix.size() + 1 + local.size();
    // Spans are 32-bit: a tree that would outgrow them is given up, and the DOM reads the file.
    if (m_strings.size() + size + 1 > UINT32_MAX) {
        m_full = true;
        return {};
    }
    Span span{static_cast<std::uint32_t>(m_strings.size()), static_cast<std::uint32_t>(size)};
    if (!prefix.empty()) {
        m_strings.append(prefix);
        m_strings.push_back(':');
    }
    m_strings.append(local);
    m_strings.push_back('\0');
    return span;
}

// Every call starts from a fresh tree whose only node is the document, at index 0.
bool CVornXmlTree::Parse(const std::string& bytes) {
    m_nodes.assign(1, Item{});
    m_attrs.clear();
    m_strings.clear();
    m_full = false;
    // The tree's strings are addressed by 32-bit offsets.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX) / 4) return false;
    // These are rough reservations: about one node per 64 bytes of input, one attribute per 48,
    // and strings no longer than the file itself.
    m_nodes.reserve(bytes.size() / 64);
    m_attrs.reserve(bytes.size() / 48);
    m_strings.reserve(bytes.size());
    xmlInitParser();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) return false;
    // defaults copies the context's handler here, before the assignments below change it.
    CVornXmlTreeBuilder builder{*this, *ctxt->sax, {CVornXmlTree::Node(0)}, {false}, {}, false, false, {}, false};
    xmlSAXHandler& sax = *ctxt->sax;
    sax.startElementNs = CVornXmlTreeBuilder::startElement;
    sax.endElementNs = CVornXmlTreeBuilder::endElement;
    // Clearing the old callbacks ensures that only the namespace-aware element callbacks fire.
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    sax.characters = CVornXmlTreeBuilder::characters;
    sax.ignorableWhitespace = CVornXmlTreeBuilder::characters;
    sax.cdataBlock = CVornXmlTreeBuilder::cdata;
    sax.comment = CVornXmlTreeBuilder::comment;
    sax.processingInstruction = CVornXmlTreeBuilder::instruction;
    sax.internalSubset = CVornXmlTreeBuilder::internalSubset;
    sax.reference = CVornXmlTreeBuilder::reference;
    sax.serror = CVornXmlTreeBuilder::onError;
    // Every callback finds the builder through _private, so it must be set before parsing begins.
    ctxt->_private = &builder;
    // Clearing the validity callbacks keeps libxml2 from printing validity messages; errors reach
    // the builder only through serror.
    ctxt->vctxt.error = nullptr;
    ctxt->vctxt.warning = nullptr;
    // As the DOM reads a file: no network, entities replaced, messages only through the handler.
    int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
    // The nodes are built by the callbacks. The document returned here only signals success and is
    // freed.
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    bool ok = doc && ctxt->wellFormed && !builder.error && !builder.refused && !m_full;
    if (doc) xmlFreeDoc(doc);
    // The builder lives on this stack frame, so the context must not keep pointing at it after it
    // is gone.
    ctxt->_private = nullptr;
    xmlFreeParserCtxt(ctxt);
    return ok;
}

// Elements and processing instructions use their stored name, which for an instruction is its
// target.
std::string_view CVornXmlTree::Name(Node n) const {
    switch (m_nodes[n].kind) {
    case Kind::document: return "#document";
    case Kind::text: return "#text";
    case Kind::cdata: return "#cdata-section";
    case Kind::comment: return "#comment";
    default: return View(m_nodes[n].name);
    }
}

// A linear scan that returns the first attribute whose qualified name matches.
bool CVornXmlTree::Attribute(Node n, std::string_view name, std::string_view& value) const {
    const Item& item = m_nodes[n];
    if (item.kind != Kind::element) return false;
    for (std::uint32_t a = item.attrBegin; a < item.attrEnd; ++a)
        if (View(m_attrs[a].name) == name) {
            value = View(m_attrs[a].value);
            return true;
        }
    return false;
}

// The recursion goes as deep as the elements are nested. Comments and processing instructions add
// nothing to the text.
void CVornXmlTree::AppendText(Node n, std::string& out) const {
    for (Node c = m_nodes[n].firstChild; c != kNone; c = m_nodes[c].nextSibling) {
        Kind k = m_nodes[c].kind;
        if (k == Kind::text || k == Kind::cdata) out.append(View(m_nodes[c].value));
        else if (k == Kind::element) AppendText(c, out);
    }
}

// Trimming works like this: "  12.5\n" gives "12.5", and text that is all white space gives an
// empty view.
std::string_view CVornXmlTree::Text(Node n, std::string& scratch) const {
    const Item& item = m_nodes[n];
    std::string_view text;
    if (item.kind != Kind::element && item.kind != Kind::document) {
        text = View(item.value);
    } else if (Node only = item.firstChild; only != kNone && m_nodes[only].nextSibling == kNone &&
                                            (m_nodes[only].kind == Kind::text || m_nodes[only].kind == Kind::cdata)) {
        text = View(m_nodes[only].value);  // the usual element of one text needs no joining
    } else {
        scratch.clear();
        AppendText(n, scratch);
        text = scratch;
    }
    std::size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}
