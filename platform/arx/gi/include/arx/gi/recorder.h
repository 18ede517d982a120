// vorn::gi::Recorder: a world-draw context that records what is drawn, in world coordinates, for tests,
// the plotter, extents and the editor's drag previews.
#pragma once

#include <arx/gi/world_draw.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace vorn::gi {

struct Traits {
    Adesk::UInt16 color = 256;
    // The colour after "by block" was replaced by the colour of the enclosing reference (256 stays).
    Adesk::UInt16 resolvedColor = 256;
    AcDbObjectId layer;
    AcDbObjectId linetype;
    Adesk::LongPtr marker = -1;
    int lineWeight = -1;
    double linetypeScale = 1.0;
    int fillType = 0;
    Adesk::Int32 trueColor = -1;  // 0xRRGGBB, or -1

    // Resolved through the enclosing drawables (the recorder fills these in):
    // the layer the entity shows on (an entity on layer "0" inside a block takes the reference's),
    AcDbObjectId effectiveLayer;
    // the layer whose colour "by layer" stands for (by block: the reference's),
    AcDbObjectId colorLayer;
    // the true colour after "by block" (-1: none),
    Adesk::Int32 resolvedTrueColor = -1;
    // and the lineweight after "by block" (-1 by layer of weightLayer, -3 the default).
    int resolvedLineWeight = -3;
    AcDbObjectId weightLayer;
};

struct Primitive {
    enum Kind { kPolyline, kPolygon, kCircle, kArc, kText, kXline, kRay };
    Kind kind = kPolyline;
    std::vector<AcGePoint3d> points;  // polyline/polygon vertices; xline/ray: two points
    AcGePoint3d center;
    double radius = 0.0;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    AcGeVector3d startVector = AcGeVector3d::kXAxis;  // unit, from the centre to the arc's start
    double sweep = 0.0;
    std::wstring text;
    double height = 0.0;
    double widthFactor = 1.0;
    AcGeVector3d direction = AcGeVector3d::kXAxis;
    int face = kAcGiTextRegular;  // text: its font's face (AcGiTextFace)
    int hMode = 0, vMode = 0;  // text: the alignment (see AcGiGeometry::alignedText); points[1] the start
    int drawable = 0;          // the serial of the drawable (each draw() call) the primitive came from
    int depth = 0;  // how many nested draw() calls the primitive was drawn in
    Traits traits;
};

// Takes each primitive as it is recorded, in place of the recorder's own list: a reader that keeps only
// what it needs of a drawing of hundreds of thousands of entities spares the list's growth.
class VORN_API PrimitiveSink {
public:
    virtual ~PrimitiveSink() = default;
    virtual void take(Primitive&& p) = 0;
};

// Where every box of recorded geometry starts: any point widens it.
constexpr double kNoExtent = 1e300;

// Keeps only the box of what it takes, grown primitive by primitive as Recorder::extents grows its
// list's: a box of a whole drawing needs none of the primitives kept.
class VORN_API ExtentsSink : public PrimitiveSink {
public:
    void take(Primitive&& p) override;
    // As Recorder::extents: false when nothing taken adds to a box.
    bool extents(AcGePoint3d& min, AcGePoint3d& max) const;

private:
    AcGePoint3d m_min{kNoExtent, kNoExtent, kNoExtent}, m_max{-kNoExtent, -kNoExtent, -kNoExtent};
    bool m_any = false;
};

class VORN_API Recorder : public AcGiWorldDraw {
public:
    Recorder();
    ~Recorder() override;

    const std::vector<Primitive>& primitives() const { return m_primitives; }
    void clear() { m_primitives.clear(); }
    void setDragging(bool dragging) { m_dragging = dragging; }
    void setRegenType(AcGiRegenType type) { m_regenType = type; }
    // The drawing's layer "0": an entity on it inside a block shows on the reference's layer.
    void setLayerZero(const AcDbObjectId& id) { m_layerZero = id; }
    // How text is measured for layout (see AcGiGeometry::textLength): the plot measures with its
    // fonts, in the face given (AcGiTextFace); without one the geometry's estimate holds.
    using TextMeasure = double (*)(const std::wstring& text, double height, double width, int face);
    void setTextMeasure(TextMeasure measure) { m_measure = measure; }
    // Primitives go to the sink from now on (nullptr: to the list again); what the list held stays.
    void setSink(PrimitiveSink* sink) { m_sink = sink; }
    // Bounding box of everything recorded (arcs exactly; xlines and rays are left out); false when empty.
    bool extents(AcGePoint3d& min, AcGePoint3d& max) const;

    AcGiRegenType regenType() const override { return m_regenType; }
    AcGiSubEntityTraits& subEntityTraits() const override;
    AcGiGeometry* rawGeometry() const override;
    bool isDragging() const override { return m_dragging; }
    AcGiWorldGeometry& geometry() const override;

private:
    class Geometry;
    class SubTraits;
    friend class Geometry;
    friend class SubTraits;
    void record(Primitive p);
    // Fills in the resolved traits from the enclosing drawable's.
    void resolve(Traits& t) const;

    std::vector<Primitive> m_primitives;
    std::vector<AcGeMatrix3d> m_transforms;
    std::vector<Traits> m_blockTraits;  // traits of each enclosing drawable of draw()
    Traits m_traits;
    AcDbObjectId m_layerZero;
    TextMeasure m_measure = nullptr;
    PrimitiveSink* m_sink = nullptr;
    int m_drawable = 0, m_current = 0;
    Geometry* m_geometry;
    SubTraits* m_subTraits;
    bool m_dragging = false;
    AcGiRegenType m_regenType = kAcGiStandardDisplay;
};

// Widens min and max by p, one coordinate at a time, as every box of recorded geometry grows.
inline void widen_extents(const AcGePoint3d& p, AcGePoint3d& min, AcGePoint3d& max) {
    for (unsigned i = 0; i < 3; ++i) {
        min[i] = std::min(min[i], p[i]);
        max[i] = std::max(max[i], p[i]);
    }
}

// A text drawn under m as the recorder keeps it: its first point, its plane, its direction (both
// unit) and its height.
struct TextPlacement {
    AcGePoint3d at;
    AcGeVector3d normal, direction;
    double height = 0.0;
};
VORN_API TextPlacement place_text(const AcGeMatrix3d& m, const AcGePoint3d& position, const AcGeVector3d& normal,
                                  const AcGeVector3d& direction, double height);
// Widens min and max by a text of `length` characters so placed, as Recorder::extents counts it.
VORN_API void add_text_extents(const TextPlacement& t, std::size_t length, AcGePoint3d& min, AcGePoint3d& max);

// An arc drawn under m as the recorder keeps it (mirrors: m's determinant is negative), from the unit
// vectors of its plane and of its start as drawn.
struct ArcPlacement {
    AcGePoint3d center;
    AcGeVector3d normal, startVector;  // both unit
    double radius = 0.0, sweep = 0.0;
    bool full = false;
};
VORN_API ArcPlacement place_arc(const AcGeMatrix3d& m, bool mirrors, const AcGePoint3d& center, double radius,
                                const AcGeVector3d& unitNormal, const AcGeVector3d& unitStart, double sweepAngle);
// Widens min and max by an arc so placed, as Recorder::extents counts it.
VORN_API void add_arc_extents(const ArcPlacement& a, AcGePoint3d& min, AcGePoint3d& max);

// Bounding box of an arc about centre with the given plane vectors u (start) and v = normal × u.
VORN_API void add_arc_extents(const AcGePoint3d& center, double radius, const AcGeVector3d& u,
                              const AcGeVector3d& v, double sweep, AcGePoint3d& min, AcGePoint3d& max);
// Widens min and max by the primitive as Recorder::extents counts it; false for what it leaves out
// (xlines and rays).
VORN_API bool add_primitive_extents(const Primitive& p, AcGePoint3d& min, AcGePoint3d& max);

}  // namespace vorn::gi
