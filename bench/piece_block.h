// A piece's block as a fill writes one, for the benchmarks that make fills of their own.
#pragma once

#include <arx/db.h>

#include <string>

namespace vorn::bench {

// Adds a block of a w x h outline from the block's origin and the attribute definition that carries
// the piece's id (shown as `defaultId` until a reference gives its own); false if the table refuses it.
inline bool add_piece_block(AcDbBlockTable* bt, const std::wstring& name, double w, double h, const wchar_t* defaultId,
                            AcDbObjectId& id) {
    auto* record = new AcDbBlockTableRecord;
    record->setName(name.c_str());
    if (bt->add(id, record) != Acad::eOk) {
        delete record;
        return false;
    }
    auto* outline = new AcDbPolyline;
    const double pts[][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (unsigned k = 0; k < 4; ++k) outline->addVertexAt(k, AcGePoint2d(pts[k][0], pts[k][1]));
    outline->setClosed(true);
    record->appendAcDbEntity(outline);
    outline->close();
    auto* def = new AcDbAttributeDefinition({10, 10, 0}, defaultId, L"ID", L"ID");
    record->appendAcDbEntity(def);
    def->close();
    record->close();
    return true;
}

}  // namespace vorn::bench
