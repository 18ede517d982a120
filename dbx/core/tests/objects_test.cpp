// VornCore's module life, style managers, wall vertices and the outlines of walls and columns.
#include "core_test_support.h"

#include "dbx/core/wallvertex.h"

#include <arx/gi/recorder.h>
#include <arx/rx/dictionary.h>
#include <arx/rx/dynamic_linker.h>

#include <cmath>

namespace {

using namespace coretest;

// Each class that unload_core must deregister; the check loop appends the name to a failing
// expectation, so the message shows which class stayed registered.
const wchar_t* const kClassNames[] = {
    L"AcVornStyleMgr", L"AcVornColumnStyleMgr", L"AcVornWallStyleMgr", L"AcVornStyle", L"AcVornColumnStyle",
    L"AcVornColumnStyleCorner", L"AcVornWallStyle", L"AcVornAnchorColumnToWall", L"AcVornObjectReactor",
    L"AcVornColumn", L"AcVornWall"};

// The class and the service are taken before the second load_core, so their pointers can be
// compared after it: a repeated load must neither register the class anew nor replace the service
// object.
TEST_F(CoreTest, LoadingTwiceIsHarmlessAndUnloadLeavesNothing) {
    AcRxClass* wallClass = acrxFindAcRxClass(L"AcVornWall");
    ASSERT_NE(wallClass, nullptr);
    AcRxObject* service = acrxServiceDictionary->at(L"AcVornWallStyleMgr");
    ASSERT_NE(AcVornWallStyleMgr::cast(service), nullptr);
    ASSERT_NE(AcVornColumnStyleMgr::cast(acrxServiceDictionary->at(L"AcVornColumnStyleMgr")), nullptr);
    // The wall is registered as a curve, directly below AcDbCurve.
    EXPECT_EQ(AcVornWall::desc()->myParent(), AcDbCurve::desc());
    EXPECT_STREQ(AcVornColumnStyleCorner::desc()->dxfName(), L"ACVORNCOLUMNSTYLECORNER");

    ASSERT_TRUE(load_core());
    EXPECT_EQ(acrxFindAcRxClass(L"AcVornWall"), wallClass);
    EXPECT_EQ(acrxServiceDictionary->at(L"AcVornWallStyleMgr"), service);

    WorkingDrawing d;
    // The sample objects are made while the classes are still registered, so after the unload
    // there are live objects of the removed classes to inspect.
    Drawing s = make_sample(d.db());
    ASSERT_TRUE(unload_core());
    for (const wchar_t* name : kClassNames) EXPECT_EQ(acrxFindAcRxClass(name), nullptr) << name;
    EXPECT_EQ(acrxServiceDictionary->at(L"AcVornWallStyleMgr"), nullptr);
    EXPECT_EQ(acrxServiceDictionary->at(L"AcVornColumnStyleMgr"), nullptr);
    // The objects became proxies, and no reactor of VornCore is left on the wall.
    AcDbObject* wall = nullptr;
    // Opened as a plain AcDbObject because after the unload its own class no longer exists.
    ASSERT_EQ(acdbOpenObject(wall, s.wall, AcDb::kForRead), Acad::eOk);
    EXPECT_NE(AcDbProxyEntity::cast(wall), nullptr);
    // The caller owns the returned array; either no array or an empty one counts as having no
    // reactors.
    std::unique_ptr<AcDbVoidPtrArray> reactors(wall->reactors());
    EXPECT_TRUE(!reactors || reactors->isEmpty());
    // The proxies know what they were; opened as a class that is no longer registered they are
    // refused, not cast to it.
    EXPECT_STREQ(dynamic_cast<AcDbKeptData*>(wall)->originalClassName(), L"AcVornWall");
    wall->close();
    AcVornWall* asWall = nullptr;
    // The failed open must also leave the out-pointer null, which the next expectation checks.
    EXPECT_EQ(acdbOpenObject(asWall, s.wall, AcDb::kForRead), Acad::eNotThatKindOfClass);
    EXPECT_EQ(asWall, nullptr);
    // Loaded again, the classes are there afresh and usable.
    ASSERT_TRUE(load_core());
    EXPECT_NE(AcVornWall::desc(), nullptr);
    // A new instance's isA must be the class registered by the reload, not the one from before the
    // unload.
    auto* fresh = new AcVornWall;
    EXPECT_EQ(fresh->isA(), acrxFindAcRxClass(L"AcVornWall"));
    delete fresh;
}

TEST_F(CoreTest, StyleManagersMakeDictionariesAndRegisteredStyles) {
    WorkingDrawing d;
    // The first getStyleId for a registered name creates the style; the second call must return
    // the same id rather than a second object.
    AcVornWallStyleMgr* walls = AcVornWallStyleMgr::find();
    ASSERT_NE(walls, nullptr);
    AcDbObjectId first = walls->getStyleId(L"Default");
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(walls->getStyleId(L"Default"), first);
    {
        Open<AcVornWallStyle> style(first);
        EXPECT_EQ(style.es, Acad::eOk);
    }
    // A name that was never registered yields a null id, and nothing is created for it.
    EXPECT_TRUE(walls->getStyleId(L"Neznámý").isNull());
    // Registering "Default" again with another class keeps the first class.
    walls->registerStyle(L"Default", AcVornColumnStyle::desc());
    AcDbDatabase* db = d.db();
    AcDbDictionary* dict = walls->getDictionary(db, AcDb::kForWrite);
    ASSERT_NE(dict, nullptr);
    AcDbObjectId removed;
    dict->getAt(L"Default", removed);
    dict->close();
    {
        // Erasing the stored style forces the next getStyleId to create it again, which shows
        // which class the name is now bound to.
        Open<AcDbObject> style(removed, AcDb::kForWrite);
        style->erase();
    }
    // Opening as AcVornWallStyle succeeds, so the second registerStyle with the column style class
    // did not take effect.
    Open<AcVornWallStyle> again(walls->getStyleId(L"Default"));
    EXPECT_EQ(again.es, Acad::eOk);

    // The column dictionary is made by a look-up for read; the default styles by initDefault.
    AcVornColumnStyleMgr* columns = AcVornColumnStyleMgr::find();
    AcDbDictionary* nod = nullptr;
    db->getNamedObjectsDictionary(nod, AcDb::kForRead);
    EXPECT_FALSE(nod->has(L"AcVornColumnStyle"));
    nod->close();
    AcDbDictionary* cd = columns->getDictionary(db, AcDb::kForRead);
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->numEntries(), 0);
    cd->close();
    // The plain initDefault runs twice, but the dictionary still holds only two entries, so
    // repeating it adds no duplicate.
    AcVornColumnStyle::initDefault();
    AcVornColumnStyleCorner::initDefault();
    AcVornColumnStyle::initDefault();
    cd = columns->getDictionary(db, AcDb::kForRead);
    EXPECT_EQ(cd->numEntries(), 2);
    AcDbObjectId plain, corner;
    cd->getAt(L"Běžný", plain);
    cd->getAt(L"Rohový", corner);
    cd->close();
    Open<AcVornColumnStyle> p(plain);
    Open<AcVornColumnStyleCorner> c(corner);
    ASSERT_TRUE(p && c);
    // The plain default is not a corner style, while the corner default opens as
    // AcVornColumnStyleCorner.
    EXPECT_EQ(AcVornColumnStyleCorner::cast(p.p), nullptr);
    // Only the plain style may be moved by its grip; the corner style also starts with minimum
    // width 200 and the plain one with maximum length 4000.
    EXPECT_TRUE(p->isMoveByGripEnabled());
    EXPECT_FALSE(c->isMoveByGripEnabled());
    EXPECT_EQ(c->getMinimumWidth(), 200);
    EXPECT_EQ(p->getMaximumLength(), 4000);
}

// Trace from an empty wall: index 0 appends x=1; index 5 is past the end and appends x=2; index 2
// equals the count and appends x=3; index 1 is inside and replaces x=2 with 9; -1 is refused;
// index 3 appends x=4, giving 1, 9, 3, 4.
TEST_F(CoreTest, VerticesAreReplacedInsideTheRangeAndAppendedBeyondIt) {
    WorkingDrawing d;
    AcVornWall wall;
    AcVornWall::vertexData data;
    struct Case {
        int index;
        double x;
        Acad::ErrorStatus es;
        int count;
    };
    const Case cases[] = {
        {0, 1, Acad::eOk, 1},         {5, 2, Acad::eOk, 2},  {2, 3, Acad::eOk, 3}, {1, 9, Acad::eOk, 3},
        {-1, 7, Acad::eInvalidIndex, 3}, {3, 4, Acad::eOk, 4},
    };
    for (const Case& c : cases) {
        // Each case uses a distinct height so that the test can check the vertex data is stored,
        // and replaced, together with its point.
        data.height = c.x * 10;
        EXPECT_EQ(wall.addVertexAt(c.index, AcGePoint3d(c.x, 0, 0), data), c.es) << c.index;
        EXPECT_EQ(wall.numVerts(), c.count) << c.index;
    }
    const double xs[] = {1, 9, 3, 4};
    for (int i = 0; i < 4; ++i) {
        AcGePoint3d p;
        AcVornWall::vertexData v;
        ASSERT_EQ(wall.vertexAt(i, p), Acad::eOk);
        ASSERT_EQ(wall.vertexDataAt(i, v), Acad::eOk);
        EXPECT_EQ(p.x, xs[i]);
        EXPECT_EQ(v.height, xs[i] * 10);
    }
    AcGePoint3d untouched(5, 5, 5);
    // Out of range, vertexAt returns eInvalidInput and leaves the output point unchanged.
    EXPECT_EQ(wall.vertexAt(4, untouched), Acad::eInvalidInput);
    EXPECT_EQ(wall.vertexAt(-1, untouched), Acad::eInvalidInput);
    EXPECT_EQ(untouched, AcGePoint3d(5, 5, 5));
    // Removing a vertex past the end reports success and changes nothing; removing vertex 1 shifts
    // the later vertices down, leaving x = 1, 3, 4.
    EXPECT_EQ(wall.removeVertexAt(7), Acad::eOk);
    EXPECT_EQ(wall.numVerts(), 4);
    EXPECT_EQ(wall.removeVertexAt(1), Acad::eOk);
    AcGePoint3d p;
    wall.vertexAt(1, p);
    EXPECT_EQ(p.x, 3);
    // The direction of the last vertex is that of the last segment.
    AcGeVector3d a, b;
    EXPECT_EQ(wall.getSegmentDirection(1, a), Acad::eOk);
    EXPECT_EQ(wall.getSegmentDirection(2, b), Acad::eOk);
    EXPECT_EQ(a, b);
    EXPECT_EQ(wall.getSegmentDirection(3, a), Acad::eInvalidInput);
    // The free function returns eInvalidIndex where the member returns eInvalidInput for the same
    // out-of-range index.
    EXPECT_EQ(WallSegmentDirection(&wall, 2, b), Acad::eOk);
    EXPECT_EQ(b, AcGeVector3d::kXAxis);
    EXPECT_EQ(WallSegmentDirection(&wall, 3, b), Acad::eInvalidIndex);
    double angle = 7;
    // An angle exists only at an inner vertex: both ends are refused and the output is left as it
    // was; at the collinear middle vertex the angle is π.
    EXPECT_EQ(WallVertexAngle(&wall, 0, angle), Acad::eInvalidIndex);
    EXPECT_EQ(WallVertexAngle(&wall, 2, angle), Acad::eInvalidIndex);
    EXPECT_EQ(angle, 7);
    ASSERT_EQ(WallVertexAngle(&wall, 1, angle), Acad::eOk);
    EXPECT_NEAR(angle, M_PI, 1e-12);
}

// Three vertices going up and then right give two lines and a frame whose x axis follows the first
// segment (+Y), with its origin at the first vertex; with one vertex the origin is that vertex and
// x falls back to +X.
TEST_F(CoreTest, WallsOfNoneAndOneVertexDrawNothingAndKeepTheirFrame) {
    WorkingDrawing d;
    AcDbObjectId none = make_wall(d.db(), {});
    AcDbObjectId one = make_wall(d.db(), {{100, 200}});
    AcDbObjectId three = make_wall(d.db(), {{0, 0}, {0, 10}, {10, 10}});
    struct Case {
        AcDbObjectId id;
        std::size_t lines;
        AcGePoint3d origin;
        AcGeVector3d x;
    };
    const Case cases[] = {{none, 0, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis},
                          {one, 0, AcGePoint3d(100, 200, 0), AcGeVector3d::kXAxis},
                          {three, 2, AcGePoint3d::kOrigin, AcGeVector3d::kYAxis}};
    for (const Case& c : cases) {
        Open<AcVornWall> w(c.id);
        vorn::gi::Recorder rec;
        w->draw(rec);
        EXPECT_EQ(rec.primitives().size(), c.lines);
        AcGeMatrix3d ecs;
        w->getEcs(ecs);
        AcGePoint3d o;
        AcGeVector3d x, y, z;
        ecs.getCoordSystem(o, x, y, z);
        EXPECT_EQ(o, c.origin);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(z, AcGeVector3d::kZAxis);
        AcGePoint3dArray snaps;
        AcDbIntArray ids;
        // End snapping gives two points for each drawn line, so walls that draw nothing offer no
        // end points.
        w->getOsnapPoints(AcDb::kOsModeEnd, 0, {}, {}, AcGeMatrix3d(), snaps, ids);
        EXPECT_EQ(snaps.length(), static_cast<int>(2 * c.lines));
    }
}

// The outline of a style for the parameters, as pairs of points.
AcArray<AcGeLineSeg3d> outline(AcVornStyle& style, VornStyleParams params) {
    // The style object is reused across calls, so each call replaces the earlier parameters before
    // the geometry is built.
    style.setParams(params);
    AcArray<AcGeLineSeg3d> segments;
    style.geometry(segments);
    return segments;
}

// Matches a segment in either direction, within 1e-2 per point, so rounding from the trigonometry
// at the tested angles does not make a comparison fail.
bool has_segment(const AcArray<AcGeLineSeg3d>& segments, AcGePoint3d a, AcGePoint3d b) {
    AcGeTol tol;
    tol.setEqualPoint(1e-2);
    for (const AcGeLineSeg3d& s : segments)
        if ((s.startPoint().isEqualTo(a, tol) && s.endPoint().isEqualTo(b, tol)) ||
            (s.startPoint().isEqualTo(b, tol) && s.endPoint().isEqualTo(a, tol)))
            return true;
    return false;
}

TEST_F(CoreTest, CornerOutlinesAtTheSpecialAngles) {
    AcVornColumnStyleCorner corner;  // leg thickness 200, t = 100
    struct Case {
        const char* name;
        double angle;
        int count;
        AcGePoint3d a, b;  // one segment that must be there
    };
    const Case cases[] = {
        // Straight: the plain rectangle of the first leg, whatever the second is.
        {"zero", 0.0, 4, {0, -100, 0}, {600, -100, 0}},
        {"near zero", 1e-6, 4, {600, -100, 0}, {600, 100, 0}},
        // Right angle: f = 200, h = 100; the inner corner closed by P1-Q.
        {"right", M_PI / 2, 7, {100, 100, 0}, {-100, 100, 0}},
        {"right within tolerance", M_PI / 2 + 5e-6, 7, {100, 100, 0}, {-100, 100, 0}},
        // A straight continuation: the mitre line P1-P2 is the line x = 0.
        {"straight on", M_PI, 7, {0, 100, 0}, {0, -100, 0}},
        // Three quarters: f = -200, h = -100; closed by P2-Q.
        {"three quarters", 3 * M_PI / 2, 7, {100, -100, 0}, {100, 100, 0}},
    };
    for (const Case& c : cases) {
        // Key 0 carries the angle; keys 2 and 3 are the leg lengths, 600 and 800, the same for
        // every case.
        auto s = outline(corner, {{0, c.angle}, {2, 600}, {3, 800}});
        EXPECT_EQ(s.length(), c.count) << c.name;
        EXPECT_TRUE(has_segment(s, c.a, c.b)) << c.name;
    }
    // The second leg runs along the angle: at π/2 it ends at y = 800 - |f| on the inner side.
    auto right = outline(corner, {{0, M_PI / 2}, {2, 600}, {3, 800}});
    // At π/2 the inner side of the second leg lies at x = 100 from y = 100 to 700, and the outer
    // side at x = -100 from y = -100 to 700.
    EXPECT_TRUE(has_segment(right, {100, 100, 0}, {100, 700, 0}));
    EXPECT_TRUE(has_segment(right, {-100, -100, 0}, {-100, 700, 0}));
    // A missing parameter gives no outline.
    EXPECT_EQ(outline(corner, {{2, 600}, {3, 800}}).length(), 0);

    AcVornColumnStyle plain;
    auto rect = outline(plain, {{2, 400}, {3, 300}});
    EXPECT_EQ(rect.length(), 4);
    EXPECT_TRUE(has_segment(rect, {-50, -150, 0}, {450, -150, 0}));
    // Without key 3 the plain style gives no outline.
    EXPECT_EQ(outline(plain, {{2, 400}}).length(), 0);

    AcVornWallStyle wall;
    AcGePoint3dArray one;
    one.append(AcGePoint3d(1, 1, 0));
    // A wall style with a single vertex gives no outline; with three vertices and key 0 it gives
    // two segments.
    wall.setVertices(one);
    EXPECT_EQ(outline(wall, {}).length(), 0);
    one.append(AcGePoint3d(2, 1, 0));
    one.append(AcGePoint3d(2, 2, 0));
    wall.setVertices(one);
    EXPECT_EQ(outline(wall, {{0, 300}}).length(), 2);
}

TEST_F(CoreTest, ColumnsStandOnTheirWallAndDrawInTheirOwnFrame) {
    WorkingDrawing d;
    Drawing s = make_sample(d.db());
    Open<AcVornColumn> plain(s.plain);
    EXPECT_EQ(plain->getPosition(), AcGePoint3d(1000, 0, 0));
    EXPECT_EQ(plain->getDirection(), AcGeVector3d::kXAxis);
    vorn::gi::Recorder rec;
    plain->draw(rec);
    AcGePoint3d lo, hi;
    // The recorded extents are in drawing coordinates: the plain column at x = 1000 spans x from
    // 950 to 1450, and its lowest y is -200.
    ASSERT_TRUE(rec.extents(lo, hi));
    EXPECT_NEAR(lo.x, 950, 1e-9);
    EXPECT_NEAR(hi.x, 1450, 1e-9);
    EXPECT_NEAR(lo.y, -200, 1e-9);
    Open<AcVornColumn> corner(s.corner);
    EXPECT_EQ(corner->getPosition(), AcGePoint3d(4000, 0, 0));
    EXPECT_NEAR(corner->getAngle(), M_PI / 2, 1e-9);
    EXPECT_EQ(corner->getDirection(), AcGeVector3d::kYAxis);
    vorn::gi::Recorder crec;
    corner->draw(crec);
    // Seven primitives, the same count as the right-angle corner outline tested above.
    EXPECT_EQ(crec.primitives().size(), 7u);
    AcGePoint3dArray snaps;
    AcDbIntArray ids;
    // Node snapping gives exactly one point, the column's position.
    plain->getOsnapPoints(AcDb::kOsModeNode, 0, {}, {}, AcGeMatrix3d(), snaps, ids);
    ASSERT_EQ(snaps.length(), 1);
    EXPECT_EQ(snaps[0], AcGePoint3d(1000, 0, 0));
    // A normal that is not unit length leaves the side so, while the frame stays unit.
    AcVornColumn loose;
    loose.setNormal(AcGeVector3d(0, 0, 2));
    AcGeMatrix3d ecs;
    loose.getEcs(ecs);
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    ecs.getCoordSystem(o, x, y, z);
    // Only the lengths of the extracted axes are checked here, not their directions.
    EXPECT_NEAR(y.length(), 1.0, 1e-12);
    EXPECT_NEAR(z.length(), 1.0, 1e-12);
}

}  // namespace
