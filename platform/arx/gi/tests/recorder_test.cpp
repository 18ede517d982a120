// The recording context: transformed primitives, nested drawables with inherited colour, exact extents.
#include <arx/gi.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Square : public AcGiDrawable {
public:
    Adesk::UInt16 color = 1;
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* t) override {
        t->setColor(color);
        return 0;
    }
    bool subWorldDraw(AcGiWorldDraw* wd) override {
        AcGePoint3d pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        wd->geometry().polygon(4, pts);
        return true;
    }
};

class Nest : public AcGiDrawable {
public:
    Square inner;
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* t) override {
        t->setColor(5);
        return 0;
    }
    bool subWorldDraw(AcGiWorldDraw* wd) override {
        wd->geometry().pushModelTransform(AcGeMatrix3d::translation({10, 0, 0}));
        wd->geometry().draw(&inner);
        wd->geometry().popModelTransform();
        return true;
    }
};

TEST(Recorder, NestedDrawableIsTransformedAndByBlockTakesTheOuterColour) {
    Nest nest;
    nest.inner.color = 0;  // by block
    vorn::gi::Recorder r;
    r.geometry().draw(&nest);
    ASSERT_EQ(r.primitives().size(), 1u);
    const auto& p = r.primitives()[0];
    EXPECT_EQ(p.kind, vorn::gi::Primitive::kPolygon);
    EXPECT_EQ(p.traits.color, 0);
    EXPECT_EQ(p.traits.resolvedColor, 5);
    EXPECT_EQ(p.depth, 1);
    EXPECT_TRUE(p.points[2].isEqualTo({11, 1, 0}));
}

TEST(Recorder, ArcExtentsAreExact) {
    vorn::gi::Recorder r;
    // A quarter arc from 45 to 135 degrees reaches the top of the circle.
    AcGeVector3d start(std::cos(M_PI / 4), std::sin(M_PI / 4), 0);
    r.geometry().circularArc({0, 0, 0}, 2.0, AcGeVector3d::kZAxis, start, M_PI / 2);
    AcGePoint3d mn, mx;
    ASSERT_TRUE(r.extents(mn, mx));
    EXPECT_NEAR(mx.y, 2.0, 1e-12);
    EXPECT_NEAR(mn.y, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(mn.x, -std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(mx.x, std::sqrt(2.0), 1e-12);
}

TEST(Recorder, ScaledTransformScalesRadiusAndMirrorKeepsArcOnItsPoints) {
    vorn::gi::Recorder r;
    AcGeMatrix3d m = AcGeMatrix3d::scaling(3.0) * AcGeMatrix3d::mirroring(AcGePoint3d::kOrigin);
    r.geometry().pushModelTransform(m);
    r.geometry().circularArc({1, 0, 0}, 1.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, M_PI / 2);
    r.geometry().popModelTransform();
    ASSERT_EQ(r.primitives().size(), 1u);
    const auto& p = r.primitives()[0];
    EXPECT_NEAR(p.radius, 3.0, 1e-12);
    // Start (2,0) maps to (-6,0); the arc's end (1,1) maps to (-3,-3).
    auto at = [&](double t) {
        AcGeVector3d v = p.normal.crossProduct(p.startVector);
        return p.center + p.startVector * (p.radius * std::cos(t)) + v * (p.radius * std::sin(t));
    };
    AcGePoint3d a = at(0), b = at(p.sweep);
    bool ok = (a.isEqualTo({-6, 0, 0}, AcGeTol()) && b.distanceTo({-3, -3, 0}) < 1e-9) ||
              (b.distanceTo({-6, 0, 0}) < 1e-9 && a.distanceTo({-3, -3, 0}) < 1e-9);
    EXPECT_TRUE(ok);
}

}  // namespace
