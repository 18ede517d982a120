// The custom classes of the test module, loaded for a test: a marker entity and a note object.
#pragma once

#include "test_support.h"

#include <arx/rx/dynamic_linker.h>
#include <win/module.h>
#include <win/text.h>

namespace dbtest {

using MakeMarker = AcDbEntity* (*)(double, double, double, const ACHAR*);
using MakeNote = AcDbObject* (*)(const ACHAR*, int);
using MarkerLabel = const ACHAR* (*)(AcDbEntity*);

inline HMODULE module_handle() {
    for (const auto& m : vorn::rx::loaded_modules())
        if (m.path.find(L"db_test_module") != std::wstring::npos) return m.handle;
    return nullptr;
}

class CustomObjects : public ::testing::Test {
protected:
    void SetUp() override {
        path = vorn::win::from_utf8(DB_TEST_MODULE);
        ASSERT_TRUE(acrxLoadModule(path.c_str(), false));
        HMODULE h = module_handle();
        ASSERT_NE(h, nullptr);
        makeMarker = reinterpret_cast<MakeMarker>(GetProcAddress(h, "test_make_marker"));
        makeNote = reinterpret_cast<MakeNote>(GetProcAddress(h, "test_make_note"));
        label = reinterpret_cast<MarkerLabel>(GetProcAddress(h, "test_marker_label"));
        ASSERT_TRUE(makeMarker && makeNote && label);
    }
    void TearDown() override {
        if (module_handle()) acrxUnloadModule(path.c_str());
    }

    // A drawing with a marker in model space and a note in the named object dictionary.
    void build(AcDbDatabase& db) {
        markerId = dbtest::add(db, makeMarker(4, 5, 2, L"Sloupek č. 7"));
        AcDbDictionary* nod = nullptr;
        db.getNamedObjectsDictionary(nod, AcDb::kForWrite);
        AcDbObject* note = makeNote(L"poznámka", 3);
        ASSERT_EQ(nod->setAt(L"TEST_NOTE", note, noteId), Acad::eOk);
        nod->close();
        note->close();
    }

    std::wstring path;
    MakeMarker makeMarker = nullptr;
    MakeNote makeNote = nullptr;
    MarkerLabel label = nullptr;
    AcDbObjectId markerId, noteId;
};

}  // namespace dbtest
