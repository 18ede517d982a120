// The groups of a drawing's records as the reader hands them on: records of every length one after
// another, each with only its own groups, handles and texts as the file writes them; the records an
// entity names found for it whatever the entities before it named.
#include "test_support.h"

#include <win/text.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

namespace {

// A line of named_records.py: an entity and the names of its records as the records spell them.
struct Named {
    std::string layer, style, block;
    int valign = 0;
    bool foreign = false;  // holds another program's segments between its own two
};

std::map<std::string, Named> named_rows(const std::string& listing) {
    std::map<std::string, Named> rows;
    std::istringstream in(listing);
    std::string handle;
    Named n;
    int foreign = 0;
    while (in >> handle >> n.layer >> n.style >> n.block >> n.valign >> foreign) {
        n.foreign = foreign != 0;
        rows[handle] = n;
    }
    return rows;
}

std::string record_name(const AcDbObjectId& id) {
    AcDbObjectPointer<AcDbSymbolTableRecord> r(id, AcDb::kForRead);
    if (r.openStatus() != Acad::eOk) return "(none)";
    const ACHAR* name = nullptr;
    r->getName(name);
    return vorn::win::to_utf8(name ? name : L"");
}

std::string handle_of(const AcDbObjectId& id) {
    ACHAR buf[32];
    id.handle().getIntoAsciiBuffer(buf, 32);
    return vorn::win::to_utf8(buf);
}

// Each entity of model space against its line; the number of entities checked.
std::size_t check_named(AcDbDatabase& db, const std::map<std::string, Named>& rows, const char* which) {
    std::size_t seen = 0;
    for (const AcDbObjectId& id : dbtest::modelSpaceEntities(db)) {
        auto row = rows.find(handle_of(id));
        if (row == rows.end()) {
            ADD_FAILURE() << which << ": an entity the script did not write, " << handle_of(id);
            continue;
        }
        ++seen;
        const Named& x = row->second;
        AcDbEntityPointer e(id, AcDb::kForRead);
        if (e.openStatus() != Acad::eOk) {
            ADD_FAILURE() << which << ": " << row->first << " does not open";
            continue;
        }
        EXPECT_EQ(record_name(e->layerId()), x.layer) << which << " " << row->first;
        if (auto* t = AcDbText::cast(e.object())) {
            // A text that names no style (ezdxf leaves out the standard one) is in the standard style.
            const std::string style = t->textStyle().isNull() ? "Standard" : record_name(t->textStyle());
            EXPECT_EQ(style, x.style) << which << " " << row->first;
            EXPECT_EQ(static_cast<int>(t->verticalMode()), x.valign) << which << " " << row->first;
        } else if (auto* r = AcDbBlockReference::cast(e.object())) {
            EXPECT_EQ(record_name(r->blockTableRecord()), x.block) << which << " " << row->first;
        } else {
            ADD_FAILURE() << which << ": neither a text nor a reference, " << row->first;
        }
    }
    return seen;
}

}  // namespace

// A drawing by another program whose entities name their layers, styles and blocks again and again,
// by turns, by names longer than any kept for the next entity, and in other capitals than the
// record: each entity gets the record its names spell, whatever the entity before it named. A text
// with another program's segments between its own two still reads its second one, and its copy
// keeps those segments, in their order, and reopens the same.
TEST(DxfGroups, EachEntityGetsTheRecordsItsNamesSpellWhateverTheOneBeforeNamed) {
    std::wstring path = dbtest::temp_file("named-records.dxf");
    const auto rows = named_rows(dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR
                                             "/platform/arx/db/tests/named_records.py '" +
                                             vorn::win::to_utf8(path) + "'"));
    ASSERT_FALSE(rows.empty());
    std::size_t foreign = 0;
    for (const auto& [handle, row] : rows) foreign += row.foreign ? 1 : 0;
    ASSERT_GT(foreign, 0u);

    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
    for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << vorn::win::to_utf8(w);
    EXPECT_EQ(check_named(db, rows, "read"), rows.size());

    std::wstring copy = dbtest::temp_file("named-records-copy.dxf");
    ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk);
    const std::string saved = dbtest::slurp(copy);
    std::size_t kept = 0;
    for (std::size_t at = saved.find("\nVornA\n"); at != std::string::npos; at = saved.find("\nVornA\n", at + 1)) {
        std::size_t b = saved.find("\nVornB\n", at), c = saved.find("\nVornC\n", at), next = saved.find("\n  0\n", at);
        EXPECT_TRUE(b < c && c < next) << "the segments of a text are out of order in the copy";
        ++kept;
    }
    EXPECT_EQ(kept, foreign);

    AcDbDatabase again(false, true);
    ASSERT_EQ(again.readDwgFile(copy.c_str()), Acad::eOk);
    for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << "copy: " << vorn::win::to_utf8(w);
    EXPECT_EQ(check_named(again, rows, "copy"), rows.size());
}

namespace {

std::string owned(ACHAR* s) {
    std::string out = vorn::win::to_utf8(s ? s : L"");
    delete[] s;
    return out;
}

std::string num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

std::string pt(const AcGePoint3d& p) { return num(p.x) + " " + num(p.y) + " " + num(p.z); }

// Each entity of model space as padded_markers.py lists it: "HANDLE KIND LAYER values", an
// attribute after its reference.
std::string listing(AcDbDatabase& db) {
    std::string out;
    auto line = [&](AcDbEntity* e, const char* kind) {
        return handle_of(e->objectId()) + " " + kind + " " + owned(e->layer());
    };
    for (const AcDbObjectId& id : dbtest::modelSpaceEntities(db)) {
        AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
        if (e.openStatus() != Acad::eOk) {
            out += handle_of(id) + " (does not open)\n";
            continue;
        }
        if (auto* l = AcDbLine::cast(e.object())) {
            out += line(l, "LINE") + " " + pt(l->startPoint()) + " " + pt(l->endPoint()) + "\n";
        } else if (auto* p = AcDbPolyline::cast(e.object())) {
            out += line(p, "LWPOLYLINE") + (p->isClosed() ? " closed" : " open");
            for (unsigned i = 0; i < p->numVerts(); ++i) {
                AcGePoint2d v;
                p->getPointAt(i, v);
                out += " " + num(v.x) + " " + num(v.y);
            }
            out += "\n";
        } else if (auto* t = AcDbText::cast(e.object())) {
            // A text whose record names no style has the standard one (and is written so).
            const std::string style = t->textStyle().isNull() ? "Standard" : record_name(t->textStyle());
            out += line(t, "TEXT") + " " + style + " " + num(t->height()) + " " + pt(t->position()) +
                   " " + owned(t->textString()) + "\n";
        } else if (auto* r = AcDbBlockReference::cast(e.object())) {
            out += line(r, "INSERT") + " " + record_name(r->blockTableRecord()) + " " + pt(r->position()) + " " +
                   num(r->rotation() * 180.0 / 3.14159265358979323846) + "\n";
            AcDbObjectIterator* it = r->attributeIterator();
            for (; it && !it->done(); it->step()) {
                AcDbObjectPointer<AcDbAttribute> a(it->objectId(), AcDb::kForRead);
                if (a.openStatus() != Acad::eOk) continue;
                out += line(a.object(), "ATTRIB") + " " + owned(a->tag()) + " " + num(a->height()) + " " + pt(a->position()) +
                       " " + owned(a->textString()) + "\n";
            }
            delete it;
        } else {
            out += line(e.object(), e->isA()->name() ? vorn::win::to_utf8(e->isA()->name()).c_str() : "?") + "\n";
        }
    }
    return out;
}

// How: "list" frees the markers of their white space before ezdxf reads the file, "as-written" does not.
std::string ezdxf_listing(const std::string& path, const char* how = "list") {
    return dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/padded_markers.py " + std::string(how) + " '" +
                       path + "'");
}

// Reads the drawing into db: without a warning, and listed as ezdxf listed it.
void expect_read_as(AcDbDatabase& db, const std::wstring& path, const std::string& expected, const char* what) {
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << what;
    for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << what << ": " << vorn::win::to_utf8(w);
    EXPECT_EQ(listing(db), expected) << what;
}

}  // namespace

// Another program's drawing far from the origin whose subclass markers have spaces, tabs or a
// carriage return before or after them: each line, polyline, text, reference and attribute reads
// as ezdxf reads the drawing with its markers plain, nothing is lost, and the copy, written with
// plain markers, reads the same in ezdxf and here.
TEST(DxfGroups, ARecordWhoseMarkersHaveWhiteSpaceRoundThemReadsAsWithoutIt) {
    const std::string fixture = DB_FIXTURES "/hostile/padded-markers.dxf";
    const std::string expected = ezdxf_listing(fixture);
    ASSERT_NE(expected.find(" ATTRIB "), std::string::npos) << expected;

    AcDbDatabase db(false, true);
    ASSERT_NO_FATAL_FAILURE(expect_read_as(db, vorn::win::from_utf8(fixture), expected, "the drawing"));

    std::wstring copy = dbtest::temp_file("padded-markers-copy.dxf");
    ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk);
    // Every marker of the copy is written plain.
    std::istringstream saved(dbtest::slurp(copy));
    std::string code, value;
    auto next = [&](std::string& l) {
        if (!std::getline(saved, l)) return false;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        return true;
    };
    while (next(code) && next(value))
        if (code == "100" && value.find_first_of(" \t\r") != std::string::npos)
            ADD_FAILURE() << "the copy keeps a marker's white space: \"" << value << "\"";
    EXPECT_EQ(ezdxf_listing(vorn::win::to_utf8(copy), "as-written"), expected);

    AcDbDatabase again(false, true);
    expect_read_as(again, copy, expected, "copy");
}

// Another program's drawing far from the origin, and a copy of it whose entities hold their subclass
// segments in another order than the classes read them (the common part after a line's, a
// polyline's and a reference's own segment, between a text's two, an attribute's own first), each
// with a segment of that program's first or last: every entity reads as ezdxf reads the drawing in
// its plain order, the other program's segments are kept, and the copy reads the same here and in
// ezdxf.
TEST(DxfGroups, SegmentsInAnotherOrderReadAsInTheirOwn) {
    const std::wstring plain = dbtest::temp_file("segments-plain.dxf");
    const std::wstring shuffled = dbtest::temp_file("segments-shuffled.dxf");
    dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/segment_order.py write '" +
                vorn::win::to_utf8(plain) + "' '" + vorn::win::to_utf8(shuffled) + "'");
    const std::string expected = ezdxf_listing(vorn::win::to_utf8(plain), "as-written");
    ASSERT_NE(expected.find(" ATTRIB "), std::string::npos) << expected;
    const std::string written = dbtest::slurp(shuffled);
    ASSERT_NE(written.find("\nVornCizi\n"), std::string::npos);

    AcDbDatabase db(false, true);
    ASSERT_NO_FATAL_FAILURE(expect_read_as(db, shuffled, expected, "the drawing"));

    std::wstring copy = dbtest::temp_file("segments-copy.dxf");
    ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk);
    const std::string saved = dbtest::slurp(copy);
    auto foreign = [](const std::string& text) {
        std::vector<std::string> values;
        for (std::size_t at = text.find("\ncizi-"); at != std::string::npos; at = text.find("\ncizi-", at + 1))
            values.push_back(text.substr(at + 1, text.find('\n', at + 1) - at - 1));
        std::sort(values.begin(), values.end());
        return values;
    };
    EXPECT_EQ(foreign(saved), foreign(written)) << "the other program's segments are not all in the copy";
    EXPECT_EQ(ezdxf_listing(vorn::win::to_utf8(copy), "as-written"), expected);

    AcDbDatabase again(false, true);
    expect_read_as(again, copy, expected, "copy");
}

// A text is read whole whatever its length and wherever in it a letter above 127 or an escape
// stands (the reader takes plain text many bytes at a time, and decodes the rest): texts of up to 57
// bytes with one such letter or escape at every place of the first 34 and 0 to 17 bytes after it, in
// a UTF-8 drawing and in one of code page 1250, as the text of a TEXT and as a string of its
// extended data.
TEST(DxfGroups, ATextIsReadWholeWhereverALetterAbove127OrAnEscapeStandsInIt) {
    struct Special {
        const char* bytes;
        const wchar_t* text;
    };
    const Special utf8[] = {{"", L""},          {"\xC4\x8D", L"č"},   {"^J", L"\n"},    {"\\U+0160", L"Š"},
                            {"^ ", L"^"},       {"\\", L"\\"},        {"\xC4", L"\uFFFD"}, {"\xE2\x80\x93", L"–"}};
    const Special cp1250[] = {{"", L""}, {"\xE8", L"č"}, {"^J", L"\n"}, {"\\U+0160", L"Š"}, {"\x9A\xE1", L"šá"}};
    struct Drawing {
        const char* header;
        const Special* specials;
        std::size_t count;
    } drawings[] = {
        {"9\n$ACADVER\n1\nAC1021\n", utf8, std::size(utf8)},
        {"9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1250\n", cp1250, std::size(cp1250)},
    };
    for (const Drawing& d : drawings) {
        std::string file = std::string("0\nSECTION\n2\nHEADER\n") + d.header + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
        std::vector<std::wstring> expected;
        for (std::size_t k = 0; k < d.count; ++k)
            for (std::size_t before = 0; before <= 33; ++before)
                for (std::size_t after : {0, 1, 6, 7, 8, 9, 15, 16, 17}) {
                    const std::string bytes = std::string(before, 'x') + d.specials[k].bytes + std::string(after, 'y');
                    file += "0\nTEXT\n100\nAcDbEntity\n8\n0\n100\nAcDbText\n10\n0\n20\n0\n30\n0\n40\n1\n1\n" + bytes +
                            "\n1001\nVORN\n1000\n" + bytes + "\n";
                    expected.push_back(std::wstring(before, L'x') + d.specials[k].text + std::wstring(after, L'y'));
                }
        file += "0\nENDSEC\n0\nEOF\n";
        std::wstring path = dbtest::temp_file("texts.dxf");
        ASSERT_TRUE(dbtest::write_bytes(path, file));
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << d.header;
        for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << vorn::win::to_utf8(w);
        std::size_t n = 0;
        for (const AcDbObjectId& id : dbtest::modelSpaceEntities(db)) {
            ASSERT_LT(n, expected.size());
            AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
            ASSERT_EQ(e.openStatus(), Acad::eOk);
            const std::wstring& want = expected[n++];
            EXPECT_EQ(text_of(e.object()), want) << d.header << " text " << n;
            EXPECT_EQ(xdata_strings(e.object()), std::vector<std::wstring>{want}) << d.header << " extended data " << n;
        }
        EXPECT_EQ(n, expected.size()) << d.header;
    }
}

// A group code is read however a writer pads it: with spaces before it, leading zeros, a space or a
// carriage return after it, in a file of LF lines and in one of CR LF lines. Each line's start x is
// written under one form of the code 10.
TEST(DxfGroups, AGroupCodeIsReadHoweverItIsPadded) {
    // Each record's groups take the paddings in turn, so that every code meets every padding, and a
    // code line is met again after others that open with the same bytes (" 10", " 100", "  10 ").
    const std::pair<const char*, const char*> forms[] = {{"", ""},   {" ", ""},  {"  ", ""},   {"   ", ""}, {"        ", ""},
                                                         {"0", ""},  {"00", ""}, {"000000", ""}, {"", " "},  {" ", "\t"},
                                                         {"+", ""}, {"  ", " "}};
    for (const char* lineEnd : {"\n", "\r\n"}) {
        std::string file;
        auto group = [&](const std::string& code, const std::string& value) { file += code + lineEnd + value + lineEnd; };
        group("0", "SECTION");
        group("2", "ENTITIES");
        for (std::size_t k = 0; k < std::size(forms); ++k) {
            // The record's g-th group takes the padding k + g.
            std::size_t g = k;
            auto padded = [&](const std::string& code, const std::string& value) {
                const auto& form = forms[g++ % std::size(forms)];
                group(form.first + code + form.second, value);
            };
            padded("0", "LINE");
            padded("100", "AcDbEntity");
            padded("8", "0");
            padded("100", "AcDbLine");
            padded("10", std::to_string(k + 1) + ".5");
            padded("20", "2");
            padded("30", "0");
            padded("11", "7");
            padded("21", "8");
            padded("31", "0");
        }
        group("0", "ENDSEC");
        group("0", "EOF");
        std::wstring path = dbtest::temp_file("codes.dxf");
        ASSERT_TRUE(dbtest::write_bytes(path, file));
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
        for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << vorn::win::to_utf8(w);
        std::size_t n = 0;
        for (const AcDbObjectId& id : dbtest::modelSpaceEntities(db)) {
            ASSERT_LT(n, std::size(forms));
            AcDbObjectPointer<AcDbLine> line(id, AcDb::kForRead);
            ASSERT_EQ(line.openStatus(), Acad::eOk);
            EXPECT_EQ(line->startPoint(), AcGePoint3d(static_cast<double>(n) + 1.5, 2, 0)) << "line " << n;
            EXPECT_EQ(line->endPoint(), AcGePoint3d(7, 8, 0)) << "line " << n;
            ++n;
        }
        EXPECT_EQ(n, std::size(forms));
    }
}

// Empty values (a text, strings of extended data) in files of LF, CR LF and CR line ends: each is
// read as empty, and the groups after it as they are written.
TEST(DxfGroups, AnEmptyValueIsReadAsEmptyWhateverEndsTheLines) {
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        std::string file;
        for (const char* g : {"0", "SECTION", "2", "ENTITIES", "0", "TEXT", "100", "AcDbEntity", "8", "0", "100", "AcDbText",
                              " 10", "1", " 20", "2", " 30", "0", " 40", "1", "  1", "", "1001", "VORN", "1000", "",
                              "1000", "a", "1000", "", "0", "LINE", "100", "AcDbEntity", "  8", "", "  8", "0", "100",
                              "AcDbLine", "10", "3", "20", "4", "30", "0", "11", "5", "21", "6", "31", "0", "0", "ENDSEC",
                              "0", "EOF"})
            file = file + g + lineEnd;
        std::wstring path = dbtest::temp_file("empty-values.dxf");
        ASSERT_TRUE(dbtest::write_bytes(path, file));
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
        for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << vorn::win::to_utf8(w);
        const std::vector<AcDbObjectId> ids = dbtest::modelSpaceEntities(db);
        ASSERT_EQ(ids.size(), 2u);
        AcDbEntityPointer text(ids[0], AcDb::kForRead);
        ASSERT_EQ(text.openStatus(), Acad::eOk);
        EXPECT_EQ(text_of(text.object()), L"");
        EXPECT_EQ(xdata_strings(text.object()), (std::vector<std::wstring>{L"", L"a", L""}));
        AcDbObjectPointer<AcDbLine> line(ids[1], AcDb::kForRead);
        ASSERT_EQ(line.openStatus(), Acad::eOk);
        EXPECT_EQ(line->startPoint(), AcGePoint3d(3, 4, 0));
        EXPECT_EQ(line->endPoint(), AcGePoint3d(5, 6, 0));
    }
}

// Handles of extended data as writers spell them: cased either way, with white space round them,
// of sixteen digits; one of seventeen digits and a name where a handle belongs are skipped, each with
// its warning and line, and the groups round them are kept.
TEST(DxfGroups, AHandleIsReadHoweverItIsSpelledAndSkippedWhereItIsNoHandle) {
    const std::pair<const char*, const wchar_t*> handles[] = {
        {"2a", L"2a"}, {"2B", L"2B"}, {" 2C", L"2C"}, {"2D\t", L"2D"}, {"000000000000002E", L"000000000000002E"},
        {"0000000000000002F", nullptr}, {"STANDARD", nullptr}, {"FFFFFFFFFFFFFFFF", L"FFFFFFFFFFFFFFFF"},
    };
    std::string file = "0\nSECTION\n2\nENTITIES\n0\nLINE\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n1\n20\n2\n30\n0\n11\n3\n"
                       "21\n4\n31\n0\n1001\nVORN\n";
    std::vector<std::wstring> expectedWarnings, expectedHandles;
    int line = 27;  // the line of the first 1005 group
    std::wstring path = dbtest::temp_file("handles.dxf");
    for (const auto& [written, read] : handles) {
        file += std::string("1005\n") + written + "\n1000\nafter\n";
        if (read) expectedHandles.push_back(read);
        else if (std::string(written) == "STANDARD")
            expectedWarnings.push_back(path + L", line " + std::to_wstring(line + 1) + L": group 1005 holds \"STANDARD\" where a handle is expected; the group is skipped");
        else
            expectedWarnings.push_back(path + L", line " + std::to_wstring(line + 1) + L": the handle of group 1005 is too long; the group is skipped");
        line += 4;
    }
    file += "0\nENDSEC\n0\nEOF\n";
    ASSERT_TRUE(dbtest::write_bytes(path, file));
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
    EXPECT_EQ(vorn::db::last_file_warnings(), expectedWarnings);
    const std::vector<AcDbObjectId> ids = dbtest::modelSpaceEntities(db);
    ASSERT_EQ(ids.size(), 1u);
    AcDbEntityPointer e(ids[0], AcDb::kForRead);
    ASSERT_EQ(e.openStatus(), Acad::eOk);
    std::vector<std::wstring> gotHandles;
    std::size_t afters = 0;
    resbuf* rb = e->xData(L"VORN");
    for (resbuf* p = rb ? rb->rbnext : nullptr; p; p = p->rbnext) {
        if (p->restype == 1005) gotHandles.push_back(p->resval.rstring);
        if (p->restype == 1000 && std::wstring(p->resval.rstring) == L"after") ++afters;
    }
    acutRelRb(rb);
    EXPECT_EQ(gotHandles, expectedHandles);
    EXPECT_EQ(afters, std::size(handles));
}

// A drawing longer than the reader's buffer (2 MiB are read first), whose lines end in LF up to
// the records and in CR LF from there: wherever the buffer's end cuts a code line, a value line or a
// CR LF, the records after it read as written.
TEST(DxfGroups, ALineTheBufferCutsIsReadWhole) {
    constexpr std::size_t kFirstRead = 2u << 20;
    std::string records;
    for (int k = 0; k < 12; ++k) {
        const std::string n = std::to_string(k);
        for (const std::string& line : {std::string("  0"), std::string("LINE"), std::string("100"), std::string("AcDbEntity"),
                                        std::string("  8"), "layer-" + n, std::string("100"), std::string("AcDbLine"),
                                        std::string(" 10"), n + ".5", std::string(" 20"), std::string("2"), std::string(" 30"),
                                        std::string("0"), std::string(" 11"), std::string("7"), std::string(" 21"),
                                        std::string("8"), std::string(" 31"), std::string("0")})
            records += line + "\r\n";
    }
    records += "0\r\nENDSEC\r\n0\r\nEOF\r\n";
    const std::string head = "0\nSECTION\n2\nENTITIES\n";
    // Comments fill the file up to the records, so that the first read ends 72 bytes into them (in
    // the first point), then a byte less each time, down to its end right before them and a few
    // bytes after it, where the first read has no CR at all.
    for (const std::ptrdiff_t offset : {-72, -71, -70, -69, -68, -67, -66, -65, -64, -63, -62, -61, -60, -59, -58, -57, -56, -55,
                                        -54, -53, -52, -51, -50, -49, -48, -47, -46, -45, -44, -43, -42, -41, -40, -39, -38, -37,
                                        -36, -35, -34, -33, -32, -31, -30, -29, -28, -27, -26, -25, -24, -23, -22, -21, -20, -19,
                                        -18, -17, -16, -15, -14, -13, -12, -11, -10, -9,  -8,  -7,  -6,  -5,  -4,  -3,  -2,  -1,
                                        0,   1,   5}) {
        const std::size_t start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(kFirstRead) + offset);
        std::string file = head;
        for (std::size_t left = start - head.size(); left > 0;) {
            // "999\n" and a line end round each comment of at most 500,000 bytes; the last takes the rest.
            const std::size_t text = left - 5 <= 500000 + 10 ? left - 5 : 500000;
            file += "999\n" + std::string(text, 'c') + "\n";
            left -= text + 5;
        }
        ASSERT_EQ(file.size(), start);
        file += records;
        std::wstring path = dbtest::temp_file("cut-lines.dxf");
        ASSERT_TRUE(dbtest::write_bytes(path, file));
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << offset;
        for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << offset << ": " << vorn::win::to_utf8(w);
        std::size_t k = 0;
        for (const AcDbObjectId& id : dbtest::modelSpaceEntities(db)) {
            AcDbObjectPointer<AcDbLine> line(id, AcDb::kForRead);
            ASSERT_EQ(line.openStatus(), Acad::eOk) << offset;
            EXPECT_EQ(line->startPoint(), AcGePoint3d(static_cast<double>(k) + 0.5, 2, 0)) << offset << ", line " << k;
            EXPECT_EQ(line->endPoint(), AcGePoint3d(7, 8, 0)) << offset << ", line " << k;
            ACHAR* layer = line->layer();
            EXPECT_EQ(std::wstring(layer), L"layer-" + std::to_wstring(k)) << offset << ", line " << k;
            delete[] layer;
            ++k;
        }
        EXPECT_EQ(k, 12u) << offset;
    }
}

// The group read after a point that has no z (a polyline's next vertex, a line's end point) keeps its
// own line: a fault in it, or in the point it opens, is told at that line.
TEST(DxfGroups, TheGroupAfterAPointWithoutItsZKeepsItsLine) {
    const char* const lines[] = {"0", "SECTION", "2", "ENTITIES", "0", "LINE", "100", "AcDbEntity", "8", "0", "100", "AcDbLine",
                                 "10", "1", "20", "2",            // lines 13-16: no z
                                 "11", "x",                       // lines 17-18: not a number
                                 "11", "3", "21", "4",            // lines 19-22: no z
                                 "0", "LINE", "100", "AcDbEntity", "8", "0", "100", "AcDbLine",
                                 "10", "5", "20", "6",            // lines 31-34: no z
                                 "11", "7", "31", "0",            // lines 35-38: no y
                                 "0", "ENDSEC", "0", "EOF"};
    std::string file;
    for (const char* l : lines) file += std::string(l) + "\n";
    std::wstring path = dbtest::temp_file("after-point.dxf");
    ASSERT_TRUE(dbtest::write_bytes(path, file));
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
    const std::vector<std::wstring> expected = {
        path + L", line 18: the value \"x\" of group 11 is not a number; the group is skipped",
        path + L", line 35: the point of group 11 has no y coordinate; y is taken as 0",
    };
    EXPECT_EQ(vorn::db::last_file_warnings(), expected);
    const std::vector<AcDbObjectId> ids = dbtest::modelSpaceEntities(db);
    ASSERT_EQ(ids.size(), 2u);
    AcDbObjectPointer<AcDbLine> first(ids[0], AcDb::kForRead), second(ids[1], AcDb::kForRead);
    ASSERT_EQ(first.openStatus(), Acad::eOk);
    ASSERT_EQ(second.openStatus(), Acad::eOk);
    EXPECT_EQ(first->startPoint(), AcGePoint3d(1, 2, 0));
    EXPECT_EQ(first->endPoint(), AcGePoint3d(3, 4, 0));
    EXPECT_EQ(second->startPoint(), AcGePoint3d(5, 6, 0));
    EXPECT_EQ(second->endPoint(), AcGePoint3d(7, 0, 0));
}

namespace {

// A drawing in R2007 up to its entities: a block B1 of the given flags (70) that holds the given
// records, which start with their group 0 and their handle 21.
std::string drawing_of_block_b1(const char* flags, const std::string& content) {
    return std::string("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n"
                       "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n5\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\nB1\n70\n") +
           flags + "\n10\n0\n20\n0\n30\n0\n3\nB1\n1\n\n" + content +
           "0\nENDBLK\n5\n22\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
}

// The next of the handles a test gives its records, from 100 on, in hexadecimal digits.
std::string next_handle(unsigned& handle) {
    char h[16];
    std::snprintf(h, sizeof h, "%X", handle++);
    return h;
}

}  // namespace

// Records of more subclass segments than a record mostly has (another program's seven, after the
// entity's own, before and between them, a text's two segments apart), and an attribute and a
// sequence end with groups before their first marker: each entity reads its own segments wherever
// they stand, and its copy keeps every other segment and group, in the order the record held them,
// and reopens the same.
TEST(DxfGroups, ARecordOfManySegmentsReadsItsOwnAndKeepsTheOthersInTheirOrder) {
    const std::string entity = "100\nAcDbEntity\n8\nL1\n";
    const std::string line = "100\nAcDbLine\n10\n1\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0\n";
    const std::string text = "100\nAcDbText\n10\n0\n20\n0\n30\n0\n40\n1\n1\nhello\n";
    const std::string vertical = "100\nAcDbText\n73\n2\n";
    auto foreign = [](int record, int from, int to) {
        std::string s;
        for (int k = from; k < to; ++k)
            s += "100\nCizi" + std::to_string(k) + "\n1\ncizi-" + std::to_string(record) + "-" + std::to_string(k) + "\n";
        return s;
    };
    struct Case {
        const char* kind;
        std::string segments;
    };
    const Case cases[] = {
        {"LINE", entity + line + foreign(0, 0, 7)},
        {"LINE", foreign(1, 0, 3) + entity + foreign(1, 3, 5) + line + foreign(1, 5, 7)},
        {"LINE", "999\nbefore the markers\n" + entity + line + foreign(2, 0, 7)},
        {"TEXT", entity + text + foreign(3, 0, 4) + vertical + foreign(3, 4, 7)},
        {"TEXT", foreign(4, 0, 2) + entity + foreign(4, 2, 6) + text + vertical},
        {"INSERT", entity + "100\nAcDbBlockReference\n66\n1\n2\nB1\n10\n0\n20\n0\n30\n0\n"
                   "0\nATTRIB\n5\n1FE\n330\n105\n1\ncizi-5-a\n300\ncizi-5-b\n" + entity + text +
                   "100\nAcDbAttribute\n2\nT\n70\n0\n" + foreign(5, 0, 7) +
                   "0\nSEQEND\n5\n1FF\n330\n105\n1\ncizi-5-c\n" + entity},
    };
    std::string file = drawing_of_block_b1("2", "0\nATTDEF\n5\n21\n" + entity + text + "100\nAcDbAttributeDefinition\n3\nP\n2\nT\n70\n0\n");
    unsigned handle = 0x100;
    for (const Case& c : cases) file += std::string("0\n") + c.kind + "\n5\n" + next_handle(handle) + "\n" + c.segments;
    file += "0\nENDSEC\n0\nEOF\n";
    auto others = [](const std::string& drawing) {
        std::vector<std::string> values;
        for (std::size_t at = drawing.find("\ncizi-"); at != std::string::npos; at = drawing.find("\ncizi-", at + 1))
            values.push_back(drawing.substr(at + 1, drawing.find('\n', at + 1) - at - 1));
        return values;
    };
    auto expect_read = [&](AcDbDatabase& db, const std::wstring& path, const char* which) {
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << which;
        for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << which << ": " << vorn::win::to_utf8(w);
        std::size_t n = 0;
        for (const AcDbObjectId& id : dbtest::modelSpaceEntities(db)) {
            ASSERT_LT(n, std::size(cases)) << which;
            AcDbEntityPointer e(id, AcDb::kForRead);
            ASSERT_EQ(e.openStatus(), Acad::eOk) << which << " " << n;
            ACHAR* layer = e->layer();
            EXPECT_STREQ(layer, L"L1") << which << " " << n;
            delete[] layer;
            if (auto* l = AcDbLine::cast(e.object())) {
                EXPECT_EQ(l->startPoint(), AcGePoint3d(1, 2, 0)) << which << " " << n;
                EXPECT_EQ(l->endPoint(), AcGePoint3d(3, 4, 0)) << which << " " << n;
            } else if (auto* t = AcDbText::cast(e.object())) {
                EXPECT_EQ(text_of(t), L"hello") << which << " " << n;
                EXPECT_EQ(static_cast<int>(t->verticalMode()), 2) << which << " " << n;
            } else if (auto* r = AcDbBlockReference::cast(e.object())) {
                std::vector<std::wstring> texts;
                std::unique_ptr<AcDbObjectIterator> it(r->attributeIterator());
                for (; !it->done(); it->step()) {
                    AcDbObjectPointer<AcDbAttribute> a(it->objectId(), AcDb::kForRead);
                    if (a.openStatus() == Acad::eOk) texts.push_back(a->textStringConst());
                }
                EXPECT_EQ(texts, std::vector<std::wstring>{L"hello"}) << which << " " << n;
            } else {
                ADD_FAILURE() << which << ": neither a line nor a text, " << n;
            }
            EXPECT_EQ(std::string(cases[n].kind) == "LINE", AcDbLine::cast(e.object()) != nullptr) << which << " " << n;
            EXPECT_EQ(std::string(cases[n].kind) == "INSERT", AcDbBlockReference::cast(e.object()) != nullptr) << which << " " << n;
            ++n;
        }
        EXPECT_EQ(n, std::size(cases)) << which;
    };

    const std::wstring path = dbtest::temp_file("many-segments.dxf");
    ASSERT_TRUE(dbtest::write_bytes(path, file));
    AcDbDatabase db(false, true);
    ASSERT_NO_FATAL_FAILURE(expect_read(db, path, "the drawing"));
    const std::wstring copy = dbtest::temp_file("many-segments-copy.dxf");
    ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk);
    EXPECT_EQ(others(dbtest::slurp(copy)), others(file)) << "the other program's segments are not all in the copy, in order";
    AcDbDatabase again(false, true);
    expect_read(again, copy, "the copy");
}

// A text's two segments with the second (of its vertical mode) written first: in a text (of a
// vertical mode, of an empty second segment, of the common part or another program's segment between
// the two), an attribute definition and an attribute (whose second segment is no class's). Each
// reads as the same record in the usual order (its text, position, height and alignment), and the
// copies of the two drawings are the same to the byte: nothing kept twice or lost.
TEST(DxfGroups, ATextWhoseSecondSegmentComesFirstReadsAsInTheUsualOrder) {
    const std::string entity = "100\nAcDbEntity\n8\nL1\n";
    const std::string foreign = "100\nCizi\n1\ncizi-1\n";
    auto own = [](const std::string& text) {
        return "100\nAcDbText\n10\n3\n20\n4\n30\n0\n40\n2.5\n1\n" + text + "\n72\n1\n11\n3.5\n21\n4.5\n31\n0\n";
    };
    struct Case {
        const char* kind;
        std::string first, second;   // the text's two segments in the usual order
        std::string before, between; // the record's groups before them and between them
        std::string after;           // and after them
    };
    const Case cases[] = {
        {"TEXT", own("vertical"), "100\nAcDbText\n73\n2\n", entity, "", ""},
        {"TEXT", own("empty second"), "100\nAcDbText\n", entity, "", ""},
        {"TEXT", own("common part between"), "100\nAcDbText\n73\n3\n", "", entity, ""},
        {"TEXT", own("another's between"), "100\nAcDbText\n73\n1\n", entity, foreign, ""},
        {"ATTRIB", own("attribute"), "100\nAcDbText\n73\n2\n", entity, "", "100\nAcDbAttribute\n2\nT\n70\n0\n"},
    };
    auto drawing = [&](bool swapped) {
        std::string file = drawing_of_block_b1(
            "2", "0\nATTDEF\n5\n21\n" + entity +
                     (swapped ? "100\nAcDbText\n73\n1\n" + own("definition") : own("definition") + "100\nAcDbText\n73\n1\n") +
                     "100\nAcDbAttributeDefinition\n3\nP\n2\nT\n70\n0\n");
        unsigned handle = 0x100;
        for (const Case& c : cases) {
            const bool attribute = std::string(c.kind) == "ATTRIB";
            if (attribute)
                file += "0\nINSERT\n5\n" + next_handle(handle) + "\n" + entity + "100\nAcDbBlockReference\n66\n1\n2\nB1\n10\n0\n20\n0\n30\n0\n";
            file += std::string("0\n") + c.kind + "\n5\n" + next_handle(handle) + "\n" + c.before + (swapped ? c.second : c.first) +
                    c.between + (swapped ? c.first : c.second) + c.after;
            if (attribute) file += "0\nSEQEND\n5\n" + next_handle(handle) + "\n" + entity;
        }
        return file + "0\nENDSEC\n0\nEOF\n";
    };
    auto described = [](const AcDbText* t) {
        AcGePoint3d p = t->position(), a = t->alignmentPoint();
        std::ostringstream s;
        s << vorn::win::to_utf8(t->textStringConst()) << " at " << p.x << "," << p.y << "," << p.z << " aligned at " << a.x << ","
          << a.y << "," << a.z << " height " << t->height() << " modes " << t->horizontalMode() << "," << t->verticalMode();
        return s.str();
    };
    // The texts of the drawing: the definition of its block, then each entity's, an attribute after its reference.
    auto texts = [&](AcDbDatabase& db) {
        std::vector<std::string> out;
        auto add = [&](const AcDbObjectId& id) {
            AcDbEntityPointer e(id, AcDb::kForRead);
            if (e.openStatus() != Acad::eOk) {
                out.push_back("(does not open)");
                return;
            }
            if (auto* t = AcDbText::cast(e.object())) out.push_back(described(t));
            if (auto* r = AcDbBlockReference::cast(e.object())) {
                std::unique_ptr<AcDbObjectIterator> it(r->attributeIterator());
                for (; !it->done(); it->step()) {
                    AcDbObjectPointer<AcDbAttribute> a(it->objectId(), AcDb::kForRead);
                    out.push_back(a.openStatus() == Acad::eOk ? described(a.object()) : "(does not open)");
                }
            }
        };
        AcDbObjectPointer<AcDbBlockTableRecord> block(dbtest::blockNamed(db, L"B1"), AcDb::kForRead);
        EXPECT_EQ(block.openStatus(), Acad::eOk);
        AcDbBlockTableRecordIterator* it = nullptr;
        if (block.openStatus() == Acad::eOk && block->newIterator(it) == Acad::eOk) {
            for (; !it->done(); it->step()) {
                AcDbObjectId id;
                it->getEntityId(id);
                add(id);
            }
            delete it;
        }
        for (const AcDbObjectId& id : dbtest::modelSpaceEntities(db)) add(id);
        return out;
    };

    std::vector<std::string> read[2], warnings[2];
    std::string copies[2];
    for (int swapped = 0; swapped < 2; ++swapped) {
        const std::wstring path = dbtest::temp_file(swapped ? "second-first.dxf" : "second-after.dxf");
        ASSERT_TRUE(dbtest::write_bytes(path, drawing(swapped)));
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
        for (const std::wstring& w : vorn::db::last_file_warnings()) warnings[swapped].push_back(vorn::win::to_utf8(w));
        read[swapped] = texts(db);
        const std::wstring copy = dbtest::temp_file(swapped ? "second-first-copy.dxf" : "second-after-copy.dxf");
        ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk);
        copies[swapped] = dbtest::slurp(copy);
    }
    const std::vector<std::string> usual = {
        "definition at 3,4,0 aligned at 3.5,4.5,0 height 2.5 modes 1,0",
        "vertical at 3,4,0 aligned at 3.5,4.5,0 height 2.5 modes 1,2",
        "empty second at 3,4,0 aligned at 3.5,4.5,0 height 2.5 modes 1,0",
        "common part between at 3,4,0 aligned at 3.5,4.5,0 height 2.5 modes 1,3",
        "another's between at 3,4,0 aligned at 3.5,4.5,0 height 2.5 modes 1,1",
        "attribute at 3,4,0 aligned at 3.5,4.5,0 height 2.5 modes 1,0",
    };
    EXPECT_EQ(read[0], usual) << "the usual order";
    EXPECT_EQ(read[1], usual) << "the second segment first";
    EXPECT_EQ(warnings[1], warnings[0]);
    EXPECT_TRUE(copies[1] == copies[0]) << "the copies differ";
    EXPECT_NE(copies[0].find("\ncizi-1\n"), std::string::npos) << "the other program's segment is not in the copy";
}

// A reference whose record holds no scale and no normal, one scale factor alone, a normal alone, or
// both: each reads its own scale and normal, its position taken from the plane of its normal, and the
// copy reads the same.
TEST(DxfGroups, AReferenceReadsItsScaleAndNormalWhicheverItHolds) {
    struct Case {
        const char* groups;  // after the reference's position, (1, 2, 3) in the plane of its normal
        AcGeScale3d scale;
        AcGeVector3d normal;
        AcGePoint3d position;
    };
    const Case cases[] = {
        {"", AcGeScale3d(1, 1, 1), AcGeVector3d(0, 0, 1), AcGePoint3d(1, 2, 3)},
        {"41\n2\n", AcGeScale3d(2, 1, 1), AcGeVector3d(0, 0, 1), AcGePoint3d(1, 2, 3)},
        {"42\n3\n", AcGeScale3d(1, 3, 1), AcGeVector3d(0, 0, 1), AcGePoint3d(1, 2, 3)},
        {"43\n4\n", AcGeScale3d(1, 1, 4), AcGeVector3d(0, 0, 1), AcGePoint3d(1, 2, 3)},
        {"210\n0\n220\n0\n230\n-1\n", AcGeScale3d(1, 1, 1), AcGeVector3d(0, 0, -1), AcGePoint3d(-1, 2, -3)},
        {"41\n2\n43\n4\n210\n0\n220\n0\n230\n-1\n", AcGeScale3d(2, 1, 4), AcGeVector3d(0, 0, -1), AcGePoint3d(-1, 2, -3)},
    };
    std::string file = drawing_of_block_b1("0", "0\nLINE\n5\n21\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n"
                                                "10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n");
    unsigned handle = 0x100;
    for (const Case& c : cases)
        file += "0\nINSERT\n5\n" + next_handle(handle) + "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\nB1\n10\n1\n20\n2\n30\n3\n" +
                c.groups;
    file += "0\nENDSEC\n0\nEOF\n";
    // Reads the drawing and saves its copy.
    auto expect_read = [&](const std::wstring& path, const char* which, const std::wstring& copy) {
        AcDbDatabase db(false, true);
        EXPECT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << which;
        for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << which << ": " << vorn::win::to_utf8(w);
        std::size_t n = 0;
        for (const AcDbObjectId& id : dbtest::modelSpaceEntities(db)) {
            if (n == std::size(cases)) break;
            const Case& c = cases[n++];
            AcDbObjectPointer<AcDbBlockReference> r(id, AcDb::kForRead);
            if (r.openStatus() != Acad::eOk) {
                ADD_FAILURE() << which << ": reference " << n << " does not open";
                continue;
            }
            const AcGeScale3d s = r->scaleFactors();
            EXPECT_TRUE(s.sx == c.scale.sx && s.sy == c.scale.sy && s.sz == c.scale.sz)
                << which << " " << n << ": scale " << s.sx << " " << s.sy << " " << s.sz;
            const AcGeVector3d v = r->normal();
            EXPECT_TRUE(v.x == c.normal.x && v.y == c.normal.y && v.z == c.normal.z)
                << which << " " << n << ": normal " << v.x << " " << v.y << " " << v.z;
            const AcGePoint3d p = r->position();
            EXPECT_TRUE(p.x == c.position.x && p.y == c.position.y && p.z == c.position.z)
                << which << " " << n << ": position " << p.x << " " << p.y << " " << p.z;
        }
        EXPECT_EQ(n, std::size(cases)) << which;
        return db.saveAs(copy.c_str());
    };
    const std::wstring path = dbtest::temp_file("references.dxf");
    const std::wstring copy = dbtest::temp_file("references-copy.dxf");
    ASSERT_TRUE(dbtest::write_bytes(path, file));
    ASSERT_EQ(expect_read(path, "the drawing", copy), Acad::eOk);
    EXPECT_EQ(expect_read(copy, "the copy", dbtest::temp_file("references-copy-again.dxf")), Acad::eOk);
}

// The groups before a record's body (comments, the handle, the null handle, the reactors, another
// application's bracket, the extension dictionary, the owner) are each read for what they are, and
// extended data keeps its own groups where a group of another kind stands in it, where it starts the
// record and where the file ends inside it.
TEST(DxfGroups, TheGroupsBeforeTheBodyAndTheExtendedDataReadAsTheyStand) {
    const std::string file =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nLINE\n999\nbefore the handle\n5\n2A\n102\n{ACAD_REACTORS\n330\n2C\n102\n}\n"
        "102\n {FOREIGN \n330\n2D\n360\n2C\n102\n}\n102\n{ACAD_XDICTIONARY\n360\n3A\n102\n}\n330\n1F\n"
        "100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n1\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0\n"
        "1001\nVORN\n1000\nfirst\n70\n5\n999\ninside the extended data\n1000\nsecond\n"  // lines 61-70
        "0\nLINE\n1001\nVORN\n5\n2B\n1000\nonly\n"                                       // lines 71-78
        "0\nLINE\n5\n2C\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
        "0\nLINE\n5\n2D\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
        "0\nLINE\n5\n0\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"  // 124-147
        "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n"
        "0\nDICTIONARY\n5\n3A\n330\n2A\n100\nAcDbDictionary\n1001\nVORN\n1000\ncut\n";  // ends on line 164
    const std::wstring path = dbtest::temp_file("steering-groups.dxf");
    ASSERT_TRUE(dbtest::write_bytes(path, file));
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << vorn::win::to_utf8(vorn::db::last_file_error());
    const std::vector<std::wstring> warnings = {
        path + L", line 65: group 70 inside extended data; the group is skipped",
        path + L", line 75: group 5 inside extended data; the group is skipped",
        path + L", line 125: a record with the null handle; it gets a handle of its own",
        path + L", line 164: the file ends inside a DICTIONARY record (it is truncated)",
        path + L", line 164: the file ends before its EOF record (it is truncated); what was read is kept",
    };
    EXPECT_EQ(vorn::db::last_file_warnings(), warnings);
    auto id_of = [&](unsigned handle) {
        AcDbObjectId id;
        EXPECT_EQ(db.getAcDbObjectId(id, false, AcDbHandle(handle)), Acad::eOk) << handle;
        return id;
    };
    const AcDbObjectId line = id_of(0x2A), reactor = id_of(0x2C), foreign = id_of(0x2D), dictionary = id_of(0x3A);
    {
        AcDbEntityPointer e(line, AcDb::kForRead);
        ASSERT_EQ(e.openStatus(), Acad::eOk);
        EXPECT_TRUE(e->hasPersistentReactor(reactor));
        EXPECT_FALSE(e->hasPersistentReactor(foreign));
        EXPECT_EQ(e->extensionDictionary(), dictionary);
        EXPECT_EQ(xdata_strings(e.object()), (std::vector<std::wstring>{L"first", L"second"}));
    }
    // The line whose extended data comes first has a handle of its own and its one string.
    const std::vector<AcDbObjectId> entities = dbtest::modelSpaceEntities(db);
    ASSERT_EQ(entities.size(), 5u);
    EXPECT_NE(entities[1].handle().value(), AcDbHandle(0x2B).value());
    // The line of the null handle has one of its own.
    EXPECT_NE(entities[4].handle().value(), 0u);
    {
        AcDbEntityPointer e(entities[1], AcDb::kForRead);
        ASSERT_EQ(e.openStatus(), Acad::eOk);
        EXPECT_EQ(xdata_strings(e.object()), std::vector<std::wstring>{L"only"});
    }
    AcDbObjectPointer<AcDbObject> d(dictionary, AcDb::kForRead);
    ASSERT_EQ(d.openStatus(), Acad::eOk);
    resbuf* rb = d->xData(L"VORN");
    ASSERT_NE(rb, nullptr);
    ASSERT_NE(rb->rbnext, nullptr);
    EXPECT_EQ(rb->rbnext->restype, 1000);
    EXPECT_STREQ(rb->rbnext->resval.rstring, L"cut");
    acutRelRb(rb);
}

// A group a class does not model stays in its segment and a segment no class claims stays after the
// class's own, under a marker of some hundred letters too, with the object and with its copy.
TEST(DxfGroups, KeptGroupsAndAnUnclaimedSegmentOfALongNameGoWithTheObjectAndItsCopy) {
    const std::string marker = "AcDbVornNote" + std::string(300, 'x');
    const std::string kept = "\n 94\n7\n100\n" + marker + "\n  1\nkept note\n 90\n12\n";
    const std::string file =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1027\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nLINE\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n1\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0\n"
        "94\n7\n100\n" + marker + "\n1\nkept note\n90\n12\n"
        "0\nENDSEC\n0\nEOF\n";
    const std::wstring path = dbtest::temp_file("kept-long-marker.dxf");
    ASSERT_TRUE(dbtest::write_bytes(path, file));
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << vorn::db::last_file_error();
    for (const std::wstring& w : vorn::db::last_file_warnings()) ADD_FAILURE() << vorn::win::to_utf8(w);
    auto occurrences = [](const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    const std::wstring copy = dbtest::temp_file("kept-long-marker-copy.dxf");
    ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk);
    EXPECT_EQ(occurrences(dbtest::slurp(copy), "\n 31\n0.0" + kept), 1u);
    {
        const std::vector<AcDbObjectId> ids = dbtest::modelSpaceEntities(db);
        ASSERT_EQ(ids.size(), 1u);
        AcDbEntityPointer line(ids[0], AcDb::kForRead);
        ASSERT_EQ(line.openStatus(), Acad::eOk);
        auto* twin = AcDbEntity::cast(line->clone());
        ASSERT_NE(twin, nullptr);
        dbtest::add(db, twin);
    }
    ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk);
    EXPECT_EQ(occurrences(dbtest::slurp(copy), "\n 31\n0.0" + kept), 2u);
}
