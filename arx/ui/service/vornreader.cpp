// The catalogue file reader: CVornDatabase::Load and its section readers. A file is read into a compact
// tree of its own; the XML DOM reads what that cannot (a damaged file, whose error the DOM reports
// in full, or one with a document type). The section readers walk either the same way. The reader is
// strict: the first missing or malformed field ends the load with a short text for the user.
#include "vorncolors.h"
#include "vorndatabase.h"
#include "shared/vornxml.h"
#include "vornxmltree.h"

#include <win/format.h>
#include <win/file.h>
#include <win/path.h>
#include <win/text.h>

#include <cstdio>
#include <cwctype>
#include <new>
#include <string>

#include <sys/stat.h>

namespace {

constexpr const char* kNamespace = "x-schema:.\\schema\\schema.xml";
// A failure's text, the parse report too, fits a buffer of 1024 characters with the terminator.
constexpr std::size_t kMaxErrorText = 1023;
// A record's name is cut to this length where a failure names it, so that the where stays short.
constexpr int kMaxNameInError = 200;

// What reading the children of a node met.
enum class Walk { ok, first_child_failed, next_sibling_failed, stopped };

// A node name of the DOM, compared with the readers' ASCII names.
struct DomName {
    CString text;
    bool operator==(const char* name) const { return vorn::ui::is_xml_text(text, name); }
    bool operator!=(const char* name) const { return !(*this == name); }
};

// The catalogue as the DOM shows it. Its values are wide texts (Field).
struct DomView {
    using Node = IXMLDOMNode*;
    using Held = CVornComPtr<IXMLDOMNode>;
    using Name = DomName;
    using Field = CString;
    static Node get(const Held& h) { return h.Get(); }
    static bool has(const Held& h) { return static_cast<bool>(h); }
    static void hold(Node n, Held& h) {
        n->AddRef();
        h.Reset(n);
    }
    static void clear(Held& h) { h.Reset(); }
    static bool first_child(Node parent, Held& child) { return SUCCEEDED(parent->get_firstChild(&child)); }
    static bool next_sibling(Held& node) {
        IXMLDOMNode* next = nullptr;
        if (FAILED(node->get_nextSibling(&next))) return false;
        node.Reset(next);
        return true;
    }
    static bool name(Node n, DomName& out) { return vorn::ui::get_node_name(n, out.text); }
    static bool attribute(Node n, const char* attribute, CString& value) {
        return GetXmlAttribute(n, CString(attribute), value);
    }
    static bool text(Node n, CString& out) { return vorn::ui::get_node_text(n, out); }
    static unsigned line(Node) { return 0; }  // the DOM does not tell where a node was read
    static bool namespace_uri(Node n, CString& uri) {
        BSTR text = nullptr;
        if (FAILED(n->get_namespaceURI(&text))) return false;
        uri = text ? CString(text) : CString();
        SysFreeString(text);
        return true;
    }
};

// The catalogue as the compact tree holds it. Its values are UTF-8 texts in the tree's memory
// (Field), read where they are; a text is made wide only where a record keeps it.
struct TreeView {
    const CVornXmlTree& tree;
    mutable std::string scratch;  // an element's text when it must be joined from pieces
    using Node = CVornXmlTree::Node;
    using Held = CVornXmlTree::Node;
    using Name = std::string_view;
    using Field = const char*;
    static Node get(Held h) { return h; }
    static bool has(Held h) { return h != CVornXmlTree::kNone; }
    static void hold(Node n, Held& h) { h = n; }
    static void clear(Held& h) { h = CVornXmlTree::kNone; }
    bool first_child(Node parent, Held& child) const {
        child = tree.FirstChild(parent);
        return true;
    }
    bool next_sibling(Held& node) const {
        node = tree.NextSibling(node);
        return true;
    }
    bool name(Node n, std::string_view& out) const {
        out = tree.Name(n);
        return true;
    }
    bool attribute(Node n, const char* attribute, const char*& value) const {
        std::string_view text;
        if (!tree.Attribute(n, attribute, text)) return false;
        value = text.data();
        return true;
    }
    bool attribute(Node n, const char* attribute, CString& value) const {
        std::string_view text;
        if (!tree.Attribute(n, attribute, text)) return false;
        value = CString(vorn::win::from_utf8(text));
        return true;
    }
    bool text(Node n, CString& out) const {
        out = CString(vorn::win::from_utf8(tree.Text(n, scratch)));
        return true;
    }
    bool namespace_uri(Node n, const char*& uri) const {
        uri = tree.NamespaceUri(n).data();
        return true;
    }
    unsigned line(Node n) const { return tree.Line(n); }
};

// Calls visit(child, name) for each child in document order until it returns false (Walk::stopped).
// A child whose name cannot be read is handed over with an empty name and name_ok false.
template <class View, class Visit>
Walk walk_children(const View& view, typename View::Node parent, Visit visit) {
    typename View::Held child;
    if (!view.first_child(parent, child)) return Walk::first_child_failed;
    while (View::has(child)) {
        typename View::Name name;
        bool nameOk = view.name(View::get(child), name);
        if (!visit(View::get(child), name, nameOk)) return Walk::stopped;
        if (!view.next_sibling(child)) return Walk::next_sibling_failed;
    }
    return Walk::ok;
}

// The first child with this name, or none. Reading failures are told apart for their messages.
template <class View>
Walk find_child(const View& view, typename View::Node parent, const char* name, typename View::Held& found) {
    View::clear(found);
    return walk_children(view, parent, [&](typename View::Node child, const typename View::Name& childName, bool nameOk) {
        if (nameOk && childName == name) {
            View::hold(child, found);
            return false;
        }
        return true;
    });
}

// The file's bytes when the path is a plain path of a file that can be read; the DOM deals with any
// other (addresses, file URLs, files it cannot open).
bool read_plain_file(const wchar_t* path, std::string& bytes) {
    if (!path || !*path) return false;
    std::wstring lower = path;
    for (auto& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    for (const wchar_t* scheme : {L"http:", L"https:", L"ftp:", L"file:///"})
        if (lower.rfind(scheme, 0) == 0) return false;
    std::string native = vorn::win::to_native_path(std::wstring_view(path));
    std::FILE* in = vorn::win::open_regular_stream(native);
    if (!in) return false;
    // A regular file is read at once into a buffer of its size; what is left (a file that grew, or
    // one of no size known beforehand) is read on in pieces.
    struct stat info {};
    if (fstat(fileno(in), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    }
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
    bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

// The message for a walk that could not read the children; null when it could.
const wchar_t* walk_error(Walk walk) {
    if (walk == Walk::first_child_failed) return L"Databaze neobsahuje zadne prvky";
    if (walk == Walk::next_sibling_failed) return L"Error: nextSibling";
    return nullptr;
}

CString bstr_or_null(BSTR text) { return text ? CString(text) : CString(L"(null)"); }

// A field's text as the record keeps it, of either view.
CString wide(const CString& text) { return text; }
CString wide(const char* text) { return CString(vorn::win::from_utf8(text ? text : "")); }

// A name as a failure's text shows it: in quote characters, cut when long.
CString quoted_name(const CString& name) {
    if (name.GetLength() <= kMaxNameInError) return L"\"" + name + L"\"";
    return L"\"" + name.Left(kMaxNameInError) + L"...\"";
}

// The parser's report of a document that does not parse. The source line is the part that may be
// long (a catalogue written on one line): it is cut so that the reason and the address still fit.
std::wstring parse_report(long code, long line, long position, const CString& source, const CString& reason,
                          const wchar_t* url) {
    std::wstring head = vorn::win::format(L"0x%08X on line %d position %d.\nSource: ", static_cast<unsigned>(code),
                                          static_cast<int>(line), static_cast<int>(position));
    std::wstring tail = L"\nReason: " + reason.str() + L"URL: " + (url ? url : L"");
    std::wstring text = source.str();
    if (head.size() + text.size() + tail.size() > kMaxErrorText) {
        const std::wstring cut = L"...";
        std::size_t room = kMaxErrorText > head.size() + tail.size() + cut.size()
                               ? kMaxErrorText - head.size() - tail.size() - cut.size()
                               : 0;
        text = text.substr(0, room) + cut;
    }
    std::wstring report = head + text + tail;
    if (report.size() > kMaxErrorText) report.resize(kMaxErrorText);
    return report;
}

}  // namespace

bool CVornDatabase::Fail(const wchar_t* text, bool quoted) {
    std::wstring message = quoted ? std::wstring(L"\"") + text + L"\"" : std::wstring(text);
    message += m_strWhere.str();
    if (message.size() > kMaxErrorText) message.resize(kMaxErrorText);
    m_strLastError = CString(std::move(message));
    return false;
}

void CVornDatabase::At(const wchar_t* element, const CString& name, const CString& shape, unsigned line) {
    CString where = CString(L" - ") + element;
    if (!name.IsEmpty()) where += L" " + quoted_name(name);
    if (!shape.IsEmpty()) where += L" (Shape " + quoted_name(shape) + L")";
    if (line) where += CString(vorn::win::format(L", radek %u", line));
    m_strWhere = where;
}

bool CVornDatabase::StopAsked() {
    // A look every few records keeps the cost of the question out of the reading.
    constexpr unsigned kRecordsBetweenLooks = 64;
    if (!m_bStopped && m_pStop && ++m_nRecordsRead % kRecordsBetweenLooks == 0) m_bStopped = m_pStop();
    return m_bStopped;
}

bool CVornDatabase::Load(const wchar_t* path, bool (*stop)()) {
    m_strWhere.Empty();
    m_pStop = stop;
    m_bStopped = false;
    m_nRecordsRead = 0;
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"MSXML2.DOMDocument", &clsid))) return Fail(L"Neni nainstalovan MSXML 3.0", true);
    CVornComPtr<IXMLDOMDocument> document;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&document))) ||
        !document)
        return Fail(L"Nepodarilo se vytvoit instanci MSXML", true);
    if (FAILED(document->put_async(VARIANT_FALSE)))
        return Fail(L"Chyba pri nastaveni asynchronniho nacitano databaze", true);

    // The compact tree reads a sound file; the DOM reads the rest and tells what is wrong with it.
    {
        std::string bytes;
        CVornXmlTree tree;
        if (read_plain_file(path, bytes) && tree.Parse(bytes)) {
            // The parse is one step: a break during it ends the load before a record is read.
            if (m_pStop && m_pStop()) {
                m_bStopped = true;
                return false;
            }
            return ReadDocument(TreeView{tree, {}}, tree.Root());
        }
    }

    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocString(path ? path : L"");
    VARIANT_BOOL parsed = VARIANT_FALSE;
    HRESULT hr = document->load(source, &parsed);
    VariantClear(&source);
    if (FAILED(hr)) return Fail(L"Nacteni databaze selhalo", true);

    if (parsed != VARIANT_TRUE) {
        CVornComPtr<IXMLDOMParseError> error;
        if (FAILED(document->get_parseError(&error)) || !error)
            return Fail(L"Nepodarilo se ziskat podrobnosti o chybe", true);
        long code = 0, line = 0, position = 0;
        BSTR srcText = nullptr, reason = nullptr, url = nullptr;
        bool ok = SUCCEEDED(error->get_errorCode(&code)) && SUCCEEDED(error->get_line(&line)) &&
                  SUCCEEDED(error->get_linepos(&position)) && SUCCEEDED(error->get_srcText(&srcText)) &&
                  SUCCEEDED(error->get_reason(&reason)) && SUCCEEDED(error->get_url(&url));
        if (ok) m_strLastError = CString(parse_report(code, line, position, bstr_or_null(srcText), bstr_or_null(reason), url));
        SysFreeString(srcText);
        SysFreeString(reason);
        SysFreeString(url);
        if (!ok) return Fail(L"Nepodarilo se ziskat podrobnosti o chybe", false);
        return false;
    }
    return ReadDocument(DomView{}, document.Get());
}

template <class View>
bool CVornDatabase::ReadDocument(const View& view, typename View::Node document) {
    typename View::Held node;
    if (!view.first_child(document, node)) return Fail(L"Dokument neobsahuje zadne prvky", true);
    while (View::has(node)) {
        typename View::Name name;
        if (!view.name(View::get(node), name)) return Fail(L"ErrorGetAttribute: nodeName", true);
        if (name == "Database") {
            typename View::Field uri;
            if (!view.namespace_uri(View::get(node), uri)) return Fail(L"ErrorGetAttribute: namespaceURI", true);
            if (!vorn::ui::is_xml_text(uri, kNamespace)) return Fail(L"Chybny namespace! Toto neni databaze dlazdic", false);
            return ReadSections(view, View::get(node));
        }
        if (!view.next_sibling(node)) return Fail(L"Error: nextSibling", true);
    }
    return Fail(L"V dokumentu nebyla nalezena ocekavane data ", false);
}

template <class View>
bool CVornDatabase::ReadSections(const View& view, typename View::Node database) {
    bool ok = true;
    Walk walk = walk_children(view, database, [&](typename View::Node child, const typename View::Name& name, bool nameOk) {
        if (!nameOk)
            ok = Fail(L"ErrorGet: nodeName", true);
        else if (name == "Categories")
            ok = ReadCategories(view, child);
        else if (name == "Shapes")
            ok = ReadShapes(view, child);
        else if (name == "Patterns")
            ok = ReadPatterns(view, child);
        return ok;
    });
    if (const wchar_t* error = walk_error(walk)) return Fail(error, true);
    return ok;
}

template <class View>
bool CVornDatabase::ReadCategories(const View& view, typename View::Node section) {
    bool ok = true;
    Walk walk = walk_children(view, section, [&](typename View::Node element, const typename View::Name& name, bool nameOk) {
        if (!nameOk) return ok = Fail(L"ErrorGet: nodeName", true);
        if (name != "Category") return true;
        At(L"Category", CString(), CString(), view.line(element));
        typename View::Field text;
        if (!view.attribute(element, "Category", text)) return ok = Fail(L"ErrorGet: category", true);
        At(L"Category", wide(text), CString(), view.line(element));
        DWORD id = vorn::ui::read_xml_category(text);
        if (id == 0) return ok = Fail(L"ErrorGet: category", true);
        CString categoryName;
        if (!view.text(element, categoryName)) return ok = Fail(L"ErrorGet: category text", true);
        try {
            auto record = std::make_unique<CVornCategoryRec>();
            record->m_nId = id;
            record->m_strName = categoryName;
            InsertCategory(std::move(record));
        } catch (const std::bad_alloc&) {
            return ok = Fail(L"Error: out of memory", false);
        }
        m_strWhere.Empty();
        return true;
    });
    if (const wchar_t* error = walk_error(walk)) return Fail(error, true);
    return ok;
}

namespace {

// One attribute read into a text field, with the message for its absence.
struct TextField {
    const char* attribute;
    CString* target;
    const wchar_t* error;
};

}  // namespace

// Reads the shape's or pattern's "FileName" and "Placement" children. A missing placement is a
// failure only when required (patterns); a shape without one keeps four zeros.
template <class View>
bool CVornDatabase::ReadFileAndPlacement(const View& view, typename View::Node element, CString& fileName, CVornPlacement& placement,
                                         bool placementRequired) {
    typename View::Held child;
    if (const wchar_t* error = walk_error(find_child(view, element, "FileName", child))) return Fail(error, true);
    if (!View::has(child) || !view.text(View::get(child), fileName)) return Fail(L"ErrorGet: filename", true);
    // The name becomes a block's name and a file's in the module folder: it must be fit for both.
    if (!vorn::ui::is_block_file_name(fileName)) return Fail(L"ErrorGet: filename", true);

    if (const wchar_t* error = walk_error(find_child(view, element, "Placement", child))) return Fail(error, true);
    if (!View::has(child)) {
        if (placementRequired) return Fail(L"ErrorGet: placement", false);
        placement = CVornPlacement();
        return true;
    }
    typename View::Field width, height, vertical, horizontal;
    if (!view.attribute(View::get(child), "Width", width) || !view.attribute(View::get(child), "Height", height) ||
        !view.attribute(View::get(child), "VerticalOffset", vertical) ||
        !view.attribute(View::get(child), "HorizontalOffset", horizontal))
        return Fail(L"ErrorGet: placement", true);
    placement.m_dWidth = vorn::ui::read_xml_double(width);
    placement.m_dHeight = vorn::ui::read_xml_double(height);
    placement.m_dVerticalOffset = vorn::ui::read_xml_double(vertical);
    placement.m_dHorizontalOffset = vorn::ui::read_xml_double(horizontal);
    if (!vorn::ui::is_catalogue_number(placement.m_dWidth) || !vorn::ui::is_catalogue_number(placement.m_dHeight) ||
        !vorn::ui::is_catalogue_number(placement.m_dVerticalOffset) ||
        !vorn::ui::is_catalogue_number(placement.m_dHorizontalOffset))
        return Fail(L"ErrorGet: placement", true);
    return true;
}

template <class View>
bool CVornDatabase::ReadShape(const View& view, typename View::Node element) {
    std::unique_ptr<CVornShapeRec> shape;
    try {
        shape = std::make_unique<CVornShapeRec>();
    } catch (const std::bad_alloc&) {
        return Fail(L"Error: out of memory", false);
    }
    At(L"Shape", CString(), CString(), view.line(element));
    typename View::Field text;
    if (!view.attribute(element, "Shape", shape->m_strName)) return Fail(L"ErrorGet: attribute", true);
    At(L"Shape", shape->m_strName, CString(), view.line(element));
    if (!view.attribute(element, "Category", text) || (shape->m_nCategory = vorn::ui::read_xml_category(text)) == 0)
        return Fail(L"ErrorGet: category", true);
    if (!ReadFileAndPlacement(view, element, shape->m_strFileName, shape->m_placement, false)) return false;
    if (!view.attribute(element, "Unit", text)) return Fail(L"ErrorGet: unit", true);
    if (vorn::ui::is_xml_text(text, "m2"))
        shape->m_nUnit = kVornUnitArea;
    else if (vorn::ui::is_xml_text(text, "ks"))
        shape->m_nUnit = kVornUnitPiece;
    else
        return Fail(L"ErrorGet: unit", true);
    if (!view.attribute(element, "Coefficient", text)) return Fail(L"ErrorGet: coefficient", true);
    shape->m_dCoefficient = vorn::ui::read_xml_double(text);
    if (!vorn::ui::is_catalogue_number(shape->m_dCoefficient)) return Fail(L"ErrorGet: coefficient", true);
    if (!view.attribute(element, "Flags", text)) return Fail(L"ErrorGet: flags", true);
    shape->m_nFlags = static_cast<DWORD>(vorn::ui::read_xml_integer(text));  // empty flags read as 0
    const TextField notes[] = {
        {"NoteHeight", &shape->m_strNoteHeight, L"ErrorGet: NoteHeight"},
        {"NoteLength", &shape->m_strNoteLength, L"ErrorGet: noteLength"},
        {"NoteWidth", &shape->m_strNoteWidth, L"ErrorGet: noteWidth"},
        {"Notice", &shape->m_strNotice, L"ErrorGet: note"},
        {"Hidden", &shape->m_strHidden, L"ErrorGet: hidden"},
    };
    for (const TextField& field : notes)
        if (!view.attribute(element, field.attribute, *field.target)) return Fail(field.error, true);

    CString name = shape->m_strName;
    InsertShape(std::move(shape));  // a second shape of the name is dropped; its pieces still count
    if (!ReadPieces(view, name, element)) return false;
    m_strWhere.Empty();
    return true;
}

template <class View>
bool CVornDatabase::ReadShapes(const View& view, typename View::Node section) {
    bool ok = true;
    Walk walk = walk_children(view, section, [&](typename View::Node element, const typename View::Name& name, bool nameOk) {
        if (!nameOk) return ok = Fail(L"ErrorGet: nodeName", true);
        if (StopAsked()) return ok = false;
        if (name == "Shape") ok = ReadShape(view, element);
        return ok;
    });
    if (const wchar_t* error = walk_error(walk)) return Fail(error, true);
    return ok;
}

template <class View>
bool CVornDatabase::ReadPiece(const View& view, const CString& shape, typename View::Node element,
                             CVornPieceTable::iterator before) {
    std::unique_ptr<CVornPieceRec> piece;
    try {
        piece = std::make_unique<CVornPieceRec>();
    } catch (const std::bad_alloc&) {
        return Fail(L"Error: out of memory", false);
    }
    piece->m_strShape = shape;
    At(L"Piece", CString(), shape, view.line(element));
    typename View::Field text;
    if (!view.attribute(element, "Piece", piece->m_strPiece)) return Fail(L"ErrorGet: piece", true);
    At(L"Piece", piece->m_strPiece, shape, view.line(element));
    if (!view.attribute(element, "Color", text) || (piece->m_nColor = vorn::ui::color_id_from_identifier(text)) == 0)
        return Fail(L"ErrorGet: color", true);
    if (!view.attribute(element, "Finish", text) || (piece->m_nFinish = vorn::ui::finish_id_from_identifier(text)) == 0)
        return Fail(L"ErrorGet: finish", true);
    if (!view.attribute(element, "Price", text)) return Fail(L"ErrorGet: price", true);
    piece->m_dPrice = vorn::ui::read_xml_double(text);
    if (!vorn::ui::is_catalogue_number(piece->m_dPrice)) return Fail(L"ErrorGet: price", true);
    if (!view.attribute(element, "Height", text)) return Fail(L"ErrorGet: height", true);
    piece->m_dHeight = vorn::ui::read_xml_double(text);
    if (!vorn::ui::is_catalogue_number(piece->m_dHeight)) return Fail(L"ErrorGet: height", true);
    if (!view.attribute(element, "Weight", text)) return Fail(L"ErrorGet: weight", true);
    piece->m_dWeight = vorn::ui::read_xml_double(text);
    if (!vorn::ui::is_catalogue_number(piece->m_dWeight)) return Fail(L"ErrorGet: weight", true);
    if (!view.text(element, piece->m_strDescription)) return Fail(L"ErrorGet: description", true);
    if (!view.attribute(element, "Notice", piece->m_strNotice)) return Fail(L"ErrorGet: note", true);
    try {
        InsertPiece(std::move(piece), before);
    } catch (const std::bad_alloc&) {
        return Fail(L"Error: out of memory", false);
    }
    return true;
}

template <class View>
bool CVornDatabase::ReadPieces(const View& view, const CString& shape, typename View::Node shapeElement) {
    typename View::Held pieces;
    if (const wchar_t* error = walk_error(find_child(view, shapeElement, "Pieces", pieces))) return Fail(error, true);
    if (!View::has(pieces)) return Fail(L"V databazi chybi oddil Pieces", false);
    bool ok = true;
    // The shape's pieces go after those a section of the same name read before, and before any other
    // shape's: the place is found once for all of them.
    CVornPieceTable::iterator before = m_pieces.upper_bound(shape);
    const CString shapeWhere = m_strWhere;  // a failure between pieces is the shape's
    Walk walk = walk_children(view, View::get(pieces), [&](typename View::Node element, const typename View::Name& name, bool nameOk) {
        if (!nameOk) return ok = Fail(L"ErrorGet: nodeName", true);
        if (StopAsked()) return ok = false;
        if (name == "Piece") ok = ReadPiece(view, shape, element, before);
        if (ok) m_strWhere = shapeWhere;
        return ok;
    });
    if (const wchar_t* error = walk_error(walk)) return Fail(error, true);
    return ok;
}

template <class View>
bool CVornDatabase::ReadPattern(const View& view, typename View::Node element) {
    std::unique_ptr<CVornPatternRec> pattern;
    try {
        pattern = std::make_unique<CVornPatternRec>();
    } catch (const std::bad_alloc&) {
        return Fail(L"Error: out of memory", false);
    }
    At(L"Pattern", CString(), CString(), view.line(element));
    typename View::Field text;
    if (!view.attribute(element, "Pattern", pattern->m_strName)) return Fail(L"ErrorGet: attribute", true);
    At(L"Pattern", pattern->m_strName, CString(), view.line(element));
    if (!view.attribute(element, "Category", text) ||
        (pattern->m_nCategory = vorn::ui::read_xml_category(text)) == 0)
        return Fail(L"ErrorGet: category", true);
    if (!ReadFileAndPlacement(view, element, pattern->m_strFileName, pattern->m_placement, true)) return false;
    if (!view.attribute(element, "Flags", text)) return Fail(L"ErrorGet: flags", true);
    pattern->m_nFlags = static_cast<DWORD>(vorn::ui::read_xml_integer(text));  // empty flags read as 0
    if (!view.attribute(element, "Hidden", pattern->m_strHidden)) return Fail(L"ErrorGet: hidden", true);
    InsertPattern(std::move(pattern));
    m_strWhere.Empty();
    return true;
}

template <class View>
bool CVornDatabase::ReadPatterns(const View& view, typename View::Node section) {
    bool ok = true;
    Walk walk = walk_children(view, section, [&](typename View::Node element, const typename View::Name& name, bool nameOk) {
        if (!nameOk) return ok = Fail(L"ErrorGet: nodeName", true);
        if (StopAsked()) return ok = false;
        if (name == "Pattern") ok = ReadPattern(view, element);
        return ok;
    });
    if (const wchar_t* error = walk_error(walk)) return Fail(error, true);
    return ok;
}
