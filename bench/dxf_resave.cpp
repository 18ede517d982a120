// Reads a drawing and saves it again, printing the reader's warnings and the box model space draws
// (to which the host fits the view on opening, every bit of it): two builds of the reader give the
// same copies, warnings and boxes for the same drawings (bench/resave_check.sh compares them).
#include <arx/db.h>

#include <win/text.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DRAWING.dxf COPY.dxf\n", argv[0]);
        return 2;
    }
    std::wstring in = vorn::win::from_utf8(argv[1]), out = vorn::win::from_utf8(argv[2]);
    AcDbDatabase db(false, true);
    if (db.readDwgFile(in.c_str()) != Acad::eOk) {
        std::printf("refused: %s\n", vorn::win::to_utf8(vorn::db::last_file_error()).c_str());
        return 0;
    }
    for (const std::wstring& w : vorn::db::last_file_warnings()) std::printf("%s\n", vorn::win::to_utf8(w).c_str());
    AcDbObjectIdArray drawn;
    AcDbBlockTable* bt = nullptr;
    AcDbBlockTableRecord* ms = nullptr;
    if (db.getBlockTable(bt) == Acad::eOk) {
        if (bt->getAt(ACDB_MODEL_SPACE, ms, AcDb::kForRead) == Acad::eOk) {
            drawn = ms->entityIds();
            ms->close();
        }
        bt->close();
    }
    AcGePoint3d lo, hi;
    if (vorn::db::drawn_extents(drawn, lo, hi))
        std::printf("drawn box %a %a %a  %a %a %a\n", lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
    else
        std::printf("drawn box none\n");
    if (db.saveAs(out.c_str()) != Acad::eOk) {
        std::printf("save failed: %s\n", vorn::win::to_utf8(vorn::db::last_file_error()).c_str());
        return 1;
    }
    return 0;
}
