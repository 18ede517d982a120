// vsplineconvert: a spline replaced by a lightweight polyline of equal straight segments along it.
#include "commands.h"

#include "../dlgsplineconvert.h"

#include "shared/autotrans.h"
#include "shared/dbutil.h"
#include "shared/mkresource.h"

#include <arx/db/block_table.h>
#include <arx/db/open.h>
#include <arx/db/polyline.h>
#include <arx/db/spline.h>
#include <arx/ed/frame.h>
#include <arx/ge/tol.h>
#include <arx/rx/print.h>

#include <memory>

namespace {

struct SplineChoice {
    AcDbObjectId spline;
    AcDbObjectId layer;
    int count = 0;
    bool deleteOriginal = false;
};

bool chooseSpline(SplineChoice& choice) {
    CMkResourceOverride resources(MkModuleResourceHandle());
    CDlgSplineConvert dlg(acedGetAcadFrame());
    if (dlg.DoModal() != IDOK) return false;
    choice.spline = dlg.GetSplineId();
    choice.layer = dlg.GetLayerId();
    choice.count = dlg.GetSegmentCount();
    choice.deleteOriginal = dlg.GetDeleteOriginal();
    return true;
}

// The vertices at count + 1 equal distances along the spline, the last one at its end: each
// distance is computed from the start, so no sum of steps falls short of the end and doubles it.
// The polyline lies in the world XY plane, so its vertices are the points' world x and y.
bool addVertices(const AcDbSpline* spline, int count, AcDbPolyline* polyline) {
    double start = 0.0, end = 0.0, d0 = 0.0, d1 = 0.0;
    if (spline->getStartParam(start) != Acad::eOk || spline->getEndParam(end) != Acad::eOk ||
        spline->getDistAtParam(start, d0) != Acad::eOk || spline->getDistAtParam(end, d1) != Acad::eOk)
        return false;
    if (d1 - d0 <= AcGeContext::gTol.equalPoint()) {
        acutPrintf(L"\nCHYBA: Spline má nulovou délku.");
        return false;
    }
    for (int i = 0; i <= count; ++i) {
        double distance = i == count ? d1 : d0 + i * (d1 - d0) / count;
        AcGePoint3d point;
        if (spline->getPointAtDist(distance, point) != Acad::eOk) return false;
        polyline->addVertexAt(static_cast<unsigned int>(i), AcGePoint2d(point.x, point.y));
    }
    return true;
}

bool SplineConvertWorker() {
    SplineChoice choice;
    if (!chooseSpline(choice) || choice.count < 1) return false;
    AcDbSpline* spline = nullptr;
    if (acdbOpenObject(spline, choice.spline, AcDb::kForRead) != Acad::eOk) return false;
    std::unique_ptr<AcDbSpline, void (*)(AcDbSpline*)> closeSpline(spline, [](AcDbSpline* s) { s->close(); });
    // A spline that may not be erased makes no polyline either: half a conversion is none.
    if (choice.deleteOriginal && IsOnLockedLayer(spline)) {
        ReportLockedLayer();
        return false;
    }
    auto polyline = std::make_unique<AcDbPolyline>();
    polyline->setDatabaseDefaults();
    polyline->setLayer(choice.layer);
    if (!addVertices(spline, choice.count, polyline.get())) return false;
    AcDbObjectId id;
    if (!AppendEntityToBlock(polyline.get(), id, ACDB_MODEL_SPACE)) return false;
    polyline.release()->close();
    if (choice.deleteOriginal && spline->upgradeOpen() == Acad::eOk) spline->erase();
    return true;
}

}  // namespace

void cmdSplineConvert() {
    RunWorkerInTransaction(SplineConvertWorker, L"Během provádění příkazu došlo k výjimce.", ExceptionBoxOwner::kMainWindow);
}
