// A fresh working drawing with piece and pattern blocks made in it, for the fill tests.
#pragma once

#include "shared/blkutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/circle.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/polyline.h>
#include <arx/db/text.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline AcDbPolyline* make_polyline(const std::vector<std::pair<double, double>>& pts, bool closed = true,
                                   const std::vector<double>& bulges = {}) {
    auto* pl = new AcDbPolyline;
    for (size_t i = 0; i < pts.size(); ++i)
        pl->addVertexAt(static_cast<unsigned>(i), AcGePoint2d(pts[i].first, pts[i].second),
                        i < bulges.size() ? bulges[i] : 0.0);
    pl->setClosed(closed);
    return pl;
}

inline AcDbPolyline* make_rect(double x0, double y0, double x1, double y1) {
    return make_polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

class FillFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override { acdbHostApplicationServices()->setWorkingDatabase(nullptr); }

    // A block of the entities (taken over), optionally with an "ID" attribute definition.
    AcDbObjectId make_block(const wchar_t* name, std::vector<AcDbEntity*> ents, bool withId = false) {
        AcDbVoidPtrArray arr;
        for (auto* e : ents) arr.append(e);
        if (withId) arr.append(new AcDbAttributeDefinition(AcGePoint3d(10, 10, 0), L"P-1", L"ID", L"ID"));
        AcDbObjectId id;
        EXPECT_TRUE(CreateBlockDefinition(arr, name, id));
        for (int i = 0; i < arr.length(); ++i) delete static_cast<AcDbEntity*>(arr[i]);
        return id;
    }
    // The 200 x 100 piece "P" with its base point at its lower left corner.
    AcDbObjectId make_piece(double dx = 0.0, bool withId = true) {
        return make_block(L"P", {make_rect(dx, 0, dx + 200, 100)}, withId);
    }

    std::unique_ptr<AcDbDatabase> db;
};

// The results of a fill, sorted into whole pieces (references of the block) and cut pieces.
struct FillResult {
    std::vector<AcDbBlockReference*> whole, cut;
    int others = 0;
    AcDbVoidPtrArray all;
    ~FillResult() {
        for (int i = 0; i < all.length(); ++i) delete static_cast<AcRxObject*>(all[i]);
    }
};

inline std::wstring block_name_of(const AcDbBlockReference* ref) {
    std::unique_ptr<ACHAR[]> name(GetBlockReferenceName(ref));
    return name ? std::wstring(name.get()) : std::wstring();
}
