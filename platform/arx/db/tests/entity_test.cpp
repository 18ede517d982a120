// Entities: the curve protocol from the geometry library, transforms, explode of nested references,
// deep clones, intersections and the insertion of a side drawing as a block.
#include "test_support.h"

#include <arx/gi/recorder.h>
#include <win/text.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using dbtest::make_block;

TEST(Entity, CurveProtocolFollowsTheGeometry) {
    AcDbArc arc({0, 0, 0}, 2.0, 0.0, M_PI / 2);
    double s = 0, e = 0, d = 0;
    ASSERT_EQ(arc.getStartParam(s), Acad::eOk);
    ASSERT_EQ(arc.getEndParam(e), Acad::eOk);
    EXPECT_DOUBLE_EQ(s, 0.0);
    EXPECT_NEAR(e, M_PI / 2, 1e-12);
    ASSERT_EQ(arc.getDistAtParam(e, d), Acad::eOk);
    EXPECT_NEAR(d, M_PI, 1e-9);
    AcGePoint3d p;
    ASSERT_EQ(arc.getPointAtDist(M_PI / 2, p), Acad::eOk);
    EXPECT_NEAR(p.x, std::sqrt(2.0), 1e-9);
    AcDbPolyline pl;
    pl.addVertexAt(0, {0, 0});
    pl.addVertexAt(1, {10, 0});
    pl.addVertexAt(2, {10, 10});
    ASSERT_EQ(pl.getEndParam(e), Acad::eOk);
    EXPECT_DOUBLE_EQ(e, 2.0);
    ASSERT_EQ(pl.getPointAtParam(1.5, p), Acad::eOk);
    EXPECT_TRUE(p.isEqualTo({10, 5, 0}));
    AcDbExtents ext;
    ASSERT_EQ(arc.getGeomExtents(ext), Acad::eOk);
    EXPECT_NEAR(ext.maxPoint().y, 2.0, 1e-12);
}

// A point is on a curve, and has its distance along it, by the same rule wherever the drawing lies:
// a point a millimetre or a hundredth beside the curve is beside it in a national grid too, and a
// point on it gets the distance a model of the curve gives. Each curve is described from its own
// origin, so the model's figures carry no rounding of the far coordinates.
TEST(Entity, PointsOnACurveAreJudgedAlikeWhereverTheCurveLies) {
    struct Case {
        const char* what;
        std::function<AcDbCurve*(const AcGePoint3d& o)> make;
        AcGeVector2d on;      // the point on the curve, from the origin
        AcGeVector2d normal;  // unit, across the curve there
        double dist;          // the model's distance along the curve to that point
    };
    const double zigzag = std::hypot(100.0, 50.0);
    // A quarter of an ellipse of semi-axes 3000 and 1500, by Simpson's rule on its speed.
    double quarter = 0;
    {
        const int n = 20000;
        auto speed = [](double u) { return std::hypot(3000 * std::sin(u), 1500 * std::cos(u)); };
        for (int k = 0; k <= n; ++k) {
            double w = (k == 0 || k == n) ? 1 : (k % 2 ? 4 : 2);
            quarter += w * speed(M_PI / 2 * k / n);
        }
        quarter *= M_PI / 2 / n / 3;
    }
    const Case cases[] = {
        {"line", [](const AcGePoint3d& o) { return new AcDbLine(o, o + AcGeVector3d(3000, 4000, 0)); },
         {1500, 2000}, {0.8, -0.6}, 2500},
        {"arc", [](const AcGePoint3d& o) { return new AcDbArc(o, 2000.0, 0.0, M_PI / 2); },
         {2000 * std::cos(M_PI / 4), 2000 * std::sin(M_PI / 4)}, {std::cos(M_PI / 4), std::sin(M_PI / 4)},
         2000 * M_PI / 4},
        {"circle", [](const AcGePoint3d& o) { return new AcDbCircle(o, AcGeVector3d::kZAxis, 1500.0); },
         {1500 * std::cos(1.0), 1500 * std::sin(1.0)}, {std::cos(1.0), std::sin(1.0)}, 1500.0},
        {"short polyline",
         [](const AcGePoint3d& o) {
             auto* pl = new AcDbPolyline;
             const double xy[4][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {2000, 1000}};
             for (unsigned i = 0; i < 4; ++i) pl->addVertexAt(i, AcGePoint2d(o.x + xy[i][0], o.y + xy[i][1]));
             return pl;
         },
         {1000, 400}, {1, 0}, 1400},
        {"long polyline",
         [](const AcGePoint3d& o) {
             auto* pl = new AcDbPolyline;
             for (unsigned i = 0; i < 40; ++i) pl->addVertexAt(i, AcGePoint2d(o.x + 100.0 * i, o.y + 50.0 * (i % 2)));
             return pl;
         },
         {2050, 25}, AcGeVector2d(50, -100).normal(), 20.5 * zigzag},
        {"ellipse",
         [](const AcGePoint3d& o) {
             return new AcDbEllipse(o, AcGeVector3d::kZAxis, AcGeVector3d(3000, 0, 0), 0.5, 0.0, 2 * M_PI);
         },
         {0, 1500}, {0, 1}, quarter},
    };
    const AcGePoint3d places[] = {{0, 0, 0}, {1e6, 1e6, 0}, {5e6, -3e6, 0}, {-7.4e8, -1.04e9, 0}};
    for (const Case& c : cases) {
        for (const AcGePoint3d& o : places) {
            std::unique_ptr<AcDbCurve> curve(c.make(o));
            const AcGePoint3d on = o + AcGeVector3d(c.on.x, c.on.y, 0);
            const AcGeVector3d across(c.normal.x, c.normal.y, 0);
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(o.x) + ", " + std::to_string(o.y));
            for (int round = 0; round < 2; ++round) {  // the second round asks a long polyline's kept form
                double d = 0, u = 0;
                ASSERT_EQ(curve->getDistAtPoint(on, d), Acad::eOk);
                EXPECT_NEAR(d, c.dist, 1e-5);
                ASSERT_EQ(curve->getParamAtPoint(on, u), Acad::eOk);
                AcGePoint3d at;
                ASSERT_EQ(curve->getPointAtDist(c.dist, at), Acad::eOk);
                EXPECT_NEAR(at.distanceTo(on), 0.0, 1e-5);
                for (double off : {1.0, 0.01}) {
                    const AcGePoint3d beside = on + across * off;
                    EXPECT_EQ(curve->getDistAtPoint(beside, d), Acad::eInvalidInput) << off << " beside";
                    EXPECT_EQ(curve->getParamAtPoint(beside, u), Acad::eInvalidInput) << off << " beside";
                    AcGePoint3d nearest;
                    ASSERT_EQ(curve->getClosestPointTo(beside, nearest), Acad::eOk);
                    EXPECT_NEAR(nearest.distanceTo(on), 0.0, 1e-5) << off << " beside";
                }
                // A distance a millimetre past the end is no distance along the curve, nor a parameter
                // that far past it a parameter of the curve.
                double start = 0, end = 0, length = 0;
                ASSERT_EQ(curve->getStartParam(start), Acad::eOk);
                ASSERT_EQ(curve->getEndParam(end), Acad::eOk);
                ASSERT_EQ(curve->getDistAtParam(end, length), Acad::eOk);
                EXPECT_EQ(curve->getPointAtDist(length + 1.0, at), Acad::eInvalidInput);
                EXPECT_EQ(curve->getPointAtDist(length, at), Acad::eOk);
                const double millimetre = (end - start) / length;
                EXPECT_EQ(curve->getPointAtParam(end + millimetre, at), Acad::eInvalidInput);
                EXPECT_EQ(curve->getDistAtParam(end + millimetre, d), Acad::eInvalidInput);
                EXPECT_EQ(curve->getPointAtParam(end, at), Acad::eOk);
            }
        }
    }
}

TEST(Entity, IntersectionsInEveryMode) {
    AcDbLine a({0, 0, 0}, {1, 0, 0});
    AcDbLine b({5, -1, 0}, {5, 1, 0});
    AcGePoint3dArray pts;
    ASSERT_EQ(a.intersectWith(&b, AcDb::kOnBothOperands, pts), Acad::eOk);
    EXPECT_EQ(pts.length(), 0);
    ASSERT_EQ(a.intersectWith(&b, AcDb::kExtendThis, pts), Acad::eOk);
    ASSERT_EQ(pts.length(), 1);
    EXPECT_TRUE(pts[0].isEqualTo({5, 0, 0}));
    AcDbCircle c({0, 0, 0}, AcGeVector3d::kZAxis, 3);
    pts.removeAll();
    ASSERT_EQ(a.intersectWith(&c, AcDb::kExtendThis, pts), Acad::eOk);
    EXPECT_EQ(pts.length(), 2);
}

// A long polyline keeps its geometric form between questions: every kind of edit must show in the
// next intersection.
TEST(Entity, IntersectionsOfALongPolylineFollowEveryEdit) {
    // A zigzag along x: 40 vertices, up to y = 10 at x = 0, 20, 40, ...; the line y = 5.2 meets each
    // of its 39 segments once (and the closing segment elsewhere).
    auto make_comb = [] {
        auto comb = std::make_unique<AcDbPolyline>();
        for (unsigned i = 0; i < 40; ++i) comb->addVertexAt(i, AcGePoint2d(10.0 * i, (i % 2) ? 0.0 : 10.0));
        return comb;
    };
    AcDbLine probe({-100, 5.2, 0}, {1000, 5.2, 0});
    auto count = [&](const AcDbPolyline& p) {
        AcGePoint3dArray pts;
        EXPECT_EQ(p.intersectWith(&probe, AcDb::kOnBothOperands, pts), Acad::eOk);
        return pts.length();
    };
    struct Edit {
        const char* what;
        std::function<void(AcDbPolyline&)> apply;
        int hits;
    };
    const Edit edits[] = {
        {"unchanged", [](AcDbPolyline&) {}, 39},
        {"a tooth lowered", [](AcDbPolyline& p) { p.setPointAt(0, AcGePoint2d(0, 1)); }, 38},
        {"a flank bulged", [](AcDbPolyline& p) { p.setBulgeAt(0, 1.0); }, 39},
        {"moved up", [](AcDbPolyline& p) { p.transformBy(AcGeMatrix3d::translation({0, 20, 0})); }, 0},
        {"closed", [](AcDbPolyline& p) { p.setClosed(true); }, 40},
        {"a vertex removed", [](AcDbPolyline& p) { p.removeVertexAt(39); }, 38},
        {"raised off the plane", [](AcDbPolyline& p) { p.setElevation(3.0); }, 0},
        {"a tooth's grip pulled down",
         [](AcDbPolyline& p) {
             AcDbIntArray grip;
             grip.append(0);
             p.moveGripPointsAt(grip, AcGeVector3d(0, -9, 0));
         },
         38},
        {"a tooth added", [](AcDbPolyline& p) { p.addVertexAt(40, AcGePoint2d(400, 10)); }, 40},
        {"cut back to 20 vertices", [](AcDbPolyline& p) { p.reset(true, 20); }, 19},
        {"copied from one moved up",
         [&](AcDbPolyline& p) {
             auto other = make_comb();
             other->transformBy(AcGeMatrix3d::translation({0, 20, 0}));
             p.copyFrom(other.get());
         },
         0},
    };
    for (const Edit& e : edits) {
        auto comb = make_comb();
        EXPECT_EQ(count(*comb), 39) << e.what;  // asked twice, so that the form is kept
        EXPECT_EQ(count(*comb), 39) << e.what;
        e.apply(*comb);
        EXPECT_EQ(count(*comb), e.hits) << e.what;
    }
}

// An old-style polyline keeps its form too, though its vertices are objects of their own: a vertex
// moved through itself, one appended, the closing and the elevation show in the next intersection.
TEST(Entity, IntersectionsOfALongOldStylePolylineFollowEveryEdit) {
    AcDbLine probe({-100, 5.2, 0}, {1000, 5.2, 0});
    struct Edit {
        const char* what;
        std::function<void(AcDbDatabase&, AcDbObjectId)> apply;
        int hits;
    };
    auto first_vertex = [](AcDbObjectId id, const std::function<void(AcDb2dVertex&)>& change) {
        AcDbObjectPointer<AcDb2dPolyline> pl(id, AcDb::kForRead);
        ASSERT_EQ(pl.openStatus(), Acad::eOk);
        std::unique_ptr<AcDbObjectIterator> it(pl->vertexIterator());
        it->start();
        AcDbObjectPointer<AcDb2dVertex> v(it->objectId(), AcDb::kForWrite);
        ASSERT_EQ(v.openStatus(), Acad::eOk);
        change(*v.object());
    };
    const Edit edits[] = {
        {"unchanged", [](AcDbDatabase&, AcDbObjectId) {}, 39},
        {"a tooth lowered through its vertex",
         [&](AcDbDatabase&, AcDbObjectId id) { first_vertex(id, [](AcDb2dVertex& v) { v.setPosition({0, 1, 0}); }); }, 38},
        {"a vertex appended",
         [](AcDbDatabase&, AcDbObjectId id) {
             AcDbObjectPointer<AcDb2dPolyline> pl(id, AcDb::kForWrite);
             ASSERT_EQ(pl.openStatus(), Acad::eOk);
             ASSERT_EQ(pl->appendVertex(new AcDb2dVertex({400, 10, 0})), Acad::eOk);
         },
         40},
        {"closed",
         [](AcDbDatabase&, AcDbObjectId id) {
             AcDbObjectPointer<AcDb2dPolyline> pl(id, AcDb::kForWrite);
             ASSERT_EQ(pl.openStatus(), Acad::eOk);
             ASSERT_EQ(pl->makeClosed(), Acad::eOk);
         },
         40},
        {"raised off the plane",
         [](AcDbDatabase&, AcDbObjectId id) {
             AcDbObjectPointer<AcDb2dPolyline> pl(id, AcDb::kForWrite);
             ASSERT_EQ(pl.openStatus(), Acad::eOk);
             ASSERT_EQ(pl->setElevation(3.0), Acad::eOk);
         },
         0},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        AcDbDatabase db;
        // The zigzag of the lightweight polyline's test, 40 vertices.
        AcGePoint3dArray pts;
        for (int i = 0; i < 40; ++i) pts.append(AcGePoint3d(10.0 * i, (i % 2) ? 0.0 : 10.0, 0));
        AcDbObjectId id = dbtest::add(db, new AcDb2dPolyline(AcDb::k2dSimplePoly, pts));
        auto count = [&] {
            AcDbObjectPointer<AcDb2dPolyline> pl(id, AcDb::kForRead);
            EXPECT_EQ(pl.openStatus(), Acad::eOk);
            AcGePoint3dArray hits;
            EXPECT_EQ(pl->intersectWith(&probe, AcDb::kOnBothOperands, hits), Acad::eOk);
            return hits.length();
        };
        EXPECT_EQ(count(), 39);  // asked twice, so that the form and its index are kept
        EXPECT_EQ(count(), 39);
        e.apply(db, id);
        EXPECT_EQ(count(), e.hits);
    }
}

// Splines and ellipses keep their form, with its flattening and extents, between questions: every
// kind of change must show in the next intersection and in the extents.
TEST(Entity, IntersectionsOfASplineOrEllipseFollowEveryChange) {
    // A wave through fit points along x, crossing y = 0 between each two of them; the probe runs
    // along y = 0.5.
    auto wave = [] {
        AcGePoint3dArray fit;
        for (int i = 0; i < 8; ++i) fit.append(AcGePoint3d(100.0 * i, (i % 2) ? -40.0 : 40.0, 0));
        return fit;
    };
    AcDbLine probe({-100, 0.5, 0}, {1000, 0.5, 0});
    auto count = [&](const AcDbCurve& c) {
        AcGePoint3dArray pts;
        EXPECT_EQ(c.intersectWith(&probe, AcDb::kOnBothOperands, pts), Acad::eOk);
        return pts.length();
    };
    auto top = [](const AcDbCurve& c) {
        AcDbExtents ext;
        EXPECT_EQ(c.getGeomExtents(ext), Acad::eOk);
        return ext.maxPoint().y;
    };
    // The same wave given by its control points.
    auto nurbs_of = [](const AcDbSpline& s, AcGePoint3dArray& ctrl, AcGeDoubleArray& knots) {
        int degree = 0;
        bool rational = false, closed = false, periodic = false;
        AcGeDoubleArray weights;
        double ct = 0, kt = 0;
        s.getNurbsData(degree, rational, closed, periodic, ctrl, knots, weights, ct, kt);
        return degree;
    };
    struct Change {
        const char* what;
        bool byControlPoints;  // the spline given by its control points, not its fit points
        std::function<void(AcDbSpline&)> apply;
        int hits;
        double rise;  // of the extents' top: exactly this much, or (not exact) more than this
        bool exact;
    };
    const Change changes[] = {
        {"unchanged", false, [](AcDbSpline&) {}, 7, 0, true},
        {"a fit point moved by its grip", false,
         [](AcDbSpline& s) { s.moveGripPointsAt(AcDbIntArray{3}, AcGeVector3d(0, 100, 0)); }, 5, 1, false},
        {"moved up", false, [](AcDbSpline& s) { s.transformBy(AcGeMatrix3d::translation({0, 250, 0})); }, 0, 250, true},
        {"control points moved up", true,
         [&](AcDbSpline& s) {
             AcGePoint3dArray ctrl;
             AcGeDoubleArray knots;
             int degree = nurbs_of(s, ctrl, knots);
             for (int i = 0; i < ctrl.length(); ++i) ctrl[i].y += 250.0;
             ASSERT_EQ(s.setNurbsData(degree, false, false, false, ctrl, knots, AcGeDoubleArray()), Acad::eOk);
         },
         0, 250, true},
        {"every control point dragged by its grip", true,
         [](AcDbSpline& s) {
             AcDbIntArray all;
             for (int i = 0; i < s.numControlPoints(); ++i) all.append(i);
             s.moveGripPointsAt(all, AcGeVector3d(0, 250, 0));
         },
         0, 250, true},
        {"read from a file", true,
         [&](AcDbSpline& s) {
             // The wave 250 higher, saved and read back, its data taken over as an undo does.
             AcGePoint3dArray fit = wave();
             for (int i = 0; i < fit.length(); ++i) fit[i].y += 250.0;
             AcDbDatabase db;
             AcDbObjectId id = dbtest::add(db, new AcDbSpline(fit));
             std::wstring file = dbtest::temp_file("spline-change.dxf");
             ASSERT_EQ(db.dxfOut(file.c_str()), Acad::eOk);
             AcDbDatabase back(false, true);
             ASSERT_EQ(back.dxfIn(file.c_str()), Acad::eOk);
             AcDbObjectId found;
             ASSERT_EQ(back.getAcDbObjectId(found, false, id.handle()), Acad::eOk);
             AcDbObjectPointer<AcDbSpline> read(found, AcDb::kForRead);
             ASSERT_EQ(read.openStatus(), Acad::eOk);
             AcGePoint3dArray ctrl;
             AcGeDoubleArray knots;
             int degree = nurbs_of(*read.object(), ctrl, knots);
             ASSERT_EQ(s.setNurbsData(degree, false, false, false, ctrl, knots, AcGeDoubleArray()), Acad::eOk);
         },
         0, 250, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        AcDbSpline spline(wave());
        if (c.byControlPoints) {
            AcGePoint3dArray ctrl;
            AcGeDoubleArray knots;
            int degree = nurbs_of(spline, ctrl, knots);
            ASSERT_EQ(spline.setNurbsData(degree, false, false, false, ctrl, knots, AcGeDoubleArray()), Acad::eOk);
        }
        EXPECT_EQ(count(spline), 7);  // asked twice, so that the form is kept
        EXPECT_EQ(count(spline), 7);
        const double before = top(spline);
        c.apply(spline);
        EXPECT_EQ(count(spline), c.hits);
        if (c.exact) EXPECT_NEAR(top(spline), before + c.rise, 1e-6);
        else EXPECT_GT(top(spline), before + c.rise);
    }

    // An ellipse: a change of its axes or of its ends.
    AcDbEllipse ellipse({0, 0, 0}, AcGeVector3d::kZAxis, {300, 0, 0}, 0.5);
    AcDbLine across({-500, 100, 0}, {500, 100, 0});
    auto meets = [&] {
        AcGePoint3dArray pts;
        EXPECT_EQ(ellipse.intersectWith(&across, AcDb::kOnBothOperands, pts), Acad::eOk);
        return pts.length();
    };
    EXPECT_EQ(meets(), 2);
    EXPECT_EQ(meets(), 2);
    ASSERT_EQ(ellipse.set({0, 0, 0}, AcGeVector3d::kZAxis, {300, 0, 0}, 0.2), Acad::eOk);
    EXPECT_EQ(meets(), 0);
    ASSERT_EQ(ellipse.set({0, 0, 0}, AcGeVector3d::kZAxis, {300, 0, 0}, 0.5, M_PI / 2, 3 * M_PI / 2), Acad::eOk);
    EXPECT_EQ(meets(), 1);
}

// A closed spline given by its fit points alone (as other programs write it) runs back from its last
// fit point to its first: that span bounds its region and is met; an open one has neither.
TEST(Entity, AClosedFitPointSplineOfAnotherWriterHasItsClosingSpan) {
    const std::string file = dbtest::temp_dir() + "/fit-splines.dxf";
    // Twelve points of an ellipse 3000 x 1500, from 0 to 330 degrees; the closing span runs from
    // 330 degrees back to 0, across the probe x = 2900.
    std::string out = dbtest::run(
        "/usr/bin/python3 -c \"import ezdxf, math, sys; d = ezdxf.new('R2010'); m = d.modelspace()\n"
        "pts = [(3000 * math.cos(k * math.pi / 6), 1500 * math.sin(k * math.pi / 6)) for k in range(12)]\n"
        "m.add_spline(pts).closed = True\n"
        "m.add_spline([(x, y + 5000) for x, y in pts])\n"
        "d.saveas(sys.argv[1])\" '" + file + "'");
    ASSERT_EQ(out, "");
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.dxfIn(vorn::win::from_utf8(file).c_str()), Acad::eOk);
    const std::vector<AcDbObjectId> splines = dbtest::modelSpaceEntities(db);
    ASSERT_EQ(splines.size(), 2u);
    struct Expect {
        bool closed;
        double dy;
    } expects[] = {{true, 0}, {false, 5000}};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(expects[k].closed ? "closed" : "open");
        AcDbObjectPointer<AcDbSpline> s(splines[k], AcDb::kForRead);
        ASSERT_EQ(s.openStatus(), Acad::eOk);
        EXPECT_EQ(s->isClosed(), expects[k].closed);
        const double dy = expects[k].dy;
        AcDbLine seam({2900, dy - 1000, 0}, {2900, dy + 1000, 0});
        AcDbLine middle({-4000, dy + 10, 0}, {4000, dy + 10, 0});
        for (int round = 0; round < 2; ++round) {  // the second round asks the kept form
            AcGePoint3dArray pts;
            ASSERT_EQ(s->intersectWith(&seam, AcDb::kOnBothOperands, pts), Acad::eOk);
            EXPECT_EQ(pts.length(), expects[k].closed ? 2 : 1) << round;
            pts.removeAll();
            ASSERT_EQ(middle.intersectWith(s.object(), AcDb::kOnBothOperands, pts), Acad::eOk);
            EXPECT_EQ(pts.length(), 2) << round;
        }
        AcDbVoidPtrArray curves, regions;
        curves.append(s.object());
        Acad::ErrorStatus es = AcDbRegion::createFromCurves(curves, regions);
        if (expects[k].closed) {
            ASSERT_EQ(es, Acad::eOk);
            ASSERT_EQ(regions.length(), 1);
            double area = 0;
            static_cast<AcDbRegion*>(regions[0])->getArea(area);
            EXPECT_NEAR(area, M_PI * 3000 * 1500, 0.01 * M_PI * 3000 * 1500);
        } else {
            EXPECT_NE(es, Acad::eOk);
        }
        for (void* r : regions) delete static_cast<AcDbRegion*>(r);
    }
}

// Splines given by their fit points only, as another program writes them, near the origin and in a
// national grid: with end tangents the curve leaves and arrives along them (the cubic of that rule,
// judged by a model of it and by ezdxf's reading); without, it still passes through every fit point.
// A grip moved and put back gives the same curve.
TEST(Entity, AFitPointSplineOfAnotherWriterLeavesAndArrivesAlongItsEndTangents) {
    const std::string file = dbtest::temp_dir() + "/fit-tangents.dxf";
    const std::string samples = dbtest::temp_dir() + "/fit-tangents.txt";
    ASSERT_EQ(dbtest::run("/usr/bin/python3 '" FIT_SPLINE_CHECK "' draw '" + file + "'"), "");
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.dxfIn(vorn::win::from_utf8(file).c_str()), Acad::eOk);
    const std::vector<AcDbObjectId> splines = dbtest::modelSpaceEntities(db);
    ASSERT_EQ(splines.size(), 12u);
    std::FILE* out = std::fopen(samples.c_str(), "w");
    ASSERT_NE(out, nullptr);
    for (std::size_t k = 0; k < splines.size(); ++k) {
        AcDbObjectPointer<AcDbSpline> s(splines[k], AcDb::kForWrite);
        ASSERT_EQ(s.openStatus(), Acad::eOk);
        // Every third spline (with and without tangents) has a grip moved away and back first.
        if (k % 3 == 0) {
            ASSERT_EQ(s->moveGripPointsAt(AcDbIntArray{1}, AcGeVector3d(0, 250, 0)), Acad::eOk);
            ASSERT_EQ(s->moveGripPointsAt(AcDbIntArray{1}, AcGeVector3d(0, -250, 0)), Acad::eOk);
        }
        double start = 0, end = 0;
        ASSERT_EQ(s->getStartParam(start), Acad::eOk);
        ASSERT_EQ(s->getEndParam(end), Acad::eOk);
        constexpr int kSamples = 20000;  // 0.5 mm apart at most: the judge's polyline is within 1e-5 of the curve
        for (int i = 0; i <= kSamples; ++i) {
            AcGePoint3d p;
            ASSERT_EQ(s->getPointAtParam(start + (end - start) * i / kSamples, p), Acad::eOk);
            std::fprintf(out, "point %zu %.17g %.17g %.17g\n", k, p.x, p.y, p.z);
        }
        AcGeVector3d d0, d1;
        ASSERT_EQ(s->getFirstDeriv(start, d0), Acad::eOk);
        ASSERT_EQ(s->getFirstDeriv(end, d1), Acad::eOk);
        std::fprintf(out, "start %zu %.17g %.17g %.17g\nend %zu %.17g %.17g %.17g\n", k, d0.x, d0.y, d0.z, k, d1.x,
                     d1.y, d1.z);
    }
    std::fclose(out);
    EXPECT_EQ(dbtest::run("/usr/bin/python3 '" FIT_SPLINE_CHECK "' check '" + file + "' '" + samples + "'"), "");
}

TEST(Entity, ExplodeTransformsAndKeepsNestedReferencesWithTheirAttributes) {
    AcDbDatabase db;
    AcDbObjectId piece = make_block(db, L"PIECE", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
    auto* inner = new AcDbBlockReference({10, 0, 0}, piece);
    inner->appendAttribute(new AcDbAttribute({10, 0, 0}, L"X1", L"ID"));
    AcDbObjectId pattern = make_block(db, L"PATTERN", {inner, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1)});
    auto* outer = new AcDbBlockReference({100, 0, 0}, pattern);
    outer->setRotation(M_PI / 2);
    AcDbObjectId outerId = dbtest::add(db, outer);
    AcDbObjectPointer<AcDbBlockReference> ref(outerId, AcDb::kForRead);
    AcDbVoidPtrArray parts;
    ASSERT_EQ(ref->explode(parts), Acad::eOk);
    ASSERT_EQ(parts.length(), 2);
    auto* nested = AcDbBlockReference::cast(static_cast<AcRxObject*>(parts[0]));
    ASSERT_NE(nested, nullptr);
    EXPECT_TRUE(nested->position().isEqualTo({100, 10, 0}));
    AcDbObjectIterator* it = nested->attributeIterator();
    ASSERT_FALSE(it->done());
    auto* att = AcDbAttribute::cast(it->entity());
    ASSERT_NE(att, nullptr);
    EXPECT_STREQ(att->textStringConst(), L"X1");
    EXPECT_TRUE(att->position().isEqualTo({100, 10, 0}));
    delete it;
    auto* circle = AcDbCircle::cast(static_cast<AcRxObject*>(parts[1]));
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->center().isEqualTo({100, 0, 0}));
    for (void* p : parts) delete static_cast<AcDbEntity*>(p);
}

TEST(Entity, DeepCloneIntoABlockMapsOwnedAttributes) {
    AcDbDatabase db;
    AcDbObjectId piece = make_block(db, L"PIECE", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
    auto* r = new AcDbBlockReference({1, 1, 0}, piece);
    r->appendAttribute(new AcDbAttribute({1, 1, 0}, L"Q", L"ID"));
    AcDbObjectId id = dbtest::add(db, r);
    AcDbIdMapping map;
    AcDbObjectIdArray ids{id};
    ASSERT_EQ(db.deepCloneObjects(ids, dbtest::modelSpace(db), map), Acad::eOk);
    AcDbIdPair pair(id, AcDbObjectId(), false);
    ASSERT_TRUE(map.compute(pair));
    ASSERT_TRUE(pair.isCloned());
    AcDbObjectPointer<AcDbBlockReference> copy(pair.value(), AcDb::kForRead);
    ASSERT_EQ(copy.openStatus(), Acad::eOk);
    EXPECT_EQ(copy->blockTableRecord(), piece);
    AcDbObjectIterator* it = copy->attributeIterator();
    ASSERT_FALSE(it->done());
    AcDbObjectPointer<AcDbAttribute> att(it->objectId(), AcDb::kForRead);
    EXPECT_STREQ(att->textStringConst(), L"Q");
    EXPECT_EQ(att->ownerId(), pair.value());
    delete it;
}

TEST(Entity, SideDrawingIsInsertedAsANamedBlockWithItsNestedBlocks) {
    AcDbDatabase side;
    AcDbLayerTable* lt = nullptr;
    side.getLayerTable(lt, AcDb::kForWrite);
    auto* layer = new AcDbLayerTableRecord;
    layer->setName(L"DLAŽBA");
    lt->add(layer);
    layer->close();
    lt->close();
    AcDbObjectId inner = make_block(side, L"INNER", {new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1)});
    auto* ref = new AcDbBlockReference({5, 5, 0}, inner);
    // A name is looked up in the working database while the entity is in none.
    acdbHostApplicationServices()->setWorkingDatabase(&side);
    ASSERT_EQ(ref->setLayer(L"DLAŽBA"), Acad::eOk);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    dbtest::add(side, ref);
    AcDbDatabase db;
    AcDbObjectId blockId;
    ASSERT_EQ(db.insert(blockId, L"FROM_SIDE", &side), Acad::eOk);
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    ASSERT_EQ(block->entityIds().length(), 1);
    AcDbObjectPointer<AcDbBlockReference> copy(block->entityIds()[0], AcDb::kForRead);
    ASSERT_EQ(copy.openStatus(), Acad::eOk);
    EXPECT_EQ(copy->blockTableRecord().database(), &db);
    AcDbObjectPointer<AcDbBlockTableRecord> nested(copy->blockTableRecord(), AcDb::kForRead);
    EXPECT_STREQ(nested->name(), L"INNER");
    EXPECT_EQ(copy->layerId().database(), &db);
    ACHAR* name = copy->layer();
    EXPECT_STREQ(name, L"DLAŽBA");
    delete[] name;
    EXPECT_EQ(db.insert(blockId, L"from_side", &side), Acad::eDuplicateRecordName);
}

// A reference's transform is the products of the factories' translation, turn, scaling and
// translation back from its block's origin, to the bit (the sign of a zero too), where zeros of both
// signs meet: at -0.0 and far away, not turned, scaled above and below 1, unevenly and mirrored, the
// origin at +0, -0 and off it; and where it is not one of those (turned, in another plane).
TEST(Entity, ReferenceTransformIsTheFactoriesProductToTheBit) {
    struct Case {
        AcGePoint3d position;
        AcGeScale3d scale;
        AcGePoint3d origin;
        double rotation = 0.0;
        AcGeVector3d normal = AcGeVector3d::kZAxis;
    };
    const double nz = -0.0;
    const Case cases[] = {
        {{nz, nz, nz}, {2, 2, 2}, {0, 0, 0}},
        {{nz, nz, nz}, {2, 3, 1.5}, {nz, nz, nz}},
        {{nz, 0, nz}, {0.5, 2, 3}, {0, nz, 0}},
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {{nz, nz, nz}, {-1, 1, 1}, {0, 0, 0}},
        {{nz, nz, nz}, {1, -1, -1}, {0.05, nz, 0}},
        {{5432100.25, 1234500.5, nz}, {1.5, 0.75, 1}, {0.05, -0.02, 0}},
        {{-3, 0, nz}, {1e-3, 1e3, 1}, {nz, nz, 0}},
        {{5432100.25, 1234500.5, 0}, {1, 1, 1}, {0.1, 0, 0}, 0.7},
        {{nz, nz, nz}, {2, 2, 2}, {0, 0, 0}, 0.0, {0, 0.6, 0.8}},
    };
    AcDbDatabase db;
    int n = 0;
    for (const Case& c : cases) {
        const std::wstring name = L"DÍL-" + std::to_wstring(n++);
        AcDbObjectId block = dbtest::make_block(db, name.c_str(), {new AcDbLine({0, 0, 0}, {1, 0, 0})}, c.origin);
        auto* ref = new AcDbBlockReference(c.position, block);
        ASSERT_EQ(ref->setScaleFactors(c.scale), Acad::eOk);
        ASSERT_EQ(ref->setRotation(c.rotation), Acad::eOk);
        ASSERT_EQ(ref->setNormal(c.normal), Acad::eOk);
        const AcGeMatrix3d got = ref->blockTransform();
        AcGeMatrix3d want = AcGeMatrix3d::translation(c.position.asVector());
        if (c.normal != AcGeVector3d::kZAxis) want = want * AcGeMatrix3d::planeToWorld(ref->normal());
        want = want * AcGeMatrix3d::rotation(c.rotation, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(c.scale) *
               AcGeMatrix3d::translation(-c.origin.asVector());
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(std::signbit(got.entry[r][k]), std::signbit(want.entry[r][k]))
                    << "case " << n - 1 << " entry " << r << k;
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) EXPECT_EQ(got.entry[r][k], want.entry[r][k]) << "case " << n - 1;
        dbtest::add(db, ref);
    }
}

TEST(Entity, TransformOfAReferenceMovesItsAttributes) {
    AcDbDatabase db;
    AcDbObjectId piece = make_block(db, L"PIECE", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
    auto* r = new AcDbBlockReference({1, 0, 0}, piece);
    r->appendAttribute(new AcDbAttribute({2, 0, 0}, L"Q", L"ID"));
    AcDbObjectId id = dbtest::add(db, r);
    AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForWrite);
    ASSERT_EQ(ref->transformBy(AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis)), Acad::eOk);
    EXPECT_TRUE(ref->position().isEqualTo({0, 1, 0}));
    EXPECT_NEAR(ref->rotation(), M_PI / 2, 1e-12);
    AcGeMatrix3d xf = ref->blockTransform();
    EXPECT_TRUE((xf * AcGePoint3d(1, 0, 0)).isEqualTo({0, 2, 0}));
    AcDbObjectIterator* it = ref->attributeIterator();
    AcDbObjectPointer<AcDbAttribute> att(it->objectId(), AcDb::kForRead);
    EXPECT_TRUE(att->position().isEqualTo({0, 2, 0}));
    delete it;
}

}  // namespace

namespace {

// A region made from one closed curve (not in a database); null when none is made.
std::unique_ptr<AcDbRegion> region_of(AcDbCurve* curve) {
    std::unique_ptr<AcDbCurve> owned(curve);
    AcDbVoidPtrArray curves, regions;
    curves.append(curve);
    if (AcDbRegion::createFromCurves(curves, regions) != Acad::eOk || regions.length() != 1) return nullptr;
    return std::unique_ptr<AcDbRegion>(static_cast<AcDbRegion*>(regions[0]));
}

AcDbPolyline* square(double x0, double y0, double size) {
    auto* p = new AcDbPolyline;
    p->addVertexAt(0, {x0, y0});
    p->addVertexAt(1, {x0 + size, y0});
    p->addVertexAt(2, {x0 + size, y0 + size});
    p->addVertexAt(3, {x0, y0 + size});
    p->setClosed(true);
    return p;
}

}  // namespace

// A region seen from below (its normal against the other's) is the same area of the plane: the
// Booleans give what they give for two regions of one normal.
TEST(Entity, RegionBooleansOfOppositeNormals) {
    struct Case {
        const char* name;
        AcDbRegion::BoolOperType op;
        bool circle;  // the second region: a circle of radius 5 at (10, 5), else the square 5..15
        double area;
    };
    const double half_disc = M_PI * 25 / 2;
    const Case cases[] = {
        {"unite squares", AcDbRegion::kBoolUnite, false, 175},
        {"intersect squares", AcDbRegion::kBoolIntersect, false, 25},
        {"subtract square", AcDbRegion::kBoolSubtract, false, 75},
        {"unite circle", AcDbRegion::kBoolUnite, true, 100 + half_disc},
        {"intersect circle", AcDbRegion::kBoolIntersect, true, half_disc},
        {"subtract circle", AcDbRegion::kBoolSubtract, true, 100 - half_disc},
    };
    for (const Case& c : cases) {
        for (bool flipped : {false, true}) {
            AcGeVector3d normal = flipped ? -AcGeVector3d::kZAxis : AcGeVector3d::kZAxis;
            auto a = region_of(square(0, 0, 10));
            AcDbCurve* other = nullptr;
            if (c.circle) {
                other = new AcDbCircle({10, 5, 0}, normal, 5);
            } else {
                auto* p = square(5, 5, 10);
                if (flipped) p->transformBy(AcGeMatrix3d::mirroring(AcGePlane({0, 10, 0}, AcGeVector3d::kZAxis)));
                other = p;
            }
            auto b = region_of(other);
            ASSERT_TRUE(a && b) << c.name;
            ASSERT_EQ(a->booleanOper(c.op, b.get()), Acad::eOk) << c.name << (flipped ? " flipped" : "");
            double area = 0;
            ASSERT_EQ(a->getArea(area), Acad::eOk);
            EXPECT_NEAR(area, c.area, 1e-6) << c.name << (flipped ? " flipped" : "");
            EXPECT_TRUE(b->isNull()) << c.name;
        }
    }
}

// Multi-line text shows its letters without the format codes, wrapped at its width, each line held by
// the attachment: its column aligns the lines, its row says where the block of lines hangs from the point.
TEST(Entity, MultilineTextShowsItsWrappedLinesWithoutFormatCodesAtItsAttachment) {
    struct Case {
        const wchar_t* contents;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"plain", {L"plain"}},
        {L"{\\fArial|b1|i0;Zahrada}\\Pč. 5", {L"Zahrada", L"č. 5"}},
        {L"\\A1;\\H2.5x;\\C1;red\\~text", {L"red text"}},
        {L"\\Lunder\\l \\Oover\\o", {L"under over"}},
        // A stacked fraction is its two parts, one over the other (the "/" kind with its line, drawn
        // as a polyline without letters), not "1/2" in the line.
        {L"1\\S1/2; and \\S3^4;", {L"1", L"1", L"2", L"", L" and ", L"3", L"4"}},
        {L"\\U+00D8 20", {L"\u00D8 20"}},
        {L"a \\\\ b \\{c\\}", {L"a \\ b {c}"}},
        {L"25.00\\Xbelow", {L"25.00", L"below"}},
    };
    for (const auto& c : cases) {
        AcDbMText mt;
        mt.setContents(c.contents);
        vorn::gi::Recorder rec;
        mt.worldDraw(&rec);
        std::vector<std::wstring> shown;
        for (const auto& p : rec.primitives()) shown.push_back(p.text);
        EXPECT_EQ(shown, c.lines) << vorn::win::to_utf8(c.contents);
    }
    // Paragraphs wrap at the box width, measured by the context (here each letter 1 unit long).
    struct Wrap {
        const wchar_t* contents;
        double width;
        std::vector<std::wstring> lines;
    } wraps[] = {
        {L"aa bb cc dd", 5.5, {L"aa bb", L"cc dd"}},
        {L"aa bb cc dd", 0, {L"aa bb cc dd"}},
        {L"abcdefgh ij", 5.5, {L"abcdefgh", L"ij"}},
        {L"aa bb\\Pcc", 20, {L"aa bb", L"cc"}},
    };
    for (const auto& w : wraps) {
        AcDbMText mt;
        mt.setContents(w.contents);
        mt.setTextHeight(1);
        mt.setWidth(w.width);
        vorn::gi::Recorder rec;
        rec.setTextMeasure([](const std::wstring& text, double height, double, int) { return static_cast<double>(text.size()) * height; });
        mt.worldDraw(&rec);
        std::vector<std::wstring> shown;
        for (const auto& p : rec.primitives()) shown.push_back(p.text);
        EXPECT_EQ(shown, w.lines) << vorn::win::to_utf8(w.contents) << " in " << w.width;
    }
    // Height 2 and two lines: the block is 2 + 2 * 5/3 high, from the first line's top.
    struct Attachment {
        AcDbMText::AttachmentPoint at;
        int hMode;
        double firstTop;
    } attachments[] = {
        {AcDbMText::kTopLeft, 0, 0.0},
        {AcDbMText::kMiddleCenter, 1, (2 + 10.0 / 3) / 2},
        {AcDbMText::kBottomRight, 2, 2 + 10.0 / 3},
    };
    for (const auto& a : attachments) {
        AcDbMText mt;
        mt.setContents(L"one\\Ptwo");
        mt.setTextHeight(2);
        mt.setLocation({10, 20, 0});
        mt.setAttachment(a.at);
        vorn::gi::Recorder rec;
        mt.worldDraw(&rec);
        ASSERT_EQ(rec.primitives().size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const auto& p = rec.primitives()[i];
            EXPECT_EQ(p.hMode, a.hMode);
            EXPECT_EQ(p.vMode, 3) << "each line is placed by its top";
            EXPECT_NEAR(p.points[0].x, 10, 1e-9);
            EXPECT_NEAR(p.points[0].y, 20 + a.firstTop - i * 10.0 / 3, 1e-9) << a.at << " line " << i;
        }
        // Exploded, each line is a text aligned the same way at the same point.
        AcDbVoidPtrArray parts;
        ASSERT_EQ(mt.explode(parts), Acad::eOk);
        ASSERT_EQ(parts.length(), 2);
        for (int i = 0; i < 2; ++i) {
            std::unique_ptr<AcDbText> t(static_cast<AcDbText*>(parts[i]));
            EXPECT_EQ(static_cast<int>(t->horizontalMode()), a.hMode);
            EXPECT_EQ(t->verticalMode(), AcDb::kTextTop);
            EXPECT_NEAR(t->alignmentPoint().y, 20 + a.firstTop - i * 10.0 / 3, 1e-9) << a.at << " line " << i;
        }
    }
}
