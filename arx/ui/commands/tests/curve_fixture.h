// A fresh working drawing with a piece block and a picked curve in model space, and an engine run on
// it, for the curve placement tests.
#pragma once

#include "fill_fixture.h"

#include "curveplacement.h"

#include "shared/dbutil.h"

#include <arx/db/extents.h>

#include <functional>
#include <vector>

class CurveFixture : public FillFixture {
protected:
    // The rectangle piece "K" of length x depth with its base point at its lower left corner.
    AcDbObjectId make_rect_piece(double length, double depth, const wchar_t* name = L"K") {
        return make_block(name, {make_rect(0, 0, length, depth)});
    }
    // Appends the curve to model space (the engine opens the picked curve by its id).
    AcDbObjectId add_curve(AcDbEntity* curve) {
        AcDbObjectId id;
        EXPECT_TRUE(AppendEntityToBlock(curve, id, L"*Model_Space"));
        curve->close();
        return id;
    }

    struct Run {
        bool ok = false;
        AcDbVoidPtrArray results;
        std::vector<int> totals;
        ~Run() {
            for (int i = 0; i < results.length(); ++i) delete static_cast<AcRxObject*>(results[i]);
        }
        std::vector<AcDbBlockReference*> pieces() const {
            std::vector<AcDbBlockReference*> out;
            for (int i = 0; i < results.length(); ++i)
                if (auto* r = AcDbBlockReference::cast(static_cast<AcRxObject*>(results[i]))) out.push_back(r);
            return out;
        }
    };

    static int record_total(int total, int, void* context) {
        auto* totals = static_cast<std::vector<int>*>(context);
        if (totals->empty() || totals->back() != total) totals->push_back(total);
        return 1;
    }

    // Generates along the curve with the block; setup changes the engine's options first.
    void generate(Run& run, AcDbObjectId curve, AcDbObjectId block, std::function<void(CCurvePlacement&)> setup = {}) {
        engine = std::make_unique<CCurvePlacement>();
        engine->SetCurveId(curve);
        engine->SetBlockId(block);
        engine->SetCorner(1);
        engine->SetProgressCallback(record_total, &run.totals);
        if (setup) setup(*engine);
        run.ok = engine->Generate(run.results, nullptr);
    }

public:
    static AcGePoint3d centre_of(const AcDbEntity* ent) {
        AcDbExtents ext;
        ent->getGeomExtents(ext);
        return ext.minPoint() + (ext.maxPoint() - ext.minPoint()) / 2;
    }
    // The direction the piece's x axis points to.
    static AcGeVector3d x_axis_of(const AcDbBlockReference* ref) {
        return ref->blockTransform() * AcGeVector3d(1, 0, 0);
    }

protected:
    std::unique_ptr<CCurvePlacement> engine;
};
