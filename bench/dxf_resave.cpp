// Reads a drawing and saves it again, printing the reader's warnings: two builds of the reader give the
// same copies and the same warnings for the same drawings (bench/resave_check.sh compares them).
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
    if (db.saveAs(out.c_str()) != Acad::eOk) {
        std::printf("save failed: %s\n", vorn::win::to_utf8(vorn::db::last_file_error()).c_str());
        return 1;
    }
    return 0;
}
