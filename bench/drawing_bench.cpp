// The drawing database at scale: 500,000 block references with one attribute each, saved as DXF and
// read back. Reports seconds for each step and the peak resident memory.
#include <arx/db.h>

#include <win/text.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long peak_mib() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 500000;
    std::string file = "/tmp/vorn-drawing-bench-" + std::to_string(::getpid()) + ".dxf";
    std::wstring path = vorn::win::from_utf8(file);
    auto t0 = std::chrono::steady_clock::now();
    {
        AcDbDatabase db;
        AcDbBlockTable* bt = nullptr;
        db.getBlockTable(bt, AcDb::kForWrite);
        auto* piece = new AcDbBlockTableRecord;
        piece->setName(L"PIECE");
        AcDbObjectId pieceId;
        bt->add(pieceId, piece);
        auto* outline = new AcDbPolyline;
        outline->addVertexAt(0, {0, 0});
        outline->addVertexAt(1, {200, 0});
        outline->addVertexAt(2, {200, 100});
        outline->addVertexAt(3, {0, 100});
        outline->setClosed(true);
        piece->appendAcDbEntity(outline);
        outline->close();
        auto* def = new AcDbAttributeDefinition({10, 10, 0}, L"", L"ID", L"ID");
        def->setInvisible(true);
        piece->appendAcDbEntity(def);
        def->close();
        piece->close();
        AcDbBlockTableRecord* ms = nullptr;
        bt->getAt(ACDB_MODEL_SPACE, ms, AcDb::kForWrite);
        bt->close();
        for (int i = 0; i < count; ++i) {
            AcGePoint3d at((i % 1000) * 200.0, (i / 1000) * 100.0, 0);
            auto* ref = new AcDbBlockReference(at, pieceId);
            auto* att = new AcDbAttribute(at + AcGeVector3d(10, 10, 0), L"DL-0815", L"ID");
            att->setInvisible(true);
            ref->appendAttribute(att);
            ms->appendAcDbEntity(ref);
            ref->close();
        }
        ms->close();
        std::printf("build   %8.2f s  (%d references, %d objects)\n", seconds_since(t0), count, db.approxNumObjects());
        auto t1 = std::chrono::steady_clock::now();
        if (db.saveAs(path.c_str()) != Acad::eOk) {
            std::printf("save failed: %ls\n", vorn::db::last_file_error().c_str());
            return 1;
        }
        std::printf("save    %8.2f s\n", seconds_since(t1));
    }
    auto t2 = std::chrono::steady_clock::now();
    {
        AcDbDatabase db(false, true);
        if (db.readDwgFile(path.c_str()) != Acad::eOk) {
            std::printf("read failed: %ls\n", vorn::db::last_file_error().c_str());
            return 1;
        }
        std::printf("reopen  %8.2f s  (%d objects)\n", seconds_since(t2), db.approxNumObjects());
    }
    std::printf("peak    %8ld MiB resident\n", peak_mib());
    ::unlink(file.c_str());
    return 0;
}
