// The recording context: transformed primitives, nested drawables with inherited colour, exact extents.
#include <arx/gi.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Tests the recorder with small drawables. A unit square has a settable colour, and a nest draws
// that square shifted 10 along x. A labels drawable draws a polyline, one text of each kind and an
// arc, all by block, and a placed reference turns it a quarter turn and moves it far out. The
// checks cover transformed points, by-block colour taken from the enclosing reference, nesting
// depth, exact arc extents, radius and orientation under a scaled mirror, and a sink receiving the
// same finished primitives the list would hold.
class Square : public AcGiDrawable {
public:
    // Red by default; the first test sets it to 0 so the square's colour comes from the nest.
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
        // Under the translation the square's corner (1,1,0) lands at (11,1,0), as checked below.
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
    // The colour stays 0 as drawn, and the resolved colour comes from the nest's 5, which the
    // enclosing draw() saved.
    EXPECT_EQ(p.traits.resolvedColor, 5);
    // The nest draws nothing itself; the square is drawn one level inside it.
    EXPECT_EQ(p.depth, 1);
    EXPECT_TRUE(p.points[2].isEqualTo({11, 1, 0}));
}

TEST(Recorder, ArcExtentsAreExact) {
    vorn::gi::Recorder r;
    // A quarter arc from 45 to 135 degrees reaches the top of the circle.
    AcGeVector3d start(std::cos(M_PI / 4), std::sin(M_PI / 4), 0);
    // The ends lie at (±√2, √2), so the x bounds and the lower y bound come from them, while the
    // upper y bound of 2 comes from the extreme found at 90°.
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
    // Scaling by 3 after a point mirror through the origin gives a determinant of −27, so the
    // recorder treats it as mirroring.
    AcGeMatrix3d m = AcGeMatrix3d::scaling(3.0) * AcGeMatrix3d::mirroring(AcGePoint3d::kOrigin);
    r.geometry().pushModelTransform(m);
    r.geometry().circularArc({1, 0, 0}, 1.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, M_PI / 2);
    r.geometry().popModelTransform();
    ASSERT_EQ(r.primitives().size(), 1u);
    const auto& p = r.primitives()[0];
    // A unit radius stretched by 3.
    EXPECT_NEAR(p.radius, 3.0, 1e-12);
    // Start (2,0) maps to (-6,0); the arc's end (1,1) maps to (-3,-3).
    auto at = [&](double t) {
        AcGeVector3d v = p.normal.crossProduct(p.startVector);
        return p.center + p.startVector * (p.radius * std::cos(t)) + v * (p.radius * std::sin(t));
    };
    AcGePoint3d a = at(0), b = at(p.sweep);
    // Either end may be the start, so the test accepts both orders of the two mapped points.
    bool ok = (a.isEqualTo({-6, 0, 0}, AcGeTol()) && b.distanceTo({-3, -3, 0}) < 1e-9) ||
              (b.distanceTo({-6, 0, 0}) < 1e-9 && a.distanceTo({-3, -3, 0}) < 1e-9);
    EXPECT_TRUE(ok);
}

}  // namespace

namespace {
// Texts of each kind, an arc and a polyline, drawn in a frame of the nest's.
class Labels : public AcGiDrawable {
public:
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* t) override {
        // By block, so every primitive here takes the placed reference's green.
        t->setColor(0);
        return 0;
    }
    bool subWorldDraw(AcGiWorldDraw* wd) override {
        AcGiWorldGeometry& g = wd->geometry();
        AcGePoint3d pts[3] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}};
        g.polyline(3, pts);
        // A width of 0.8 is kept as the width factor, as checked at the end.
        g.text({1, 1, 0}, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0, 0.8, 0.0, L"plain");
        // Alignment point (9,1) rotated a quarter turn is (−1,9), then moved to (1e6−1, 2e6+9);
        // the start (1,1) becomes (1e6−1, 2e6+1).
        g.alignedText({9, 1, 0}, {1, 1, 0}, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0, 1.0, 0.0, L"fit", 5, 0);
        g.faceText({1, 5, 0}, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.5, 1.0, 0.0, L"bold", kAcGiTextBold);
        g.circularArc({0, 0, 0}, 3.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, M_PI / 3);
        return true;
    }
};

// A reference of the labels: green, a quarter turn and far from the origin.
class Placed : public AcGiDrawable {
public:
    Labels labels;
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* t) override {
        t->setColor(3);
        return 0;
    }
    bool subWorldDraw(AcGiWorldDraw* wd) override {
        // The rotation acts first, then the translation.
        wd->geometry().pushModelTransform(AcGeMatrix3d::translation({1e6, 2e6, 0}) *
                                          AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis));
        wd->geometry().draw(&labels);
        wd->geometry().popModelTransform();
        return true;
    }
};

class Keep : public vorn::gi::PrimitiveSink {
public:
    std::vector<vorn::gi::Primitive> taken;
    void take(vorn::gi::Primitive&& p) override { taken.push_back(std::move(p)); }
};
}  // namespace

TEST(Recorder, ASinkTakesEachPrimitiveFinishedAsTheListHoldsIt) {
    Placed placed;
    auto draw = [&](vorn::gi::Recorder& r) { r.geometry().draw(&placed); };
    vorn::gi::Recorder listed, sunk;
    Keep keep;
    sunk.setSink(&keep);
    draw(listed);
    draw(sunk);
    // The sink is set before drawing, so nothing reaches the list.
    EXPECT_TRUE(sunk.primitives().empty());
    const auto& a = listed.primitives();
    // One polyline, three texts and one arc.
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(keep.taken.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto &p = a[i], &q = keep.taken[i];
        EXPECT_EQ(p.kind, q.kind) << i;
        ASSERT_EQ(p.points.size(), q.points.size()) << i;
        for (std::size_t k = 0; k < p.points.size(); ++k) EXPECT_TRUE(p.points[k] == q.points[k]) << i << " " << k;
        EXPECT_EQ(p.text, q.text) << i;
        EXPECT_EQ(p.height, q.height) << i;
        EXPECT_EQ(p.widthFactor, q.widthFactor) << i;
        EXPECT_EQ(p.face, q.face) << i;
        EXPECT_EQ(p.hMode, q.hMode) << i;
        EXPECT_EQ(p.vMode, q.vMode) << i;
        EXPECT_EQ(p.radius, q.radius) << i;
        EXPECT_EQ(p.sweep, q.sweep) << i;
        // Both recorders start counting drawables from zero, so the serials match.
        EXPECT_EQ(p.drawable, q.drawable) << i;
        EXPECT_EQ(p.depth, q.depth) << i;
        EXPECT_EQ(p.traits.resolvedColor, q.traits.resolvedColor) << i;
    }
    // What the sink takes is finished: the fit text's start and modes, the bold face, each placed by
    // the frame (a quarter turn, then far from the origin) as worked out by hand, and by block taking
    // the outer colour.
    const auto& fit = keep.taken[2];
    ASSERT_EQ(fit.points.size(), 2u);
    EXPECT_TRUE(fit.points[0].isEqualTo({1e6 - 1, 2e6 + 9, 0}));
    EXPECT_TRUE(fit.points[1].isEqualTo({1e6 - 1, 2e6 + 1, 0}));
    EXPECT_EQ(fit.hMode, 5);
    EXPECT_EQ(keep.taken[3].face, kAcGiTextBold);
    EXPECT_EQ(keep.taken[3].text, L"bold");
    EXPECT_EQ(keep.taken[1].widthFactor, 0.8);
    // Labels set colour 0 inside the placed reference, whose saved traits resolved to 3.
    for (const auto& p : keep.taken) EXPECT_EQ(p.traits.resolvedColor, 3);
}
