// The groups of a drawing's records as the reader hands them on: records of every length one after
// another, each with only its own groups, handles and texts as the file writes them; the records an
// entity names found for it whatever the entities before it named.
#include "test_support.h"

#include <win/text.h>

#include <algorithm>
#include <cstdio>
#include <map>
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
    const char* const forms[] = {"10", " 10", "  10", "   10", "        10", "010", "0010", "00010", "000000010", "10 ", " 10\t", "+10"};
    for (const char* lineEnd : {"\n", "\r\n"}) {
        std::string file;
        auto group = [&](const std::string& code, const std::string& value) { file += code + lineEnd + value + lineEnd; };
        group("0", "SECTION");
        group("2", "ENTITIES");
        for (std::size_t k = 0; k < std::size(forms); ++k) {
            group("  0", "LINE");
            group("100", "AcDbEntity");
            group("  8", "0");
            group("100", "AcDbLine");
            group(forms[k], std::to_string(k + 1) + ".5");
            group(" 20", "2");
            group("30", "0");
            group(" 11", "7");
            group(" 21", "8");
            group(" 31", "0");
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
            EXPECT_EQ(line->startPoint(), AcGePoint3d(static_cast<double>(n) + 1.5, 2, 0)) << '"' << forms[n] << '"';
            EXPECT_EQ(line->endPoint(), AcGePoint3d(7, 8, 0)) << '"' << forms[n] << '"';
            ++n;
        }
        EXPECT_EQ(n, std::size(forms));
    }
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
