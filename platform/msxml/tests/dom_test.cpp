// The XML DOM as the catalogue and check readers call it: creation, loading, walking, parse errors.
#include <msxml/msxml.h>

#include <win/codepage.h>
#include <win/path.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Owns one interface pointer for the length of a test.
template <typename T>
struct Ref {
    // The fixture or call fills p through out(), and the destructor releases that one reference,
    // so each Ref must stay the only owner of its pointer.
    T* p = nullptr;
    ~Ref() { if (p) p->Release(); }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

std::wstring take(BSTR b) {
    // A null BSTR becomes the marker "(null)" so a check can tell it from an empty string; the
    // length comes from SysStringLen, which keeps embedded zeros. The BSTR is freed either way.
    std::wstring s = b ? std::wstring(b, SysStringLen(b)) : L"(null)";
    SysFreeString(b);
    return s;
}

std::wstring write(const std::string& name, const std::string& bytes) {
    std::string path = ::testing::TempDir() + name;
    // Binary mode writes the bytes unchanged, which the encoding and parse-error cases rely on;
    // the Windows form of the path is returned because that is what load is given.
    std::ofstream(path, std::ios::binary) << bytes;
    return vorn::win::to_windows_path(path);
}

class Dom : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        CLSID clsid;
        // A failed ASSERT here stops SetUp, and the test body is then skipped.
        ASSERT_EQ(CLSIDFromProgID(L"MSXML2.DOMDocument", &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument, reinterpret_cast<void**>(doc.out())), S_OK);
        // Every load in these tests must finish before it returns; the DomClass test checks that
        // asynchronous loading is not implemented.
        ASSERT_EQ(doc->put_async(VARIANT_FALSE), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    HRESULT load(const std::wstring& path, VARIANT_BOOL* ok) {
        VARIANT source;
        VariantInit(&source);
        source.vt = VT_BSTR;
        // load gets a VT_BSTR path; VariantClear frees that BSTR after the call whatever its
        // result.
        source.bstrVal = SysAllocString(path.c_str());
        HRESULT hr = doc->load(source, ok);
        VariantClear(&source);
        return hr;
    }

    Ref<IXMLDOMDocument> doc;
};

// The catalogue has padded category text, a default namespace on the root, an empty attribute, and
// CDATA mixed with text, which the walking tests read back.
const char kCatalogue[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- the catalogue -->\n"
    "<Database xmlns=\"x-schema:.\\schema\\schema.xml\">\n"
    "  <Categories>\n"
    "    <Category Category=\"c1\">  Dlažba  </Category>\n"
    "  </Categories>\n"
    "  <Shapes>\n"
    "    <Shape Shape=\"Kostka\" Hidden=\"\"><Pieces><Piece Piece=\"K1\">Kostka <![CDATA[šedá]]></Piece>"
    "<Piece Piece=\"K2\"/></Pieces></Shape>\n"
    "  </Shapes>\n"
    "</Database>\n";

}  // namespace

TEST_F(Dom, WalksTheTreeAsTheCatalogueReaderDoes) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(load(write("catalogue.xml", kCatalogue), &ok), S_OK);
    ASSERT_EQ(ok, VARIANT_TRUE);
    // The top level: the comment, then the root, whose namespace is the plain x-schema URI.
    Ref<IXMLDOMNode> first, root;
    // The first top-level node is the comment before the root, not the root element itself.
    ASSERT_EQ(doc->get_firstChild(first.out()), S_OK);
    BSTR name = nullptr;
    first->get_nodeName(&name);
    EXPECT_EQ(take(name), L"#comment");
    ASSERT_EQ(first->get_nextSibling(root.out()), S_OK);
    root->get_nodeName(&name);
    EXPECT_EQ(take(name), L"Database");
    BSTR ns = nullptr;
    ASSERT_EQ(root->get_namespaceURI(&ns), S_OK);
    EXPECT_EQ(take(ns), L"x-schema:.\\schema\\schema.xml");
    Ref<IXMLDOMNode> none;
    // Walking past the last top-level node is S_FALSE with a null pointer, not an error.
    EXPECT_EQ(root->get_nextSibling(none.out()), S_FALSE);
    EXPECT_EQ(none.p, nullptr);

    // Children: blank text between elements is not kept.
    Ref<IXMLDOMNodeList> sections;
    ASSERT_EQ(root->get_childNodes(sections.out()), S_OK);
    long count = 0;
    sections->get_length(&count);
    // Two children: Categories and Shapes.
    EXPECT_EQ(count, 2);
    Ref<IXMLDOMNode> categories, category;
    ASSERT_EQ(sections->get_item(0, categories.out()), S_OK);
    ASSERT_EQ(categories->get_firstChild(category.out()), S_OK);
    BSTR text = nullptr;
    ASSERT_EQ(category->get_text(&text), S_OK);
    // The text comes back trimmed, so the padding around Dlažba is gone while the non-ASCII ž
    // stays.
    EXPECT_EQ(take(text), L"Dlažba");

    Ref<IXMLDOMElement> element;
    ASSERT_EQ(category->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.out())), S_OK);
    VARIANT v;
    ASSERT_EQ(element->getAttribute(const_cast<BSTR>(L"Category"), &v), S_OK);
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(std::wstring(v.bstrVal), L"c1");
    VariantClear(&v);
    EXPECT_EQ(element->getAttribute(const_cast<BSTR>(L"category"), &v), S_FALSE);  // names are case-sensitive
    EXPECT_EQ(v.vt, VT_NULL);
    // Category declares no namespace, so "xmlns" is not an attribute of it; only Database, which
    // declares the default namespace, answers that name.
    ASSERT_EQ(element->getAttribute(const_cast<BSTR>(L"xmlns"), &v), S_FALSE);
    Ref<IXMLDOMElement> db;
    ASSERT_EQ(doc->get_documentElement(db.out()), S_OK);
    ASSERT_EQ(db->getAttribute(const_cast<BSTR>(L"xmlns"), &v), S_OK);
    VariantClear(&v);
}

TEST_F(Dom, ElementsByTagNameInDocumentOrder) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(load(write("pieces.xml", kCatalogue), &ok), S_OK);
    Ref<IXMLDOMNodeList> pieces;
    // Searching from the document, both Piece elements are found even though they sit four levels
    // down.
    ASSERT_EQ(doc->getElementsByTagName(const_cast<BSTR>(L"Piece"), pieces.out()), S_OK);
    long count = 0;
    pieces->get_length(&count);
    ASSERT_EQ(count, 2);
    std::vector<std::wstring> ids, texts;
    for (long i = 0; i < count; ++i) {
        Ref<IXMLDOMNode> node;
        ASSERT_EQ(pieces->get_item(i, node.out()), S_OK);
        Ref<IXMLDOMElement> e;
        ASSERT_EQ(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(e.out())), S_OK);
        Ref<IXMLDOMAttribute> attr;
        // getAttributeNode must give an attribute object whose value matches what getAttribute
        // would give.
        ASSERT_EQ(e->getAttributeNode(const_cast<BSTR>(L"Piece"), attr.out()), S_OK);
        VARIANT v;
        ASSERT_EQ(attr->get_value(&v), S_OK);
        ids.push_back(v.bstrVal);
        VariantClear(&v);
        BSTR text = nullptr;
        node->get_text(&text);
        texts.push_back(take(text));
    }
    EXPECT_EQ(ids, (std::vector<std::wstring>{L"K1", L"K2"}));
    // K1's text joins the plain text "Kostka " and the CDATA "šedá"; K2 has no content, so its
    // text is empty.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Kostka šedá", L""}));
    Ref<IXMLDOMNode> past;
    // Index 2 is one past the last item, which gives S_FALSE.
    EXPECT_EQ(pieces->get_item(2, past.out()), S_FALSE);
}

TEST_F(Dom, DocumentsInUtf16AndWindows1250) {
    const std::wstring want = L"Dlažba žlutá";
    std::wstring doc_text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Category>" + want + L"</Category>";
    std::string utf16 = "\xff\xfe";
    // Little-endian UTF-16 after the FF FE byte-order mark, low byte first; for example ž (U+017E)
    // becomes 7E 01. Every character of the text fits in one 16-bit unit.
    for (wchar_t c : doc_text) { utf16.push_back(char(c & 0xff)); utf16.push_back(char(c >> 8)); }
    std::string cp1250 = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<Category>" +
                         vorn::win::to_code_page(1250, want) + "</Category>";
    // Both files must give the same text, so the parser has to honour both the byte-order mark and
    // the declared Windows-1250 encoding.
    for (auto& [file, bytes] : {std::pair<std::string, std::string>{"utf16.xml", utf16}, {"cp1250.xml", cp1250}}) {
        VARIANT_BOOL ok = VARIANT_FALSE;
        ASSERT_EQ(load(write(file, bytes), &ok), S_OK) << file;
        Ref<IXMLDOMElement> root;
        ASSERT_EQ(doc->get_documentElement(root.out()), S_OK) << file;
        BSTR text = nullptr;
        root->get_text(&text);
        EXPECT_EQ(take(text), want) << file;
    }
}

TEST_F(Dom, ParseErrorsGiveLinePositionSourceAndReason) {
    struct Case {
        const char* file;
        std::string bytes;
        long line;
        long linepos;
        std::wstring source;
    } cases[] = {
        {"unclosed.xml", "<?xml version=\"1.0\"?>\n<Database>\n  <Shapes>\n</Database>\n", 4, 12, L"</Database>"},
        {"attribute.xml", "<Database>\n<Shape Shape=K1/>\n</Database>", 2, 14, L"<Shape Shape=K1/>"},
        {"empty.xml", "", 1, 1, L""},
        {"cp1250-undeclared.xml", "<a>\n<b>\x9e</b></a>", 2, 4, L"<b>\uFFFD</b></a>"},
    };
    for (auto& c : cases) {
        std::wstring path = write(c.file, c.bytes);
        VARIANT_BOOL ok = VARIANT_TRUE;
        // A parse error is S_FALSE with ok false, not a failed HRESULT.
        ASSERT_EQ(load(path, &ok), S_FALSE) << c.file;
        EXPECT_EQ(ok, VARIANT_FALSE);
        Ref<IXMLDOMParseError> error;
        ASSERT_EQ(doc->get_parseError(error.out()), S_OK);
        long code = 0, line = 0, linepos = 0;
        error->get_errorCode(&code);
        error->get_line(&line);
        error->get_linepos(&linepos);
        EXPECT_NE(code, 0) << c.file;
        // Only the top 20 bits are fixed, so any code from 0xC00CE000 to 0xC00CEFFF passes.
        EXPECT_EQ(static_cast<unsigned long>(code) & 0xFFFFF000u, 0xC00CE000u) << c.file;
        EXPECT_EQ(line, c.line) << c.file;
        EXPECT_EQ(linepos, c.linepos) << c.file;
        BSTR source = nullptr, reason = nullptr, url = nullptr;
        error->get_srcText(&source);
        error->get_reason(&reason);
        error->get_url(&url);
        EXPECT_EQ(take(source), c.source) << c.file;
        std::wstring r = take(reason);
        EXPECT_GT(r.size(), 2u) << c.file;
        // The reason must be more than just a line ending, and it must end with CRLF.
        EXPECT_EQ(r.substr(r.size() - 2), L"\r\n") << c.file;
        // The URL is the Windows path exactly as it was passed to load.
        EXPECT_EQ(take(url), path);
    }
    // After a failed load there is no document; a good load clears the error.
    Ref<IXMLDOMElement> root;
    // The last case in the loop failed, so no document element remains from an earlier load.
    EXPECT_EQ(doc->get_documentElement(root.out()), S_FALSE);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(load(write("fine.xml", "<a/>"), &ok), S_OK);
    Ref<IXMLDOMParseError> error;
    ASSERT_EQ(doc->get_parseError(error.out()), S_OK);
    long code = -1;
    error->get_errorCode(&code);
    EXPECT_EQ(code, 0);
    BSTR reason = nullptr;
    // After a clean load, the reason is S_FALSE with a null BSTR rather than an empty string.
    EXPECT_EQ(error->get_reason(&reason), S_FALSE);
    EXPECT_EQ(reason, nullptr);
}

TEST_F(Dom, MissingFileIsAParseErrorNotAFailedCall) {
    VARIANT_BOOL ok = VARIANT_TRUE;
    // The file's absence is reported through the parse error with its Win32 code, and load itself
    // still returns S_FALSE.
    ASSERT_EQ(load(L"Z:\\nowhere\\zareva.xml", &ok), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
    Ref<IXMLDOMParseError> error;
    ASSERT_EQ(doc->get_parseError(error.out()), S_OK);
    long code = 0;
    error->get_errorCode(&code);
    EXPECT_EQ(code, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    VARIANT bad;
    VariantInit(&bad);
    // A VT_EMPTY source is not a path at all, and only that is a failed call.
    EXPECT_EQ(doc->load(bad, &ok), E_INVALIDARG);
}

TEST_F(Dom, NoExternalEntitiesAndNoNetwork) {
    std::string secret = ::testing::TempDir() + "secret.txt";
    std::ofstream(secret) << "SECRET";
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY ext SYSTEM \"file://" + secret +
                      "\"><!ENTITY in \"inner\">]>\n<a>&in;|&ext;</a>";
    VARIANT_BOOL ok = VARIANT_FALSE;
    HRESULT hr = load(write("external.xml", xml), &ok);
    // Either outcome passes: refusing the DTD with S_FALSE, or loading it with the internal entity
    // expanded and the external file's contents left out.
    if (hr == S_OK) {
        Ref<IXMLDOMElement> root;
        ASSERT_EQ(doc->get_documentElement(root.out()), S_OK);
        BSTR text = nullptr;
        root->get_text(&text);
        std::wstring t = take(text);
        EXPECT_EQ(t.find(L"SECRET"), std::wstring::npos);
        EXPECT_NE(t.find(L"inner"), std::wstring::npos);
    } else {
        EXPECT_EQ(hr, S_FALSE);
    }
    // A URL source is not fetched; it fails as a parse error with S_FALSE.
    EXPECT_EQ(load(L"http://localhost/zareva.xml", &ok), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
}

TEST(DomClass, UnknownProgIdAndUninitialisedThread) {
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(L"MSXML2.NoSuchThing", &clsid), CO_E_CLASSSTRING);
    ASSERT_EQ(CLSIDFromProgID(L"msxml2.domdocument", &clsid), S_OK);  // ProgIDs ignore case
    // COM is not initialised on this thread, and the non-null start value shows that the failed
    // CoCreateInstance clears the output.
    IXMLDOMDocument* doc = reinterpret_cast<IXMLDOMDocument*>(1);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument, reinterpret_cast<void**>(&doc)),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(doc, nullptr);
    CoInitialize(nullptr);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument, reinterpret_cast<void**>(&doc)), S_OK);
    // Only synchronous loading is supported; asking for asynchronous loading is E_NOTIMPL.
    EXPECT_EQ(doc->put_async(VARIANT_TRUE), E_NOTIMPL);
    IXMLDOMElement* wrong = nullptr;
    // The document object does not give out the element interface.
    EXPECT_EQ(doc->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&wrong)), E_NOINTERFACE);
    doc->Release();
    CoUninitialize();
}
