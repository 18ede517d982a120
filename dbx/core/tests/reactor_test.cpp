// The wall reactor and the column's grip: columns follow their wall, undo puts them back, and a
// column whose vertex is gone stays where it stood.
#include "core_test_support.h"

#include <arx/db/undo.h>

#include <cmath>
#include <string>

namespace {

using namespace coretest;

AcGePoint3d position(AcDbObjectId column) {
    Open<AcVornColumn> c(column);
    return c ? c->getPosition() : AcGePoint3d(-1, -1, -1);
}

double anchor_distance(AcDbObjectId column) {
    Open<AcVornColumn> c(column);
    Open<AcVornAnchorColumnToWall> a(c->getAnchor());
    return a->distance();
}

TEST_F(CoreTest, MovingAWallMovesItsColumnsAndUndoPutsThemBack) {
    WorkingDrawing d;
    Drawing s = make_sample(d.db());
    vorn::db::UndoRecorder undo(d.db());
    undo.beginCommand();
    {
        Open<AcVornWall> w(s.wall, AcDb::kForWrite);
        ASSERT_EQ(w->transformBy(AcGeMatrix3d::translation(AcGeVector3d(100, 50, 0))), Acad::eOk);
    }
    undo.endCommand();
    EXPECT_EQ(position(s.plain), AcGePoint3d(1100, 50, 0));
    EXPECT_EQ(position(s.corner), AcGePoint3d(4100, 50, 0));
    ASSERT_TRUE(undo.undoLast());
    EXPECT_EQ(position(s.plain), AcGePoint3d(1000, 0, 0));
    EXPECT_EQ(position(s.corner), AcGePoint3d(4000, 0, 0));
    Open<AcVornWall> w(s.wall);
    AcGePoint3d first;
    w->vertexAt(0, first);
    EXPECT_EQ(first, AcGePoint3d::kOrigin);
}

TEST_F(CoreTest, MovingAVertexTurnsTheColumnsWithTheirSegment) {
    WorkingDrawing d;
    Drawing s = make_sample(d.db());
    {
        Open<AcVornWall> w(s.wall, AcDb::kForWrite);
        AcDbIntArray grip;
        grip.append(1);
        w->moveGripPointsAt(grip, AcGeVector3d(0, 4000, 0));  // vertex 1 to (4000, 4000)
    }
    Open<AcVornColumn> plain(s.plain);
    AcGeVector3d along = AcGeVector3d(4000, 4000, 0).normal();
    EXPECT_TRUE(plain->getPosition().isEqualTo(AcGePoint3d::kOrigin + along * 1000));
    EXPECT_TRUE(plain->getDirection().isEqualTo(along));
    Open<AcVornColumn> corner(s.corner);
    EXPECT_EQ(corner->getPosition(), AcGePoint3d(4000, 4000, 0));
    EXPECT_NEAR(corner->getAngle(), 7 * M_PI / 4, 1e-9);
}

// A wall moved, turned or scaled with or without its columns, in either order, ends with each
// column where the anchor's rule puts it on the transformed wall: the plain one 1000 from vertex 0
// along the segment (a distance is not scaled), the corner one on vertex 1.
TEST_F(CoreTest, AWallTransformedWithItsColumnsCarriesEachOnce) {
    struct Case {
        const char* name;
        AcGeMatrix3d xform;
    };
    AcGeMatrix3d turn, scale;
    turn.setToRotation(M_PI / 2, AcGeVector3d::kZAxis, AcGePoint3d(-745000, -1043000, 0));
    scale.setToScaling(2.0, AcGePoint3d(500, 500, 0));
    const Case cases[] = {{"moved", AcGeMatrix3d::translation(AcGeVector3d(-745000.5, -1043000.25, 0))},
                          {"turned", turn},
                          {"scaled", scale}};
    enum Order { kWallOnly, kWallFirst, kColumnsFirst };
    for (const Case& c : cases)
        for (Order order : {kWallOnly, kWallFirst, kColumnsFirst}) {
            SCOPED_TRACE(std::string(c.name) + " order " + std::to_string(order));
            // A fresh reactor for each drawing (it forgets its walls at a drawing's unload, which
            // these drawings do not have).
            ASSERT_TRUE(unload_core());
            ASSERT_TRUE(load_core());
            WorkingDrawing d;
            Drawing s = make_sample(d.db());
            auto transform = [&](AcDbObjectId id) {
                Open<AcDbEntity> e(id, AcDb::kForWrite);
                ASSERT_EQ(e->transformBy(c.xform), Acad::eOk);
            };
            if (order == kColumnsFirst) transform(s.plain), transform(s.corner);
            transform(s.wall);
            if (order == kWallFirst) transform(s.plain), transform(s.corner);
            const AcGePoint3d v0 = AcGePoint3d(0, 0, 0).transformBy(c.xform);
            const AcGePoint3d v1 = AcGePoint3d(4000, 0, 0).transformBy(c.xform);
            const AcGeVector3d along = (v1 - v0) / v0.distanceTo(v1);
            AcGeTol mm;  // far from the origin the coordinates keep about 1e-9 of a millimetre
            mm.setEqualPoint(1e-6);
            EXPECT_TRUE(position(s.plain).isEqualTo(v0 + along * 1000, mm)) << position(s.plain).x << ","
                                                                                   << position(s.plain).y;
            EXPECT_TRUE(position(s.corner).isEqualTo(v1, mm)) << position(s.corner).x << "," << position(s.corner).y;
            Open<AcVornColumn> plain(s.plain);
            EXPECT_TRUE(plain->getDirection().isEqualTo(along, mm));
        }
}

TEST_F(CoreTest, AColumnWhoseVertexIsGoneStaysWhereItStood) {
    WorkingDrawing d;
    Drawing s = make_sample(d.db());
    {
        Open<AcVornWall> w(s.wall, AcDb::kForWrite);
        w->removeVertexAt(2);
        w->removeVertexAt(1);
    }
    // The corner column's vertex 1 is now the wall's last and only vertex: no segment, it stays.
    EXPECT_EQ(position(s.corner), AcGePoint3d(4000, 0, 0));
    Open<AcVornColumn> corner(s.corner);
    EXPECT_EQ(corner->getDirection(), AcGeVector3d::kYAxis);
    corner.p->close();
    corner.p = nullptr;
    {
        Open<AcVornWall> w(s.wall, AcDb::kForWrite);
        w->removeVertexAt(0);
    }
    EXPECT_EQ(position(s.plain), AcGePoint3d(1000, 0, 0));
    // A segment of zero length gives no direction: the column keeps its place and direction.
    WorkingDrawing e;
    AcDbObjectId wall = make_wall(e.db(), {{0, 0}, {3000, 0}});
    AcDbObjectId column = make_column(e.db(), wall, 0, 500, false);
    {
        Open<AcVornWall> w(wall, AcDb::kForWrite);
        AcDbIntArray grip;
        grip.append(1);
        w->moveGripPointsAt(grip, AcGeVector3d(-3000, 0, 0));
    }
    EXPECT_EQ(position(column), AcGePoint3d(500, 0, 0));
    Open<AcVornColumn> c(column);
    EXPECT_EQ(c->getDirection(), AcGeVector3d::kXAxis);
}

TEST_F(CoreTest, APlainColumnSlidesAlongItsSegmentWithinIt) {
    WorkingDrawing d;
    Drawing s = make_sample(d.db());
    struct Case {
        const char* name;
        AcGeVector3d offset;
        double distance;
    };
    const Case cases[] = {
        {"along", {500, 300, 0}, 1500},
        {"beyond the next vertex: the far end meets it", {9000, 0, 0}, 3600},
        {"before the first vertex", {-9000, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        Open<AcVornColumn> col(s.plain, AcDb::kForWrite);
        AcDbIntArray grip;
        grip.append(0);
        col->moveGripPointsAt(grip, c.offset);
        col.p->close();
        col.p = nullptr;
        EXPECT_NEAR(anchor_distance(s.plain), c.distance, 1e-9) << c.name;
        EXPECT_NEAR(position(s.plain).x, c.distance, 1e-9) << c.name;
        // Put back at 1000 for the next case.
        Open<AcVornColumn> back(s.plain, AcDb::kForWrite);
        back->moveGripPointsAt(grip, AcGeVector3d(1000 - c.distance, 0, 0));
    }
    // A column longer than its segment does not go below the vertex.
    WorkingDrawing e;
    AcDbObjectId wall = make_wall(e.db(), {{0, 0}, {300, 0}, {300, 300}});
    AcDbObjectId wide = make_column(e.db(), wall, 0, 0, false, 400, 400);
    {
        Open<AcVornColumn> col(wide, AcDb::kForWrite);
        AcDbIntArray grip;
        grip.append(0);
        col->moveGripPointsAt(grip, AcGeVector3d(200, 0, 0));
    }
    EXPECT_EQ(anchor_distance(wide), 0);
    // At the wall's last vertex there is no segment to slide on: nothing moves.
    AcDbObjectId last = make_column(e.db(), wall, 2, 0, false);
    AcGePoint3d before = position(last);
    {
        Open<AcVornColumn> col(last, AcDb::kForWrite);
        AcDbIntArray grip;
        grip.append(0);
        col->moveGripPointsAt(grip, AcGeVector3d(0, -100, 0));
    }
    EXPECT_EQ(position(last), before);
    EXPECT_EQ(anchor_distance(last), 0);
    // Corner columns ignore their grip.
    Open<AcVornColumn> corner(s.corner, AcDb::kForWrite);
    AcDbIntArray grip;
    grip.append(0);
    corner->moveGripPointsAt(grip, AcGeVector3d(0, 500, 0));
    EXPECT_EQ(corner->getPosition(), AcGePoint3d(4000, 0, 0));
}

TEST_F(CoreTest, TheReactorWatchesAWallOnceAndForgetsAtDrawingUnload) {
    WorkingDrawing d;
    AcDbObjectId wall = make_wall(d.db(), {{0, 0}, {10, 0}});
    AcVornObjectReactor reactor;
    Open<AcVornWall> w(wall);
    EXPECT_TRUE(reactor.addToObject(w.p));
    EXPECT_FALSE(reactor.addToObject(w.p));
    EXPECT_FALSE(reactor.addToObject(nullptr));
    reactor.clear();
    EXPECT_EQ(reactor.numWatched(), 0);
    EXPECT_TRUE(reactor.addToObject(w.p));
    // An id in the wall's list that is no anchor is passed over.
    w.p->close();
    w.p = nullptr;
    AcDbObjectId column = make_column(d.db(), wall, 0, 2, false, 4, 4);
    {
        Open<AcVornWall> ww(wall, AcDb::kForWrite);
        ww->addRefObject(wall);
        AcDbIntArray grip;
        grip.append(0);
        ww->moveGripPointsAt(grip, AcGeVector3d(0, 5, 0));
    }
    Open<AcVornColumn> c(column);
    EXPECT_NEAR(c->getPosition().y, 5 - 10 / std::sqrt(125.0), 1e-9);
}

}  // namespace
