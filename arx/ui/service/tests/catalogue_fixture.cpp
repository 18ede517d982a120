// Helpers of the catalogue tests, and COM initialised once for the whole run, as the host does.
#include "catalogue_fixture.h"

#include <win/com.h>
#include <win/text.h>

#include <gtest/gtest.h>

#include <cwchar>

namespace catalogue_test {

// Puts a category record straight into the database's table under the given id, without reading
// any file, so a test can build only the tables it needs; ownership of the record passes to the
// database through the moved unique_ptr.
void add_category(CVornDatabase& db, DWORD id, const wchar_t* name) {
    auto record = std::make_unique<CVornCategoryRec>();
    record->m_nId = id;
    record->m_strName = name;
    db.InsertCategory(std::move(record));
}

// The shape's file name is set equal to its name, its unit is fixed to kVornUnitArea and its
// hidden field to the text "False", so only name, category and flags vary between tests.
void add_shape(CVornDatabase& db, const wchar_t* name, DWORD category, DWORD flags) {
    auto record = std::make_unique<CVornShapeRec>();
    record->m_strName = name;
    record->m_strFileName = name;
    record->m_nCategory = category;
    record->m_nFlags = flags;
    record->m_nUnit = kVornUnitArea;
    record->m_strHidden = L"False";
    db.InsertShape(std::move(record));
}

// Links a piece id to its shape by the shape's name, with colour and finish ids; the other fields
// keep the record's defaults.
void add_piece(CVornDatabase& db, const wchar_t* shape, const wchar_t* id, DWORD color, DWORD finish) {
    auto record = std::make_unique<CVornPieceRec>();
    record->m_strShape = shape;
    record->m_strPiece = id;
    record->m_nColor = color;
    record->m_nFinish = finish;
    db.InsertPiece(std::move(record));
}

// Pattern counterpart of add_shape: the file name equals the name and hidden is "False", but a
// pattern record gets no unit.
void add_pattern(CVornDatabase& db, const wchar_t* name, DWORD category, DWORD flags) {
    auto record = std::make_unique<CVornPatternRec>();
    record->m_strName = name;
    record->m_strFileName = name;
    record->m_nCategory = category;
    record->m_nFlags = flags;
    record->m_strHidden = L"False";
    db.InsertPattern(std::move(record));
}

// Joins the build-time CATALOGUE_FIXTURES folder and the name with a forward slash in UTF-8, then
// widens it; for example, "good.xml" becomes the fixtures folder plus "/good.xml" as a wide
// string.
std::wstring fixture(const char* name) {
    return vorn::win::from_utf8(std::string(CATALOGUE_FIXTURES) + "/" + name);
}

std::wstring dump(const CVornDatabase& db, bool loaded) {
    // Because the first line carries either "loaded" or the database's last error, comparing dumps
    // also checks the error text of a failed load.
    std::wstring out = loaded ? L"loaded\n" : L"failed: " + std::wstring(db.GetLastError().GetString()) + L"\n";
    // "%.17g" writes 17 significant digits, enough for any double to read back unchanged; 40
    // characters hold the longest such text.
    auto num = [](double d) {
        wchar_t text[40];
        std::swprintf(text, 40, L"%.17g", d);
        return std::wstring(text);
    };
    auto place = [&](const CVornPlacement& p) {
        return num(p.m_dWidth) + L"," + num(p.m_dHeight) + L"," + num(p.m_dVerticalOffset) + L"," + num(p.m_dHorizontalOffset);
    };
    // Each line starts with a one-letter tag (C, S, P, T) and separates fields with "|", in each
    // table's own iteration order.
    for (const auto& [id, c] : db.Categories()) out += L"C " + std::to_wstring(id) + L"|" + c->m_strName.GetString() + L"\n";
    for (const auto& [name, s] : db.Shapes())
        out += L"S " + std::wstring(s->m_strName.GetString()) + L"|" + std::to_wstring(s->m_nCategory) + L"|" +
               s->m_strFileName.GetString() + L"|" + place(s->m_placement) + L"|" + std::to_wstring(s->m_nUnit) + L"|" +
               num(s->m_dCoefficient) + L"|" + std::to_wstring(s->m_nFlags) + L"|" + s->m_strNoteHeight.GetString() + L"|" +
               s->m_strNoteLength.GetString() + L"|" + s->m_strNoteWidth.GetString() + L"|" + s->m_strNotice.GetString() +
               L"|" + s->m_strHidden.GetString() + L"\n";
    // Pieces are keyed by their shape's name, so the key is written before the record's own shape
    // field, and a key that differs from the field shows in the dump.
    for (const auto& [shape, p] : db.Pieces())
        out += L"P " + std::wstring(shape.GetString()) + L"|" + p->m_strShape.GetString() + L"|" + p->m_strPiece.GetString() +
               L"|" + std::to_wstring(p->m_nColor) + L"|" + std::to_wstring(p->m_nFinish) + L"|" + num(p->m_dPrice) + L"|" +
               num(p->m_dHeight) + L"|" + num(p->m_dWeight) + L"|" + p->m_strDescription.GetString() + L"|" +
               p->m_strNotice.GetString() + L"\n";
    for (const auto& [name, p] : db.Patterns())
        out += L"T " + std::wstring(p->m_strName.GetString()) + L"|" + std::to_wstring(p->m_nCategory) + L"|" +
               p->m_strFileName.GetString() + L"|" + place(p->m_placement) + L"|" + std::to_wstring(p->m_nFlags) + L"|" +
               p->m_strHidden.GetString() + L"\n";
    return out;
}

namespace {

// Initialises COM once before the first test and uninitialises it after the last, so every test in
// the run has COM set up.
class ComEnvironment : public testing::Environment {
public:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }
};

// The initialiser runs before main and gtest takes ownership of the environment; the pointer is
// kept only so the registration happens.
[[maybe_unused]] testing::Environment* const com_environment =
    testing::AddGlobalTestEnvironment(new ComEnvironment);

}  // namespace

}  // namespace catalogue_test
