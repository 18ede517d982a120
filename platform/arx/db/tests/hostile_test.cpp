// Hostile drawings: each opens in bounded time with its faults named by line, the copy saved from it
// holds what was kept (judged by ezdxf) and reopens without a warning; paths that are no drawing say what they are.
#include "test_support.h"

#include <win/text.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

std::wstring joined(const std::vector<std::wstring>& lines) {
    std::wstring all;
    for (const auto& l : lines) all += l + L"\n";
    return all;
}

// What ezdxf sees in a saved file: per layout and per block the entity types with their layers ("?"
// where ezdxf does not know the kind's groups), what each layer's plot style is, the names of the
// materials, the values of the variables and the colours and linetypes of each multiline style's
// elements (ezdxf reading a layer puts "Global" in place of its material, so a layer's material is
// judged by its name among them).
std::string ezdxf_contents(const std::wstring& path) {
    return dbtest::run(
        "/usr/bin/python3 -c \"import sys, ezdxf\n"
        "d = ezdxf.readfile(sys.argv[1])\n"
        "print('AUDIT', len(d.audit().errors))\n"
        "for b in d.blocks:\n"
        "    if b.name.startswith('*Paper'): continue\n"
        "    print(b.name + ':', ' '.join(sorted(e.dxftype() + '@' + (e.dxf.layer if e.dxf.is_supported('layer') else '?') + ('>' + e.dxf.name if e.dxftype() == 'INSERT' else '') for e in b)))\n"
        "for l in d.layers:\n"
        "    print('LAYER ' + l.dxf.name + ':', d.entitydb.get(l.dxf.get('plotstyle_handle', '0')))\n"
        "print('OBJECTS:', ' '.join(sorted(o.dxftype() + '>' + (o.dxf.name if o.dxftype() == 'MATERIAL' else o.dxf.value)\n"
        "                                  for o in d.objects if o.dxftype() in ('MATERIAL', 'DICTIONARYVAR'))))\n"
        "for o in d.objects.query('MLINESTYLE'):\n"
        "    print('MLINESTYLE ' + o.dxf.name + ':', ' '.join(str(e.color) + '/' + e.linetype for e in o.elements))\n"
        "\" '" + vorn::win::to_utf8(path) + "'");
}

struct Hostile {
    const char* file;
    std::vector<std::pair<int, const wchar_t*>> warnings;  // every warning of the first open: line, text
    std::vector<const char*> saved;                        // lines ezdxf prints for the saved copy
};

TEST(Hostile, EachDrawingOpensWithItsFaultsNamedAndItsCopyReopensClean) {
    const Hostile cases[] = {
        // The blocks section ends in a nameless block at the end of the file (this looped for ever).
        {"blocks-end.dxf",
         {{5, L"a block without a name; it is left out with its entities"},
          {6, L"the file ends inside a BLOCK record (it is truncated)"},
          {6, L"the file ends before its EOF record (it is truncated); what was read is kept"}},
         {"*Model_Space: "}},
        // A block that holds two references of itself (drawing it was 2^64 draws).
        {"self-twice.dxf",
         {{35, L"a reference to the block \"A\" inside that block itself makes a cycle; the reference is left out"},
          {47, L"a reference to the block \"A\" inside that block itself makes a cycle; the reference is left out"}},
         {"A: LINE@0", "*Model_Space: INSERT@0>A"}},
        // A reference of the entities section that names a block of plain entities as its owner puts that
        // block in itself.
        {"owned-by-its-block.dxf",
         {{147, L"a reference to the block \"A\" inside that block itself makes a cycle; the reference is left out"}},
         {"A: LINE@0", "*Model_Space: INSERT@0>A"}},
        // A vertex among a reference's attributes and an attribute among a polyline's vertices: each
        // stranger goes, and its sequence keeps the rest.
        {"strangers-in-sequences.dxf",
         {{59, L"the VERTEX record inside a block reference's attributes is left out"},
          {105, L"the ATTRIB record inside a polyline's vertices is left out"}},
         {"A: LINE@0", "*Model_Space: INSERT@0>A POLYLINE@0"}},
        // Two blocks that hold each other: the reference that closes the cycle goes.
        {"mutual.dxf",
         {{81, L"a reference to the block \"A\" inside the block \"B\", which \"A\" holds, makes a cycle; the reference is left out"}},
         {"A: INSERT@0>B LINE@0", "B: LINE@0", "*Model_Space: INSERT@0>A"}},
        // Names no record can take: the entity goes on layer "0", the text takes "Standard", and the reader says so.
        {"refused-names.dxf",
         {{7, L"the layer name \"a/b\" is not a valid name; \"0\" is used in its place"},
          {25, L"the text style name \"x/y\" is not a valid name; \"Standard\" is used in its place"}},
         {"*Model_Space: LINE@0 TEXT@0"}},
        // Lines that end in a carriage return alone are lines.
        {"cr-only.dxf", {}, {"*Model_Space: LINE@kraj"}},
        // A block's frame out of place: never kept as entities (the copy would end its blocks early).
        {"frame-in-entities.dxf",
         {{21, L"the ENDBLK record is out of place; it is left out"}, {25, L"the BLOCK record is out of place; it is left out"}},
         {"*Model_Space: LINE@0 LINE@0"}},
        // Objects whose owner is missing, or whose owners own each other, are written with an owner
        // that is (the dictionary holding them), so that the entries naming them name what is written.
        {"lost-owners.dxf",
         {{43, L"the owner of the DICTIONARY record (handle 1E308) is not in the drawing; it is read as one without an owner"},
          {51, L"the owners of the DICTIONARY record lead round in a loop; it is given to the dictionary that holds it"}},
         {"*Model_Space: LINE@0"}},
        // A layout naming a block record that the block table does not hold (it came without a name):
        // the record is not written, so the layout goes at once, not at the copy's reopening.
        {"unlisted-block.dxf",
         {{17, L"the BLOCK_RECORD record without a name is left out"},
          {133, L"the layout \"Model\" names no block of the drawing; it is left out"}},
         {"*Model_Space: LINE@0"}},
        // The same layout named by a record kept as read: the name goes with the layout, or the copy
        // would name an object it does not hold.
        {"left-layout-named.dxf",
         {{17, L"the BLOCK_RECORD record without a name is left out"},
          {133, L"the layout \"Model\" names no block of the drawing; it is left out"},
          {167, L"group 340 of a VORN_NOTE record names the handle 1A, which is not in the drawing; the group is dropped"}},
         {"*Model_Space: LINE@0"}},
        // Classes not registered here whose flag calls their records entities: the records lie among
        // the objects, and the copy holds them as objects (before, they were not written, and the
        // layer's material and the dictionary's variable named nothing on reopening).
        {"flagged-classes.dxf", {}, {"*Model_Space: LINE@kraj", "LAYER kraj: ACDBPLACEHOLDER(#F)", "OBJECTS: DICTIONARYVAR>1:50 MATERIAL>Beton MATERIAL>ByBlock MATERIAL>ByLayer MATERIAL>Global"}},
        // Objects repeated, handles and all, in a block: they are left out there, and the material and
        // the multiline style among the objects keep their handles and their groups (before, the
        // block's copies took the handles, and the copy's reopening moved their own colours and
        // linetypes into a made-up common part).
        {"objects-in-a-block.dxf",
         {{111, L"the MATERIAL record is not an entity; it is left out"},
          {137, L"the MLINESTYLE record is not an entity; it is left out"}},
         {"A: LINE@kraj", "OBJECTS: MATERIAL>Beton MATERIAL>ByBlock MATERIAL>ByLayer MATERIAL>Global",
          "MLINESTYLE Obruba: 1/BYLAYER 5/BYLAYER"}},
        // An object of a class not registered here among the entities, with another record's colour
        // after its own marker: it cannot be told from an entity, so it is kept whole, and its colour
        // stays its own when the copy is reopened.
        {"object-among-entities.dxf", {}, {"*Model_Space: ACVORNANCHORCOLUMNTOWALL@? LINE@0"}},
        // Entities of built-in kinds that keep a group this system does not model, naming a handle no
        // record of the file has (written by kept_handles.py): the group goes with a warning, in a
        // block and in model space alike, and those naming the layer stay; the copy names nothing absent.
        {"kept-handles.dxf",
         {{2101, L"group 340 of a LINE record names the handle FFFA0, which is not in the drawing; the group is dropped"},
          {2175, L"group 340 of a LINE record names the handle FFFA2, which is not in the drawing; the group is dropped"},
          {2269, L"group 340 of a LINE record names the handle FFFA4, which is not in the drawing; the group is dropped"}},
         {"Kus: LINE@Obrubnik LWPOLYLINE@Obrubnik", "*Model_Space: INSERT@0>Kus INSERT@0>Kus INSERT@0>Kus LINE@Obrubnik LINE@Obrubnik LINE@Obrubnik"}},
        // Tables whose names come twice, in other capitals and diacritics, and a second block table:
        // each later record gets the first free name of its own and a "$" and number after it, and every
        // entity names the first record of the name it spells (the first layer "Zeď", the first "A").
        {"twice-named.dxf", {{181, L"the table BLOCK_RECORD appears twice; its records join the first"}},
         {"*Model_Space: INSERT@0>A INSERT@0>A$1 INSERT@0>DLAŽBA$1 INSERT@0>Dlažba INSERT@0>a$2 INSERT@0>dlažba$2 "
          "LINE@ZEĎ$1 LINE@Zeď LINE@Zeď",
          "A: LINE@Zeď", "DLAŽBA$1: LINE@Zeď", "a$2: LINE@Zeď", "dlažba$2: LINE@Zeď"}},
        // Lines with a subclass segment of their own after the line's, which nobody claims and which is
        // kept whole, holding a group 340: naming a handle no record has, the group goes with a warning;
        // naming the layer, it stays.
        {"trailing-handles.dxf",
         {{2051, L"group 340 of a LINE record names the handle FFFB0, which is not in the drawing; the group is dropped"}},
         {"*Model_Space: LINE@0 LINE@0"}},
        // Subclass markers with spaces, tabs or a carriage return round them name the same subclasses:
        // every entity is read (before, references and attributes were left out as damaged, and lines,
        // polylines and texts kept with their layers, points or vertices lost), and the copy writes them plain.
        {"padded-markers.dxf", {},
         {"Kus: ATTDEF@0 LINE@0",
          "*Model_Space: INSERT@Obrubnik>Kus INSERT@Obrubnik>Kus INSERT@Obrubnik>Kus LINE@Obrubnik LINE@Obrubnik "
          "LINE@Obrubnik LWPOLYLINE@Dlazba LWPOLYLINE@Dlazba LWPOLYLINE@Dlazba TEXT@Dlazba TEXT@Dlazba TEXT@Dlazba"}},
    };
    for (const Hostile& h : cases) {
        SCOPED_TRACE(h.file);
        const std::wstring path = vorn::win::from_utf8(std::string(DB_FIXTURES "/hostile/") + h.file);
        std::wstring copy = dbtest::temp_file((std::string("hostile-") + h.file).c_str());
        {
            AcDbDatabase db(false, true);
            ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << vorn::win::to_utf8(vorn::db::last_file_error());
            std::vector<std::wstring> expected;
            for (const auto& [line, text] : h.warnings) expected.push_back(path + L", line " + std::to_wstring(line) + L": " + text);
            EXPECT_EQ(vorn::db::last_file_warnings(), expected) << vorn::win::to_utf8(joined(vorn::db::last_file_warnings()));
            ASSERT_EQ(db.saveAs(copy.c_str()), Acad::eOk) << vorn::win::to_utf8(vorn::db::last_file_error());
        }
        const std::string seen = ezdxf_contents(copy);
        EXPECT_NE(seen.find("AUDIT 0\n"), std::string::npos) << seen;
        for (const char* line : h.saved) EXPECT_NE(seen.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n" << seen;
        AcDbDatabase again(false, true);
        ASSERT_EQ(again.readDwgFile(copy.c_str()), Acad::eOk) << vorn::win::to_utf8(vorn::db::last_file_error());
        EXPECT_EQ(vorn::db::last_file_warnings(), std::vector<std::wstring>{}) << vorn::win::to_utf8(joined(vorn::db::last_file_warnings()));
    }
}

// A path that is there but is no file says what it is, and a named pipe without a writer does not
// hold the open up.
TEST(Hostile, APathThatIsNoFileSaysWhatItIs) {
    const std::string fifo = dbtest::temp_dir() + "/pipe.dxf";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, const wchar_t*> cases[] = {
        {"/dev/zero", L"/dev/zero is a device, not a drawing"},
        {fifo, L" is a named pipe, not a drawing"},
        {dbtest::temp_dir(), L" is a folder, not a drawing"},
        {dbtest::temp_dir() + "/absent.dxf", L"absent.dxf: no such drawing"},
    };
    for (const auto& [where, why] : cases) {
        SCOPED_TRACE(where);
        AcDbDatabase db(false, true);
        const std::wstring p = vorn::win::from_utf8(where);
        EXPECT_NE(db.readDwgFile(p.c_str()), Acad::eOk);
        const std::wstring& error = vorn::db::last_file_error();
        EXPECT_NE(error.find(why), std::wstring::npos) << vorn::win::to_utf8(error);
    }
    ::unlink(fifo.c_str());
}

// A line that is no group code is shown without the control characters it holds.
TEST(Hostile, ARefusedLineIsShownWithoutItsControlCharacters) {
    std::wstring path = dbtest::temp_file("control.dxf");
    std::FILE* f = std::fopen(vorn::win::to_utf8(path).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("Plan\x1b[2J\tdlažby\n  0\nEOF\n", f);
    std::fclose(f);
    AcDbDatabase db(false, true);
    EXPECT_EQ(db.readDwgFile(path.c_str()), Acad::eDxfReadAborted);
    const std::wstring& why = vorn::db::last_file_error();
    EXPECT_NE(why.find(L"\"Plan\\x1B[2J\\x09dlažby\" is not a group code"), std::wstring::npos) << vorn::win::to_utf8(why);
    EXPECT_EQ(std::count_if(why.begin(), why.end(), [](wchar_t c) { return c < 0x20; }), 0);
}

}  // namespace
