// The region tests of the trim utilities: brep, first face, point relations.
#include <arx/br.h>

#include <gtest/gtest.h>

#include <numbers>

using namespace vorn::ge;

namespace {

// Tolerance shared by every region build and boolean operation in these tests.
constexpr double tol = 1e-10;

// Builds one face with one hole: a 100 by 100 square from four corners with bulge 0 (straight
// edges), less a circle of radius 10 about (50,50). Its area is then 10000 - 100π, about 9685.84,
// which the first test checks.
Region2d square_with_hole()
{
    Region2d r;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning void
    // and this helper returns the region.
    EXPECT_EQ(Region2d::fromLoop(
                  Path2d::fromBulges({{{0, 0}, 0}, {{100, 0}, 0}, {{100, 100}, 0}, {{0, 100}, 0}}, true), tol, r),
              Region2d::BuildStatus::kOk);
    Region2d hole;
    // One arc sweeping 0 to 2π closes on itself, so a single element makes the hole's loop.
    Region2d::fromLoop(Path2d({Element2d::makeArc(AcGePoint2d(50, 50), 10, 0, 2 * std::numbers::pi)}, true), tol,
                       hole);
    EXPECT_TRUE(r.booleanOper(Region2d::BoolOp::kSubtraction, hole, tol));
    return r;
}

// Starts the relation at kUnknown so that a call that fails and leaves it unset cannot pass as a
// real answer.
AcBr::Relation relation_of(const AcBrFace& face, const AcGePoint3d& p)
{
    AcBr::Relation rel = AcBr::kUnknown;
    EXPECT_EQ(face.getPointRelationToFace(p, rel), AcBr::eOk);
    return rel;
}

}  // namespace

TEST(Brep, FirstFaceClassifiesPoints)
{
    AcBrBrep brep;
    // Set without a frame, the region lies in the plane z = 0, which is why a point at z = 1 is
    // outside.
    ASSERT_EQ(brep.set(square_with_hole()), AcBr::eOk);
    AcBrBrepFaceTraverser trav;
    ASSERT_EQ(trav.setBrep(brep), AcBr::eOk);
    ASSERT_FALSE(trav.done());
    AcBrFace face;
    ASSERT_EQ(trav.getFace(face), AcBr::eOk);
    EXPECT_EQ(relation_of(face, AcGePoint3d(5, 5, 0)), AcBr::kInside);
    EXPECT_EQ(relation_of(face, AcGePoint3d(50, 50, 0)), AcBr::kOutside);   // in the hole
    // (60,50) is exactly the radius 10 from the hole's centre, so it lies on the inner loop.
    EXPECT_EQ(relation_of(face, AcGePoint3d(60, 50, 0)), AcBr::kBoundary);  // on the hole's circle
    EXPECT_EQ(relation_of(face, AcGePoint3d(100, 30, 0)), AcBr::kBoundary);
    EXPECT_EQ(relation_of(face, AcGePoint3d(101, 30, 0)), AcBr::kOutside);
    EXPECT_EQ(relation_of(face, AcGePoint3d(5, 5, 1)), AcBr::kOutside);     // off the plane
    double area = 0;
    ASSERT_EQ(face.getSurfaceArea(area), AcBr::eOk);
    EXPECT_NEAR(area, 10000 - 100 * std::numbers::pi, 1e-8);
    // A region with a hole is still one face, so one step ends the traversal and getFace then
    // refuses with eInvalidInput.
    EXPECT_EQ(trav.next(), AcBr::eOk);
    EXPECT_TRUE(trav.done());
    EXPECT_EQ(trav.getFace(face), AcBr::eInvalidInput);
}

TEST(Brep, FacesInOrderAndUnsetObjects)
{
    Region2d two = square_with_hole();
    Region2d far;
    // A triangle far to the right of the square, so the union keeps two separate faces.
    Region2d::fromLoop(Path2d::fromBulges({{{200, 0}, 0}, {{210, 0}, 0}, {{210, 10}, 0}}, true), tol, far);
    ASSERT_TRUE(two.booleanOper(Region2d::BoolOp::kUnion, far, tol));
    AcBrBrep brep;
    ASSERT_EQ(brep.set(two), AcBr::eOk);
    EXPECT_EQ(brep.faceCount(), 2);
    AcBrBrepFaceTraverser trav;
    trav.setBrep(brep);
    int n = 0;
    for (; !trav.done(); trav.next()) {
        AcBrFace face;
        ASSERT_EQ(trav.getFace(face), AcBr::eOk);
        ++n;
    }
    EXPECT_EQ(n, 2);

    // Unset objects report it and leave the relation alone.
    AcBrBrep empty;
    // A default brep is null. Setting it from an empty region fails with eMissingGeometry, so the
    // traverser below cannot start on it.
    EXPECT_TRUE(empty.isNull());
    EXPECT_EQ(empty.set(Region2d()), AcBr::eMissingGeometry);
    AcBrBrepFaceTraverser none;
    EXPECT_EQ(none.setBrep(empty), AcBr::eUninitialisedObject);
    AcBrFace unset;
    AcBr::Relation rel = AcBr::kUnknown;
    // A face never filled by a traverser returns eUninitialisedObject and leaves the relation as
    // the caller set it.
    EXPECT_EQ(unset.getPointRelationToFace(AcGePoint3d(), rel), AcBr::eUninitialisedObject);
    EXPECT_EQ(rel, AcBr::kUnknown);
}

TEST(Brep, RegionInATiltedPlane)
{
    Region2d r;
    Region2d::fromLoop(Path2d::fromBulges({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}}, true), tol, r);
    // Frame points are mapped with toWorld so the checks hold however the frame lays out its axes.
    // The last point is moved 0.5 along the given y vector instead.
    PlaneFrame frame = PlaneFrame::through(AcGePoint3d(0, 0, 5), AcGeVector3d(0, 1, 0));
    AcBrBrep brep;
    ASSERT_EQ(brep.set(r, frame), AcBr::eOk);
    AcBrBrepFaceTraverser trav;
    trav.setBrep(brep);
    AcBrFace face;
    ASSERT_EQ(trav.getFace(face), AcBr::eOk);
    EXPECT_EQ(relation_of(face, frame.toWorld(AcGePoint2d(5, 5))), AcBr::kInside);
    // x = 10 is the square's right edge in frame coordinates, so the point is on the boundary.
    EXPECT_EQ(relation_of(face, frame.toWorld(AcGePoint2d(10, 5))), AcBr::kBoundary);
    EXPECT_EQ(relation_of(face, AcGePoint3d(5, 0.5, 5)), AcBr::kOutside);
}
