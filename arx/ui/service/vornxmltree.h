// CVornXmlTree: a catalogue file read by libxml2's SAX parser into a compact tree of its own, the nodes
// the catalogue reader walks as the DOM would show them, without building and wrapping the DOM's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CVornXmlTree {
public:
    using Node = std::uint32_t;
    static constexpr Node kNone = 0xffffffffu;
    enum class Kind : std::uint8_t { document, element, text, cdata, comment, instruction };

    // Reads the document's bytes; false when the DOM must read it instead: a document that is not
    // well formed (the DOM tells the error), one with a document type (its declarations and
    // defaults are the DOM's to apply) or one with xml:id attributes.
    bool Parse(const std::string& bytes);

    Node Root() const { return 0; }
    Node FirstChild(Node n) const { return m_nodes[n].firstChild; }
    Node NextSibling(Node n) const { return m_nodes[n].nextSibling; }
    Kind KindOf(Node n) const { return m_nodes[n].kind; }
    // The line of the file an element's start tag ends on (from 1); 0 for other nodes.
    std::uint32_t Line(Node n) const { return m_nodes[n].line; }
    // The texts below are UTF-8. A name, namespace or attribute value is followed by a terminator
    // in the tree's memory, so its data() can be read as a C string.

    // The DOM's node name: an element's or attribute's qualified name, an instruction's target,
    // "#text" and the like for the others.
    std::string_view Name(Node n) const;
    // An element's namespace URI ("" for none).
    std::string_view NamespaceUri(Node n) const { return View(m_nodes[n].uri); }
    // An element's attribute by qualified name, compared byte for byte (namespace declarations count
    // as attributes, after the others, as in the DOM); false when it has none of that name or the
    // node is no element.
    bool Attribute(Node n, std::string_view name, std::string_view& value) const;
    // The DOM's text of a node: the text and character data below an element joined, or an
    // instruction's or text's own, trimmed of white space. It points into the tree or, when pieces
    // must be joined, into the scratch text, and stays valid until either changes.
    std::string_view Text(Node n, std::string& scratch) const;

private:
    struct Span {
        std::uint32_t begin = 0, size = 0;
    };
    struct Item {
        Kind kind = Kind::document;
        Span name, uri, value;
        Node firstChild = kNone, nextSibling = kNone, lastChild = kNone;
        std::uint32_t attrBegin = 0, attrEnd = 0;
        std::uint32_t line = 0;
    };
    struct Attr {
        Span name, value;
    };
    friend struct CVornXmlTreeBuilder;

    std::string_view View(Span s) const { return std::string_view(m_strings).substr(s.begin, s.size); }
    Span Keep(std::string_view s);
    Span Keep(std::string_view prefix, std::string_view local);  // "prefix:local", or local without prefix
    void AppendText(Node n, std::string& out) const;

    std::vector<Item> m_nodes;
    std::vector<Attr> m_attrs;
    std::string m_strings;  // every name and value, one after another, each with a terminator
    bool m_full = false;    // the strings outgrew the spans' offsets
};
