// The DOM document: loading a file with libxml2, the parse error, and the class's registration.
#include "node.h"

#include <win/codepage.h>
#include <win/file.h>
#include <win/path.h>
#include <win/text.h>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

// These identifiers must match the extern declarations in msxml.h. Callers pass them to
// CoCreateInstance and QueryInterface, and the registration below uses the class id.
extern "C" const CLSID CLSID_DOMDocument = {0x68fe0f31, 0x2858, 0x4a2f, {0x99, 0x0d, 0x9c, 0x37, 0x78, 0x9d, 0x7f, 0x34}};
extern "C" const IID IID_IXMLDOMNode = {0x7c534c37, 0x3282, 0x4849, {0xb5, 0xfe, 0x03, 0xce, 0x02, 0x94, 0x35, 0xf5}};
extern "C" const IID IID_IXMLDOMElement = {0x17c1730d, 0xdf0b, 0x4386, {0x84, 0x17, 0x02, 0x01, 0xb6, 0xa5, 0x90, 0x61}};
extern "C" const IID IID_IXMLDOMAttribute = {0xd7eb5fcf, 0x7f2f, 0x4a77, {0xbb, 0x07, 0xfe, 0x5d, 0x0b, 0xfd, 0x6f, 0x54}};
extern "C" const IID IID_IXMLDOMNodeList = {0xa53fcd3b, 0x490f, 0x463d, {0xbb, 0x0b, 0xed, 0xaf, 0xf8, 0xd5, 0x77, 0x43}};
extern "C" const IID IID_IXMLDOMParseError = {0xaa51e100, 0xc2e1, 0x4bf6, {0xa5, 0x1a, 0x67, 0xdc, 0x14, 0x29, 0x43, 0x5d}};
extern "C" const IID IID_IXMLDOMDocument = {0x91eb109c, 0x0862, 0x4b70, {0x8e, 0xa6, 0xd1, 0x04, 0x8a, 0x7e, 0xdd, 0xc4}};

namespace vorn::msxml {
namespace {

// Error codes of the parse error: parse failures carry libxml2's error number in the low bits of
// 0xC00CE000; a file that cannot be read carries the system's error as an HRESULT.
constexpr long kParseErrorBase = static_cast<long>(0xC00CE000u);

// The state of the last load, copied into every parse error handed out. Without set, the text
// getters give null and S_FALSE.
struct ErrorFacts {
    // Either kParseErrorBase with libxml2's number, or an HRESULT for a file that cannot be read;
    // 0 after a successful load.
    long code = 0;
    long line = 0;
    long linepos = 0;
    long filepos = 0;
    std::wstring url;
    std::wstring reason;   // ends with CR LF when set
    std::wstring source;   // the line of the document the error is on
    bool set = false;
};

class ParseError : public ComObject<IXMLDOMParseError> {
public:
    // The facts are a copy taken at the call, so a later load does not change a parse error object
    // already handed out.
    explicit ParseError(ErrorFacts facts) : facts_(std::move(facts)) {}

    // Only IUnknown and IXMLDOMParseError are served. The out pointer is cleared first, so a
    // refusal leaves it null.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IXMLDOMParseError) {
            AddRef();
            *object = static_cast<IXMLDOMParseError*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE get_errorCode(long* code) override { return number(facts_.code, code); }
    HRESULT STDMETHODCALLTYPE get_url(BSTR* url) override { return text(facts_.url, url); }
    HRESULT STDMETHODCALLTYPE get_reason(BSTR* reason) override { return text(facts_.reason, reason); }
    HRESULT STDMETHODCALLTYPE get_srcText(BSTR* source) override { return text(facts_.source, source); }
    HRESULT STDMETHODCALLTYPE get_line(long* line) override { return number(facts_.line, line); }
    HRESULT STDMETHODCALLTYPE get_linepos(long* position) override { return number(facts_.linepos, position); }
    HRESULT STDMETHODCALLTYPE get_filepos(long* position) override { return number(facts_.filepos, position); }

private:
    // The value is written even when it is 0; a zero value gives S_FALSE, as the error code does
    // after a successful load.
    static HRESULT number(long value, long* out) {
        if (!out) return E_INVALIDARG;
        *out = value;
        return value ? S_OK : S_FALSE;
    }
    // When no error is set, every text property, url included, is null with S_FALSE.
    HRESULT text(const std::wstring& value, BSTR* out) const {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        if (!facts_.set) return S_FALSE;
        return give(value, out);
    }

    ErrorFacts facts_;
};

// The encoding of a document's bytes, as far as is needed to show the line an error is on.
std::wstring decode_document(const std::string& bytes) {
    // Indexes past the end read as 0, so inputs shorter than two bytes never index out of range.
    auto b = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    // A UTF-16LE byte-order mark is dropped and the rest decoded directly.
    if (b(0) == 0xff && b(1) == 0xfe) return vorn::win::from_utf16le(std::string_view(bytes).substr(2));
    // For big-endian input each byte pair is swapped and the result decoded as little-endian; an
    // odd trailing byte is left as it is.
    if (b(0) == 0xfe && b(1) == 0xff) {
        std::string swapped = bytes.substr(2);
        for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
        return vorn::win::from_utf16le(swapped);
    }
    // Only the first 200 bytes are searched, and only for an encoding= that comes before the end
    // of the declaration.
    std::string head = bytes.substr(0, 200);
    std::size_t at = head.find("encoding=");
    if (at != std::string::npos && head.find("?>") != std::string::npos && at < head.find("?>")) {
        // at + 10 skips "encoding=" and the opening quote. In encoding="windows-1250" the name
        // runs to the closing quote; with no closing quote it runs to the end of the head.
        std::string name = head.substr(at + 10, head.find_first_of("\"'", at + 10) - (at + 10));
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "windows-1250" || name == "cp1250") return vorn::win::from_code_page(1250, bytes);
        if (name == "windows-1252" || name == "cp1252" || name == "iso-8859-1") return vorn::win::from_code_page(1252, bytes);
    }
    // Any other name, or no declaration, is decoded as UTF-8. This decoding is only for showing
    // the error line.
    return vorn::win::from_code_page(CP_UTF8, bytes);
}

std::wstring line_of(const std::string& bytes, long line) {
    if (line <= 0) return L"";
    std::wstring text = decode_document(bytes);
    if (!text.empty() && text[0] == L'\uFEFF') text.erase(0, 1);
    std::size_t start = 0;
    for (long i = 1; i < line; ++i) {
        start = text.find(L'\n', start);
        if (start == std::wstring::npos) return L"";
        ++start;
    }
    std::size_t end = text.find(L'\n', start);
    std::wstring out = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!out.empty() && out.back() == L'\r') out.pop_back();
    return out;
}

// Trailing line breaks and spaces are stripped, the first letter is capitalized and exactly one CR
// LF is appended. For example, "premature end of data\n" becomes "Premature end of data\r\n".
std::wstring reason_text(const char* message) {
    std::wstring r = vorn::win::from_utf8(message ? message : "unknown parse error");
    while (!r.empty() && (r.back() == L'\n' || r.back() == L'\r' || r.back() == L' ')) r.pop_back();
    if (!r.empty()) r[0] = static_cast<wchar_t>(std::towupper(r[0]));
    return r + L"\r\n";
}

// Collects the first error of a parse (warnings do not count).
struct Collector {
    bool have = false;
    int code = 0;
    int line = 0;
    int column = 0;
    std::string message;
};

// parse sets _private to its Collector. Only the first error at level XML_ERR_ERROR or above is
// kept, and the column is taken from int2.
void on_error(void* user, xmlErrorPtr error) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(user);
    auto* c = ctxt ? static_cast<Collector*>(ctxt->_private) : nullptr;
    if (!c || !error || c->have || error->level < XML_ERR_ERROR) return;
    // A namespace name is a plain name here, whether or not it is a valid URI ("x-schema:.\a.xml").
    if (error->code == XML_WAR_NS_URI || error->code == XML_WAR_NS_URI_RELATIVE) return;
    c->have = true;
    c->code = error->code;
    c->line = error->line;
    c->column = error->int2;
    c->message = error->message ? error->message : "";
}

// No external entity or DTD is ever loaded: the document is read from memory by the loader below.
xmlParserInputPtr refuse_external(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

struct Setup {
    // Built as a function-local static in parse, so this runs once, on the first parse.
    Setup() {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuse_external);
    }
};

// The whole of an open file, in as few reads as its size allows.
std::string read_all(std::FILE* in) {
    std::string bytes;
    struct stat st {};
    // The reserve is only a hint, taken for regular files of known size. The loop below reads 64
    // KiB chunks until fread returns 0, which ends the loop at end of file and on a read error
    // alike.
    if (::fstat(::fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
    return bytes;
}

// The element's own xml:space: 1 for "preserve", 0 for "default", -1 for none or another value (the
// parent's holds then, as the nearest of the ancestors' is taken).
int own_space(xmlNodePtr element) {
    // xmlGetNsProp returns a copy, which must be freed with xmlFree.
    xmlChar* space = xmlGetNsProp(element, BAD_CAST "space", XML_XML_NAMESPACE);
    if (!space) return -1;
    int value = xmlStrEqual(space, BAD_CAST "preserve") ? 1 : xmlStrEqual(space, BAD_CAST "default") ? 0 : -1;
    xmlFree(space);
    return value;
}

// MSXML's default: text nodes of white space only are not kept, unless xml:space="preserve".
void drop_blank_text(xmlNodePtr n, bool preserve) {
    // next is saved before c may be freed, since c's links are gone once it is unlinked.
    for (xmlNodePtr c = n->children; c;) {
        xmlNodePtr next = c->next;
        if (c->type == XML_ELEMENT_NODE) {
            int space = own_space(c);
            // The nearest xml:space wins. Under a "preserve" parent, a child with none keeps
            // preserving, and a child with "default" drops blank text below it again.
            drop_blank_text(c, space == 1 ? true : space == 0 ? false : preserve);
        } else if (c->type == XML_TEXT_NODE && !preserve && xmlIsBlankNode(c)) {
            xmlUnlinkNode(c);
            xmlFreeNode(c);
        }
        c = next;
    }
}

// tree_ is null until a load succeeds. Both load and loadXML reset tree_ and error_ first, so a
// failed load leaves no document element and only the new error.
class Document : public NodeBase<IXMLDOMDocument> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IXMLDOMNode || iid == IID_IXMLDOMDocument) {
            AddRef();
            *object = static_cast<IXMLDOMDocument*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }

    HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** element) override {
        if (!element) return E_INVALIDARG;
        *element = nullptr;
        // With no tree or no root the result is S_FALSE with a null element.
        xmlNodePtr root = tree_ ? xmlDocGetRootElement(tree_->doc) : nullptr;
        if (!root) return S_FALSE;
        IXMLDOMNode* node = nullptr;
        HRESULT hr = wrap(tree_, root, &node);
        if (FAILED(hr)) return hr;
        // The node reference from wrap is released after QueryInterface, so the caller holds only
        // the element's reference.
        hr = node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element));
        node->Release();
        return hr;
    }

    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR name, IXMLDOMNodeList** list) override {
        if (!name || !list) return E_INVALIDARG;
        // The search starts at the document node itself, so the root element can match too.
        return make_list(tree_, elements_by_name(self(), to_xml(name)), list);
    }

    HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** error) override {
        if (!error) return E_INVALIDARG;
        *error = new (std::nothrow) ParseError(error_);
        return *error ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE get_async(VARIANT_BOOL* async) override {
        if (!async) return E_INVALIDARG;
        *async = VARIANT_FALSE;
        return S_OK;
    }

    // Loading here is always synchronous, so asking for asynchronous loading is refused.
    HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL async) override { return async ? E_NOTIMPL : S_OK; }

    HRESULT STDMETHODCALLTYPE load(VARIANT source, VARIANT_BOOL* successful) override {
        // successful is set false first, so every failure path reports VARIANT_FALSE.
        if (successful) *successful = VARIANT_FALSE;
        if (source.vt != VT_BSTR || !source.bstrVal) return E_INVALIDARG;
        tree_.reset();
        error_ = ErrorFacts{};
        std::wstring url = source.bstrVal;
        std::wstring lower = url;
        for (auto& c : lower) c = static_cast<wchar_t>(std::towlower(c));
        // The scheme is matched on the lowercased copy, so "HTTP:" is refused too. A refusal is
        // reported like a parse error, with S_FALSE.
        if (lower.rfind(L"http:", 0) == 0 || lower.rfind(L"https:", 0) == 0 || lower.rfind(L"ftp:", 0) == 0) {
            fail(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), url, L"The parser does not access the network.\r\n");
            return S_FALSE;
        }
        std::wstring path = lower.rfind(L"file:///", 0) == 0 ? url.substr(8) : url;
        std::string native = vorn::win::to_native_path(std::wstring_view(path));
        std::FILE* in = vorn::win::open_regular_stream(native);
        if (!in) {
            // errno is read right after the failed open, before other calls can change it. EACCES
            // maps to access denied; every other error maps to file not found.
            int e = errno;
            fail(HRESULT_FROM_WIN32(e == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND), url,
                 reason_text(("The file cannot be opened: " + std::string(std::strerror(e))).c_str()));
            return S_FALSE;
        }
        std::string bytes = read_all(in);
        std::fclose(in);
        // The native path is given to the parser as the document's base name.
        return parse(bytes, url, native, successful);
    }

    HRESULT STDMETHODCALLTYPE loadXML(BSTR xml, VARIANT_BOOL* successful) override {
        if (successful) *successful = VARIANT_FALSE;
        tree_.reset();
        error_ = ErrorFacts{};
        // The text is handed over as UTF-8, whatever its declaration says.
        std::string bytes = "\xEF\xBB\xBF" + to_xml(xml ? xml : L"");
        return parse(bytes, L"", "", successful);
    }

protected:
    // The xmlDoc is viewed as a node, so wrapping and searches start at the document.
    xmlNodePtr self() const override { return tree_ ? reinterpret_cast<xmlNodePtr>(tree_->doc) : nullptr; }
    TreePtr tree() const override { return tree_; }

private:
    // Only the code, url and reason are set here; line and positions stay 0 unless parse fills
    // them.
    void fail(long code, const std::wstring& url, std::wstring reason) {
        error_.set = true;
        error_.code = code;
        error_.url = url;
        error_.reason = std::move(reason);
    }

    HRESULT parse(const std::string& bytes, const std::wstring& url, const std::string& native, VARIANT_BOOL* successful) {
        static Setup setup;
        // xmlCtxtReadMemory takes an int length, so larger inputs are refused before the cast.
        if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
            fail(E_OUTOFMEMORY, url, L"The document is too large for the parser.\r\n");
            return S_FALSE;
        }
        xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
        if (!ctxt) return E_OUTOFMEMORY;
        Collector collector;
        ctxt->_private = &collector;
        // Errors go to on_error instead of being printed; the validity callbacks are cleared for
        // the same reason.
        ctxt->sax->serror = on_error;
        ctxt->vctxt.error = nullptr;
        ctxt->vctxt.warning = nullptr;
        // NONET keeps the parser off the network and NOENT substitutes entities. NOWARNING and
        // NOERROR keep libxml2 from reporting on its own.
        int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
        xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()),
                                          native.empty() ? nullptr : native.c_str(), nullptr, options);
        // Any collected error fails the load, even when libxml2 returned a document.
        bool ok = doc && ctxt->wellFormed && !collector.have;
        if (!ok) {
            if (doc) xmlFreeDoc(doc);
            int code = collector.have ? collector.code : XML_ERR_DOCUMENT_END;
            // Only the low 12 bits of libxml2's number are kept: number 5 gives 0xC00CE005. With
            // no collected error, XML_ERR_DOCUMENT_END is used.
            fail(kParseErrorBase | (code & 0xfff), url,
                 reason_text(collector.have ? collector.message.c_str() : "The document is not well formed."));
            error_.line = collector.line;
            error_.linepos = collector.column;
            // The line is cut from the raw bytes; a line of 0 gives empty text.
            error_.source = line_of(bytes, collector.line);
            // The context is freed on both paths, and only after collector has been read.
            xmlFreeParserCtxt(ctxt);
            return S_FALSE;
        }
        xmlFreeParserCtxt(ctxt);
        // Blank text is dropped from the top with preserve off, unless an element's xml:space
        // turns it on.
        drop_blank_text(reinterpret_cast<xmlNodePtr>(doc), false);
        tree_ = std::make_shared<Tree>(doc);
        if (successful) *successful = VARIANT_TRUE;
        return S_OK;
    }

    TreePtr tree_;
    ErrorFacts error_;
};

HRESULT create_document(REFIID iid, void** object) {
    auto* doc = new (std::nothrow) Document;
    if (!doc) return E_OUTOFMEMORY;
    // For an interface the document does not serve, QueryInterface leaves *object null and returns
    // E_NOINTERFACE.
    HRESULT hr = doc->QueryInterface(iid, object);
    doc->Release();
    return hr;
}

// The class is known to the process as long as this library is loaded.
struct Registration {
    // A global object: the class is registered during static initialization and unregistered when
    // the object is destroyed.
    Registration() { vorn::win::register_class(L"MSXML2.DOMDocument", CLSID_DOMDocument, create_document); }
    ~Registration() { vorn::win::unregister_class(CLSID_DOMDocument); }
} g_registration;

}  // namespace
}  // namespace vorn::msxml
