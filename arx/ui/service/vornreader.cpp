// The catalogue file reader: CVornDatabase::Load and its section readers over the XML DOM. The reader
// is strict: the first missing or malformed field ends the load with a short text for the user.
#include "vorncolors.h"
#include "vorndatabase.h"
#include "vornxml.h"

#include <win/format.h>

#include <new>

namespace {

constexpr const wchar_t* kNamespace = L"x-schema:.\\schema\\schema.xml";
constexpr int kMaxParseReport = 1023;  // the report's buffer holds 1024 characters with the terminator

// What reading the children of a node met.
enum class Walk { ok, first_child_failed, next_sibling_failed, stopped };

// Calls visit(child, name) for each child in document order until it returns false (Walk::stopped).
// A child whose name cannot be read is handed over with an empty name and name_ok false.
template <class Visit>
Walk walk_children(IXMLDOMNode* parent, Visit visit) {
    CVornComPtr<IXMLDOMNode> child;
    if (FAILED(parent->get_firstChild(&child))) return Walk::first_child_failed;
    while (child) {
        CString name;
        bool nameOk = vorn::ui::get_node_name(child.Get(), name);
        if (!visit(child.Get(), name, nameOk)) return Walk::stopped;
        IXMLDOMNode* next = nullptr;
        if (FAILED(child->get_nextSibling(&next))) return Walk::next_sibling_failed;
        child.Reset(next);
    }
    return Walk::ok;
}

// The first child with this name, or none. Reading failures are told apart for their messages.
Walk find_child(IXMLDOMNode* parent, const wchar_t* name, CVornComPtr<IXMLDOMNode>& found) {
    found.Reset();
    return walk_children(parent, [&](IXMLDOMNode* child, const CString& childName, bool nameOk) {
        if (nameOk && childName == name) {
            child->AddRef();
            found.Reset(child);
            return false;
        }
        return true;
    });
}

// The message for a walk that could not read the children; null when it could.
const wchar_t* walk_error(Walk walk) {
    if (walk == Walk::first_child_failed) return L"Databaze neobsahuje zadne prvky";
    if (walk == Walk::next_sibling_failed) return L"Error: nextSibling";
    return nullptr;
}

CString bstr_or_null(BSTR text) { return text ? CString(text) : CString(L"(null)"); }

}  // namespace

bool CVornDatabase::Fail(const wchar_t* text, bool quoted) {
    m_strLastError = quoted ? CString(L"\"") + text + L"\"" : CString(text);
    return false;
}

bool CVornDatabase::Load(const wchar_t* path) {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"MSXML2.DOMDocument", &clsid))) return Fail(L"Neni nainstalovan MSXML 3.0", true);
    CVornComPtr<IXMLDOMDocument> document;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&document))) ||
        !document)
        return Fail(L"Nepodarilo se vytvoit instanci MSXML", true);
    if (FAILED(document->put_async(VARIANT_FALSE)))
        return Fail(L"Chyba pri nastaveni asynchronniho nacitano databaze", true);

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
        if (ok) {
            std::wstring report = vorn::win::format(
                L"0x%08X on line %d position %d.\nSource: %s\nReason: %sURL: %s", static_cast<unsigned>(code),
                static_cast<int>(line), static_cast<int>(position), bstr_or_null(srcText).GetString(),
                bstr_or_null(reason).GetString(), url ? url : L"");
            if (report.size() > kMaxParseReport) report.resize(kMaxParseReport);
            m_strLastError = CString(std::move(report));
        }
        SysFreeString(srcText);
        SysFreeString(reason);
        SysFreeString(url);
        if (!ok) return Fail(L"Nepodarilo se ziskat podrobnosti o chybe", false);
        return false;
    }
    return ReadDocument(document.Get());
}

bool CVornDatabase::ReadDocument(IXMLDOMNode* document) {
    CVornComPtr<IXMLDOMNode> node;
    if (FAILED(document->get_firstChild(&node))) return Fail(L"Dokument neobsahuje zadne prvky", true);
    while (node) {
        CString name;
        if (!vorn::ui::get_node_name(node.Get(), name)) return Fail(L"ErrorGetAttribute: nodeName", true);
        if (name == L"Database") {
            BSTR uri = nullptr;
            if (FAILED(node->get_namespaceURI(&uri))) return Fail(L"ErrorGetAttribute: namespaceURI", true);
            bool ours = uri && CString(uri) == kNamespace;
            SysFreeString(uri);
            if (!ours) return Fail(L"Chybny namespace! Toto neni databaze dlazdic", false);
            return ReadSections(node.Get());
        }
        IXMLDOMNode* next = nullptr;
        if (FAILED(node->get_nextSibling(&next))) return Fail(L"Error: nextSibling", true);
        node.Reset(next);
    }
    return Fail(L"V dokumentu nebyla nalezena ocekavane data ", false);
}

bool CVornDatabase::ReadSections(IXMLDOMNode* database) {
    bool ok = true;
    Walk walk = walk_children(database, [&](IXMLDOMNode* child, const CString& name, bool nameOk) {
        if (!nameOk)
            ok = Fail(L"ErrorGet: nodeName", true);
        else if (name == L"Categories")
            ok = ReadCategories(child);
        else if (name == L"Shapes")
            ok = ReadShapes(child);
        else if (name == L"Patterns")
            ok = ReadPatterns(child);
        return ok;
    });
    if (const wchar_t* error = walk_error(walk)) return Fail(error, true);
    return ok;
}

bool CVornDatabase::ReadCategories(IXMLDOMNode* section) {
    bool ok = true;
    Walk walk = walk_children(section, [&](IXMLDOMNode* element, const CString& name, bool nameOk) {
        if (!nameOk) return ok = Fail(L"ErrorGet: nodeName", true);
        if (name != L"Category") return true;
        CString text;
        if (!GetXmlAttribute(element, L"Category", text)) return ok = Fail(L"ErrorGet: category", true);
        DWORD id = vorn::ui::read_xml_category(text);
        if (id == 0) return ok = Fail(L"ErrorGet: category", true);
        CString categoryName;
        if (!vorn::ui::get_node_text(element, categoryName)) return ok = Fail(L"ErrorGet: category text", true);
        try {
            auto record = std::make_unique<CVornCategoryRec>();
            record->m_nId = id;
            record->m_strName = categoryName;
            InsertCategory(std::move(record));
        } catch (const std::bad_alloc&) {
            return ok = Fail(L"Error: out of memory", false);
        }
        return true;
    });
    if (const wchar_t* error = walk_error(walk)) return Fail(error, true);
    return ok;
}

namespace {

// One attribute read into a text field, with the message for its absence.
struct TextField {
    const wchar_t* attribute;
    CString* target;
    const wchar_t* error;
};

}  // namespace

// Reads the shape's or pattern's "FileName" and "Placement" children. A missing placement is a
// failure only when required (patterns); a shape without one keeps four zeros.
bool CVornDatabase::ReadFileAndPlacement(IXMLDOMNode* element, CString& fileName, CVornPlacement& placement,
                                         bool placementRequired) {
    CVornComPtr<IXMLDOMNode> child;
    if (const wchar_t* error = walk_error(find_child(element, L"FileName", child))) return Fail(error, true);
    if (!child || !vorn::ui::get_node_text(child.Get(), fileName)) return Fail(L"ErrorGet: filename", true);
    // The name becomes a block's name and a file's in the module folder: it must be fit for both.
    if (!vorn::ui::is_block_file_name(fileName)) return Fail(L"ErrorGet: filename", true);

    if (const wchar_t* error = walk_error(find_child(element, L"Placement", child))) return Fail(error, true);
    if (!child) {
        if (placementRequired) return Fail(L"ErrorGet: placement", false);
        placement = CVornPlacement();
        return true;
    }
    CString width, height, vertical, horizontal;
    if (!GetXmlAttribute(child.Get(), L"Width", width) || !GetXmlAttribute(child.Get(), L"Height", height) ||
        !GetXmlAttribute(child.Get(), L"VerticalOffset", vertical) ||
        !GetXmlAttribute(child.Get(), L"HorizontalOffset", horizontal))
        return Fail(L"ErrorGet: placement", true);
    placement.m_dWidth = vorn::ui::read_xml_double(width);
    placement.m_dHeight = vorn::ui::read_xml_double(height);
    placement.m_dVerticalOffset = vorn::ui::read_xml_double(vertical);
    placement.m_dHorizontalOffset = vorn::ui::read_xml_double(horizontal);
    // The sizes are the steps of a fill's grid: a piece has some size, and not more than a kilometre.
    if (!vorn::ui::is_catalogue_size(placement.m_dWidth) || !vorn::ui::is_catalogue_size(placement.m_dHeight) ||
        !vorn::ui::is_catalogue_offset(placement.m_dVerticalOffset) ||
        !vorn::ui::is_catalogue_offset(placement.m_dHorizontalOffset))
        return Fail(L"ErrorGet: placement", true);
    return true;
}

bool CVornDatabase::ReadShape(IXMLDOMNode* element) {
    std::unique_ptr<CVornShapeRec> shape;
    try {
        shape = std::make_unique<CVornShapeRec>();
    } catch (const std::bad_alloc&) {
        return Fail(L"Error: out of memory", false);
    }
    CString text;
    if (!GetXmlAttribute(element, L"Shape", shape->m_strName)) return Fail(L"ErrorGet: attribute", true);
    if (!GetXmlAttribute(element, L"Category", text) || (shape->m_nCategory = vorn::ui::read_xml_category(text)) == 0)
        return Fail(L"ErrorGet: category", true);
    if (!ReadFileAndPlacement(element, shape->m_strFileName, shape->m_placement, false)) return false;
    if (!GetXmlAttribute(element, L"Unit", text)) return Fail(L"ErrorGet: unit", true);
    if (text == L"m2")
        shape->m_nUnit = kVornUnitArea;
    else if (text == L"ks")
        shape->m_nUnit = kVornUnitPiece;
    else
        return Fail(L"ErrorGet: unit", true);
    if (!GetXmlAttribute(element, L"Coefficient", text)) return Fail(L"ErrorGet: coefficient", true);
    shape->m_dCoefficient = vorn::ui::read_xml_double(text);
    if (!vorn::ui::is_catalogue_amount(shape->m_dCoefficient)) return Fail(L"ErrorGet: coefficient", true);
    if (!GetXmlAttribute(element, L"Flags", text)) return Fail(L"ErrorGet: flags", true);
    shape->m_nFlags = text.IsEmpty() ? 0 : static_cast<DWORD>(vorn::ui::read_xml_integer(text));
    const TextField notes[] = {
        {L"NoteHeight", &shape->m_strNoteHeight, L"ErrorGet: NoteHeight"},
        {L"NoteLength", &shape->m_strNoteLength, L"ErrorGet: noteLength"},
        {L"NoteWidth", &shape->m_strNoteWidth, L"ErrorGet: noteWidth"},
        {L"Notice", &shape->m_strNotice, L"ErrorGet: note"},
        {L"Hidden", &shape->m_strHidden, L"ErrorGet: hidden"},
    };
    for (const TextField& field : notes)
        if (!GetXmlAttribute(element, field.attribute, *field.target)) return Fail(field.error, true);

    CString name = shape->m_strName;
    InsertShape(std::move(shape));  // a second shape of the name is dropped; its pieces still count
    return ReadPieces(name, element);
}

bool CVornDatabase::ReadShapes(IXMLDOMNode* section) {
    bool ok = true;
    Walk walk = walk_children(section, [&](IXMLDOMNode* element, const CString& name, bool nameOk) {
        if (!nameOk) return ok = Fail(L"ErrorGet: nodeName", true);
        if (name == L"Shape") ok = ReadShape(element);
        return ok;
    });
    if (const wchar_t* error = walk_error(walk)) return Fail(error, true);
    return ok;
}

bool CVornDatabase::ReadPiece(const CString& shape, IXMLDOMNode* element) {
    std::unique_ptr<CVornPieceRec> piece;
    try {
        piece = std::make_unique<CVornPieceRec>();
    } catch (const std::bad_alloc&) {
        return Fail(L"Error: out of memory", false);
    }
    piece->m_strShape = shape;
    CString text;
    if (!GetXmlAttribute(element, L"Piece", piece->m_strPiece)) return Fail(L"ErrorGet: piece", true);
    if (!ColorIdFromXml(element, piece->m_nColor)) return Fail(L"ErrorGet: color", true);
    if (!FinishIdFromXml(element, piece->m_nFinish)) return Fail(L"ErrorGet: finish", true);
    if (!GetXmlAttribute(element, L"Price", text)) return Fail(L"ErrorGet: price", true);
    piece->m_dPrice = vorn::ui::read_xml_double(text);
    if (!vorn::ui::is_catalogue_amount(piece->m_dPrice)) return Fail(L"ErrorGet: price", true);
    if (!GetXmlAttribute(element, L"Height", text)) return Fail(L"ErrorGet: height", true);
    piece->m_dHeight = vorn::ui::read_xml_double(text);
    if (!vorn::ui::is_catalogue_amount(piece->m_dHeight)) return Fail(L"ErrorGet: height", true);
    if (!GetXmlAttribute(element, L"Weight", text)) return Fail(L"ErrorGet: weight", true);
    piece->m_dWeight = vorn::ui::read_xml_double(text);
    if (!vorn::ui::is_catalogue_amount(piece->m_dWeight)) return Fail(L"ErrorGet: weight", true);
    if (!vorn::ui::get_node_text(element, piece->m_strDescription)) return Fail(L"ErrorGet: description", true);
    if (!GetXmlAttribute(element, L"Notice", piece->m_strNotice)) return Fail(L"ErrorGet: note", true);
    try {
        InsertPiece(std::move(piece));
    } catch (const std::bad_alloc&) {
        return Fail(L"Error: out of memory", false);
    }
    return true;
}

bool CVornDatabase::ReadPieces(const CString& shape, IXMLDOMNode* shapeElement) {
    CVornComPtr<IXMLDOMNode> pieces;
    if (const wchar_t* error = walk_error(find_child(shapeElement, L"Pieces", pieces))) return Fail(error, true);
    if (!pieces) return Fail(L"V databazi chybi oddil Pieces", false);
    bool ok = true;
    Walk walk = walk_children(pieces.Get(), [&](IXMLDOMNode* element, const CString& name, bool nameOk) {
        if (!nameOk) return ok = Fail(L"ErrorGet: nodeName", true);
        if (name == L"Piece") ok = ReadPiece(shape, element);
        return ok;
    });
    if (const wchar_t* error = walk_error(walk)) return Fail(error, true);
    return ok;
}

bool CVornDatabase::ReadPattern(IXMLDOMNode* element) {
    std::unique_ptr<CVornPatternRec> pattern;
    try {
        pattern = std::make_unique<CVornPatternRec>();
    } catch (const std::bad_alloc&) {
        return Fail(L"Error: out of memory", false);
    }
    CString text;
    if (!GetXmlAttribute(element, L"Pattern", pattern->m_strName)) return Fail(L"ErrorGet: attribute", true);
    if (!GetXmlAttribute(element, L"Category", text) ||
        (pattern->m_nCategory = vorn::ui::read_xml_category(text)) == 0)
        return Fail(L"ErrorGet: category", true);
    if (!ReadFileAndPlacement(element, pattern->m_strFileName, pattern->m_placement, true)) return false;
    if (!GetXmlAttribute(element, L"Flags", text)) return Fail(L"ErrorGet: flags", true);
    pattern->m_nFlags = text.IsEmpty() ? 0 : static_cast<DWORD>(vorn::ui::read_xml_integer(text));
    if (!GetXmlAttribute(element, L"Hidden", pattern->m_strHidden)) return Fail(L"ErrorGet: hidden", true);
    InsertPattern(std::move(pattern));
    return true;
}

bool CVornDatabase::ReadPatterns(IXMLDOMNode* section) {
    bool ok = true;
    Walk walk = walk_children(section, [&](IXMLDOMNode* element, const CString& name, bool nameOk) {
        if (!nameOk) return ok = Fail(L"ErrorGet: nodeName", true);
        if (name == L"Pattern") ok = ReadPattern(element);
        return ok;
    });
    if (const wchar_t* error = walk_error(walk)) return Fail(error, true);
    return ok;
}
