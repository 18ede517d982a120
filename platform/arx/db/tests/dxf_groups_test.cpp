// The groups of a drawing's records as the reader hands them on: records of every length one after
// another, each with only its own groups, handles and texts as the file writes them.
#include "test_support.h"

#include <win/text.h>

#include <cstdio>

namespace {

struct Expected {
    unsigned handle;
    const wchar_t* layer;
    const wchar_t* text;                   // null: a line
    std::vector<const wchar_t*> xdata;     // the strings of the VORN extended data, in order
};

std::wstring text_of(AcDbEntity* e) {
    auto* t = AcDbText::cast(e);
    return t ? t->textStringConst() : L"";
}

std::vector<std::wstring> xdata_strings(AcDbEntity* e) {
    std::vector<std::wstring> out;
    resbuf* rb = e->xData(L"VORN");
    for (resbuf* p = rb ? rb->rbnext : nullptr; p; p = p->rbnext)
        if (p->restype == 1000) out.push_back(p->resval.rstring);
    acutRelRb(rb);
    return out;
}

}  // namespace

// A long record with extended data, a short one, a longer one, a bare one: a record read after
// another keeps none of its groups, the handle is read however the writer cased it (or spelled it
// with an escape, as a group 5 is text), and
// a text with an escape or a character above 127 is read as the file's code page says.
TEST(DxfGroups, RecordsOfEveryLengthOneAfterAnotherKeepOnlyTheirOwnGroups) {
    const char* file =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nTEXT\n5\n2a\n100\nAcDbEntity\n8\nDlažba\n100\nAcDbText\n10\n5432100.5\n20\n1234500.25\n30\n0\n40\n2.5\n"
        "1\nKámen \\U+0160 1\n999\na comment inside the record\n"
        "1001\nVORN\n1000\nprvní\n1040\n1.5\n1000\ndruhý\n1000\n^J\n"
        "0\nLINE\n5\n2B\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n1\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0\n"
        "0\nTEXT\n5\n2c\n100\nAcDbEntity\n8\nZeď\n100\nAcDbText\n10\n0\n20\n0\n30\n0\n40\n1\n1\nkrátký\n"
        "1001\nVORN\n1000\nx\n"
        "0\nTEXT\n5\n\\U+0032D\n100\nAcDbEntity\n8\nL\n100\nAcDbText\n10\n0\n20\n0\n30\n0\n40\n1\n1\na\n"
        "0\nENDSEC\n0\nEOF\n";
    const Expected expected[] = {
        {0x2A, L"Dlažba", L"Kámen Š 1", {L"první", L"druhý", L"\n"}},
        {0x2B, L"0", nullptr, {}},
        {0x2C, L"Zeď", L"krátký", {L"x"}},
        {0x2D, L"L", L"a", {}},
    };
    std::wstring path = dbtest::temp_file("groups.dxf");
    std::FILE* f = std::fopen(vorn::win::to_utf8(path).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(file, f);
    std::fclose(f);
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
    for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << vorn::win::to_utf8(w);
    AcDbObjectPointer<AcDbBlockTableRecord> ms(dbtest::modelSpace(db), AcDb::kForRead);
    std::size_t n = 0;
    for (const AcDbObjectId& id : ms->entityIds()) {
        ASSERT_LT(n, std::size(expected));
        const Expected& x = expected[n++];
        AcDbEntityPointer e(id, AcDb::kForRead);
        ASSERT_EQ(e.openStatus(), Acad::eOk);
        EXPECT_EQ(id.handle().value(), AcDbHandle(x.handle).value()) << n;
        ACHAR* layer = e->layer();
        EXPECT_STREQ(layer, x.layer) << n;
        delete[] layer;
        EXPECT_EQ(AcDbText::cast(e.object()) != nullptr, x.text != nullptr) << n;
        if (x.text) {
            EXPECT_EQ(text_of(e.object()), x.text) << n;
        }
        std::vector<std::wstring> want(x.xdata.begin(), x.xdata.end());
        EXPECT_EQ(xdata_strings(e.object()), want) << n;
    }
    EXPECT_EQ(n, std::size(expected));
}
