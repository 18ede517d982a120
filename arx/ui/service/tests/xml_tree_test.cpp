// The compact tree's own promises that the reader builds on: namespaces of elements that share or
// change them, attribute values that end in a terminator, and texts joined or taken as they are.
#include "vornxmltree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The elements in document order.
std::vector<CVornXmlTree::Node> elements(const CVornXmlTree& tree, CVornXmlTree::Node n = CVornXmlTree::kNone) {
    // Pre-order walk: each element is pushed before its descendants, and text and comment children
    // are skipped. Root() is above the top element, so the top element comes first in the result.
    std::vector<CVornXmlTree::Node> out;
    if (n == CVornXmlTree::kNone) n = tree.Root();
    for (CVornXmlTree::Node c = tree.FirstChild(n); c != CVornXmlTree::kNone; c = tree.NextSibling(c)) {
        if (tree.KindOf(c) != CVornXmlTree::Kind::element) continue;
        out.push_back(c);
        for (CVornXmlTree::Node d : elements(tree, c)) out.push_back(d);
    }
    return out;
}

}  // namespace

// Trace: b resets the default namespace to urn:two and c inherits it. d returns to a's urn:one,
// and e and h get urn:two through the p prefix. f's xmlns="" clears the default for f and g, and i
// is back in urn:one.
TEST(XmlTree, EachElementHasItsOwnNamespace) {
    CVornXmlTree tree;
    ASSERT_TRUE(tree.Parse("<a xmlns=\"urn:one\" xmlns:p=\"urn:two\"><b xmlns=\"urn:two\"><c/></b><d/><p:e/>"
                           "<f xmlns=\"\"><g/></f><p:h/><i/></a>"));
    std::vector<std::string> uris;
    for (CVornXmlTree::Node n : elements(tree)) uris.emplace_back(tree.NamespaceUri(n));
    EXPECT_EQ(uris, (std::vector<std::string>{"urn:one", "urn:two", "urn:two", "urn:one", "urn:two", "", "", "urn:two",
                                              "urn:one"}));
}

// Each value must be followed in memory by '\0', so callers can hand data() to C-string parsers.
// Entities are decoded ("1&lt;2" gives "1<2"), and xmlns can be read like any other attribute.
TEST(XmlTree, AttributeValuesAndNamespacesEndInATerminator) {
    CVornXmlTree tree;
    ASSERT_TRUE(tree.Parse("<a xmlns=\"urn:x\" Price=\"310.5\" Empty=\"\" Long=\"12345678901234567890\" "
                           "Escaped=\"1&lt;2\"><b Price=\"7\"/></a>"));
    std::vector<CVornXmlTree::Node> all = elements(tree);
    ASSERT_EQ(all.size(), 2u);
    struct Case {
        CVornXmlTree::Node element;
        const char* name;
        const char* value;
    } cases[] = {{all[0], "Price", "310.5"}, {all[0], "Empty", ""}, {all[0], "Long", "12345678901234567890"},
                 {all[0], "Escaped", "1<2"}, {all[0], "xmlns", "urn:x"}, {all[1], "Price", "7"}};
    for (const Case& c : cases) {
        std::string_view value;
        ASSERT_TRUE(tree.Attribute(c.element, c.name, value)) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(value.data()[value.size()], '\0') << c.name;
    }
    std::string_view value;
    // Names match in full only, and attributes are not inherited: b has no Empty even though its
    // parent does.
    EXPECT_FALSE(tree.Attribute(all[0], "Pric", value));
    EXPECT_FALSE(tree.Attribute(all[0], "Prices", value));
    EXPECT_FALSE(tree.Attribute(all[1], "Empty", value));
    EXPECT_EQ(tree.NamespaceUri(all[1]).data()[tree.NamespaceUri(all[1]).size()], '\0');
}

// Trace for the root: whitespace-only text nodes are dropped, the other texts are joined as they
// stand, and the result is trimmed at both ends. " one ", "x", "y", " z ", " d " and "Dlažba" join
// and trim to "one xy z  d Dlažba", with two spaces where " z " meets " d ".
TEST(XmlTree, TextsAreTrimmedAndJoinedAsTheDomGivesThem) {
    CVornXmlTree tree;
    ASSERT_TRUE(tree.Parse("<r><a> one </a><b>x<!-- c -->y<i> z </i></b><c><![CDATA[ d ]]></c><d/><e>\t\n</e>"
                           "<f>Dla&#x17E;ba</f></r>"));
    std::vector<CVornXmlTree::Node> all = elements(tree);
    ASSERT_EQ(all.size(), 8u);
    std::string scratch;
    const char* expected[] = {"one", "xy z", "d", "", "", "Dlažba"};
    const CVornXmlTree::Node of[] = {all[1], all[2], all[4], all[5], all[6], all[7]};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(tree.Text(of[i], scratch), expected[i]) << i;
    EXPECT_EQ(tree.Text(all[0], scratch), "one xy z  d Dlažba");
}
