// Helpers of the catalogue tests, and COM initialised once for the whole run, as the host does.
#include "catalogue_fixture.h"

#include <win/com.h>
#include <win/text.h>

#include <gtest/gtest.h>

namespace catalogue_test {

void add_category(CVornDatabase& db, DWORD id, const wchar_t* name) {
    auto record = std::make_unique<CVornCategoryRec>();
    record->m_nId = id;
    record->m_strName = name;
    db.InsertCategory(std::move(record));
}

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

void add_piece(CVornDatabase& db, const wchar_t* shape, const wchar_t* id, DWORD color, DWORD finish) {
    auto record = std::make_unique<CVornPieceRec>();
    record->m_strShape = shape;
    record->m_strPiece = id;
    record->m_nColor = color;
    record->m_nFinish = finish;
    db.InsertPiece(std::move(record));
}

void add_pattern(CVornDatabase& db, const wchar_t* name, DWORD category, DWORD flags) {
    auto record = std::make_unique<CVornPatternRec>();
    record->m_strName = name;
    record->m_strFileName = name;
    record->m_nCategory = category;
    record->m_nFlags = flags;
    record->m_strHidden = L"False";
    db.InsertPattern(std::move(record));
}

std::wstring fixture(const char* name) {
    return vorn::win::from_utf8(std::string(CATALOGUE_FIXTURES) + "/" + name);
}

namespace {

class ComEnvironment : public testing::Environment {
public:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }
};

[[maybe_unused]] testing::Environment* const com_environment =
    testing::AddGlobalTestEnvironment(new ComEnvironment);

}  // namespace

}  // namespace catalogue_test
