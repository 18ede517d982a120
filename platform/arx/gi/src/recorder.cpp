// The recording world-draw context: primitives in world coordinates with their traits.
#include <arx/gi/recorder.h>

#include <algorithm>
#include <cmath>


namespace vorn::gi {

// Turns what drawables draw into Primitive records in world coordinates, each tagged with the
// traits in force, resolved against the enclosing references. SubTraits writes trait setters
// straight into the recorder's current Traits. Geometry maps each shape through the top of the
// recorder's transform stack and passes it to record, which resolves the traits and hands the
// primitive to the sink or the list. Geometry::draw saves the current traits on m_blockTraits,
// numbers the drawable, lets it set attributes and draw, then restores everything, so nested
// drawables inherit by-block values. The free functions place texts and arcs under a matrix and
// grow boxes the same way for both Recorder::extents and ExtentsSink.
class Recorder::SubTraits : public AcGiDrawableTraits {
public:
    explicit SubTraits(Recorder& r) : m_r(r) {}
    // resolvedColor is fixed when the colour is set. The outermost draw() pushes the first entry
    // of m_blockTraits, so more than one entry means a reference encloses this drawable, and
    // back() holds that reference's traits.
    void setColor(Adesk::UInt16 color) override {
        m_r.m_traits.color = color;
        // By block inside a reference takes the reference's colour; by block with no reference
        // around it (drawn in model space itself) shows white on black, black on paper: index 7.
        if (color != 0) m_r.m_traits.resolvedColor = color;
        else m_r.m_traits.resolvedColor = m_r.m_blockTraits.size() > 1 ? m_r.m_blockTraits.back().resolvedColor : 7;
    }
    Adesk::UInt16 color() const override { return m_r.m_traits.color; }
    void setLayer(const AcDbObjectId& id) override { m_r.m_traits.layer = id; }
    AcDbObjectId layerId() const override { return m_r.m_traits.layer; }
    void setLineType(const AcDbObjectId& id) override { m_r.m_traits.linetype = id; }
    AcDbObjectId lineTypeId() const override { return m_r.m_traits.linetype; }
    void setSelectionMarker(Adesk::LongPtr marker) override { m_r.m_traits.marker = marker; }
    void setLineWeight(int w) override { m_r.m_traits.lineWeight = w; }
    int lineWeight() const override { return m_r.m_traits.lineWeight; }
    void setLineTypeScale(double s) override { m_r.m_traits.linetypeScale = s; }
    double lineTypeScale() const override { return m_r.m_traits.linetypeScale; }
    void setFillType(int f) override { m_r.m_traits.fillType = f; }
    // The raw value is stored here; resolve turns it into resolvedTrueColor, dropping it when the
    // colour is by block.
    void setTrueColor(Adesk::Int32 rgb) override { m_r.m_traits.trueColor = rgb; }
    int fillType() const override { return m_r.m_traits.fillType; }

private:
    // The recorder owns this object and deletes it in its destructor.
    Recorder& m_r;
};

class Recorder::Geometry : public AcGiWorldGeometry {
public:
    explicit Geometry(Recorder& r) : m_r(r) {}
    // The constructor seeds the stack with the identity and popModelTransform never removes that
    // entry, so back() always exists.
    AcGeMatrix3d xf() const { return m_r.m_transforms.back(); }

    bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const override {
        // A full circle is an arc of 2π from any vector perpendicular to the normal; place_arc
        // marks it full, so it is recorded as kCircle.
        return circularArc(center, radius, normal, normal.perpVector(), 2.0 * M_PI, kAcGiArcSimple);
    }
    bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweepAngle, AcGiArcType) const override {
        AcGeMatrix3d m = xf();
        // A negative determinant marks a mirroring transform. The vectors are normalised first, so
        // the recorded radius scales only by the transform's stretch.
        const ArcPlacement a = place_arc(m, m.det() < 0, center, radius, normal.normal(), startVector.normal(), sweepAngle);
        Primitive p;
        p.kind = a.full ? Primitive::kCircle : Primitive::kArc;
        p.center = a.center;
        p.normal = a.normal;
        p.startVector = a.startVector;
        p.radius = a.radius;
        p.sweep = a.sweep;
        // points[0] is the arc's start in world coordinates, taken after place_arc may have moved
        // the start for a negative sweep.
        p.points.push_back(p.center + p.startVector * p.radius);
        m_r.record(std::move(p));
        return true;
    }
    bool polyline(Adesk::UInt32 n, const AcGePoint3d* pts, const AcGeVector3d*, Adesk::LongPtr) const override {
        return points(Primitive::kPolyline, n, pts);
    }
    bool polygon(Adesk::UInt32 n, const AcGePoint3d* pts) const override {
        return points(Primitive::kPolygon, n, pts);
    }
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
              double height, double width, double, const ACHAR* msg) const override {
        m_r.record(text_primitive(position, normal, direction, height, width, msg));
        return true;
    }
    bool alignedText(const AcGePoint3d& at, const AcGePoint3d& start, const AcGeVector3d& normal,
                     const AcGeVector3d& direction, double height, double width, double, const ACHAR* msg,
                     int hMode, int vMode) const override {
        Primitive p = text_primitive(at, normal, direction, height, width, msg);
        p.hMode = hMode;
        p.vMode = vMode;
        // points[0] holds the transformed alignment point, and points[1] holds the transformed
        // start.
        p.points.push_back(xf() * start);
        m_r.record(std::move(p));
        return true;
    }
    bool faceText(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                  double height, double width, double, const ACHAR* msg, int face) const override {
        Primitive p = text_primitive(position, normal, direction, height, width, msg);
        p.face = face;
        m_r.record(std::move(p));
        return true;
    }
    double textLength(const ACHAR* msg, double height, double width) const override {
        return faceTextLength(msg, height, width, kAcGiTextRegular);
    }
    double faceTextLength(const ACHAR* msg, double height, double width, int face) const override {
        // Without a measure function, or with a null message, the base class's character-count
        // estimate is used.
        if (!m_r.m_measure || !msg) return AcGiGeometry::textLength(msg, height, width);
        return m_r.m_measure(msg, height, width > 0 ? width : 1.0, face);
    }
    bool xline(const AcGePoint3d& a, const AcGePoint3d& b) const override {
        AcGePoint3d pts[2] = {a, b};
        return points(Primitive::kXline, 2, pts);
    }
    bool ray(const AcGePoint3d& a, const AcGePoint3d& b) const override {
        AcGePoint3d pts[2] = {a, b};
        return points(Primitive::kRay, 2, pts);
    }
    bool pushModelTransform(const AcGeMatrix3d& m) override {
        // The new top is the old top times m, so m acts first, in the current frame: a point p
        // lands at top·(m·p).
        m_r.m_transforms.push_back(m_r.m_transforms.back() * m);
        return true;
    }
    using AcGiGeometry::pushModelTransform;
    bool popModelTransform() override {
        // The base identity is never popped; an unbalanced pop returns false and leaves xf()
        // valid.
        if (m_r.m_transforms.size() <= 1) return false;
        m_r.m_transforms.pop_back();
        return true;
    }
    AcGeMatrix3d getModelToWorldTransform() const override { return xf(); }
    bool draw(AcGiDrawable* d) const override {
        if (!d) return false;
        // The enclosing drawable's traits, resolved, are what this one's by-block values take.
        m_r.resolve(m_r.m_traits);
        m_r.m_blockTraits.push_back(m_r.m_traits);
        int outer = m_r.m_current;
        // m_drawable keeps counting across every draw() for the recorder's life, and clear() does
        // not reset it. The enclosing serial is restored afterwards, so primitives the parent
        // draws after the child returns carry the parent's serial.
        m_r.m_current = ++m_r.m_drawable;
        // m_traits is not reset first, so any trait the drawable leaves unset keeps the enclosing
        // drawable's value.
        d->setAttributes(m_r.m_subTraits);
        d->worldDraw(&m_r);
        // Restoring the saved copy undoes whatever the child set, including its resolved fields.
        m_r.m_traits = m_r.m_blockTraits.back();
        m_r.m_blockTraits.pop_back();
        m_r.m_current = outer;
        return true;
    }

private:
    // A text as drawn under the current transformation (a sink sees it whole, so it is finished before
    // it is recorded).
    Primitive text_primitive(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                             double height, double width, const ACHAR* msg) const {
        TextPlacement t = place_text(xf(), position, normal, direction, height);
        Primitive p;
        p.kind = Primitive::kText;
        p.points.push_back(t.at);
        p.normal = t.normal;
        p.direction = t.direction;
        p.height = t.height;
        // A width of 0 or less is recorded as a factor of 1, as in faceTextLength.
        p.widthFactor = width > 0 ? width : 1.0;
        p.text = msg ? msg : L"";
        return p;
    }
    bool points(Primitive::Kind kind, Adesk::UInt32 n, const AcGePoint3d* pts) const {
        // An empty or null vertex list records nothing and reports false.
        if (n == 0 || !pts) return false;
        AcGeMatrix3d m = xf();
        Primitive p;
        p.kind = kind;
        p.points.reserve(n);
        for (Adesk::UInt32 i = 0; i < n; ++i) p.points.push_back(m * pts[i]);
        m_r.record(std::move(p));
        return true;
    }
    Recorder& m_r;
};

// The single identity entry is the base of the transform stack that xf() and popModelTransform
// rely on.
Recorder::Recorder() : m_transforms{AcGeMatrix3d::kIdentity} {
    m_geometry = new Geometry(*this);
    m_subTraits = new SubTraits(*this);
}

Recorder::~Recorder() {
    delete m_geometry;
    delete m_subTraits;
}

AcGiSubEntityTraits& Recorder::subEntityTraits() const { return *m_subTraits; }
AcGiGeometry* Recorder::rawGeometry() const { return m_geometry; }
AcGiWorldGeometry& Recorder::geometry() const { return *m_geometry; }

void Recorder::resolve(Traits& t) const {
    // The enclosing drawable's traits: the reference this one is drawn inside (the outermost
    // entry of the stack stands for the drawing itself and resolves nothing).
    const Traits* outer = m_blockTraits.size() > 1 ? &m_blockTraits.back() : nullptr;
    // An entity on layer "0" shows on the reference's layer only when it is nested and layer "0"
    // has been given; at top level it keeps its own layer.
    t.effectiveLayer = (outer && !m_layerZero.isNull() && t.layer == m_layerZero) ? outer->effectiveLayer : t.layer;
    // By block counts only inside a reference. At top level a colour of 0 maps to the entity's own
    // layer, with no true colour.
    bool byBlock = t.color == 0 && outer;
    t.colorLayer = byBlock ? outer->colorLayer : t.effectiveLayer;
    t.resolvedTrueColor = byBlock ? outer->resolvedTrueColor : (t.color == 0 ? -1 : t.trueColor);
    // A lineweight of −2 takes the enclosing reference's resolved weight and layer: a −2 inside a
    // reference that resolved to 50 gives 50. At top level −2 becomes −3, the default.
    if (t.lineWeight == -2 && outer) {
        t.resolvedLineWeight = outer->resolvedLineWeight;
        t.weightLayer = outer->weightLayer;
    } else {
        t.resolvedLineWeight = t.lineWeight == -2 ? -3 : t.lineWeight;
        t.weightLayer = t.effectiveLayer;
    }
}

void Recorder::record(Primitive p) {
    // Resolving at record time captures trait changes made between primitives of the same
    // drawable.
    resolve(m_traits);
    p.traits = m_traits;
    p.drawable = m_current;
    // Nested drawables start at depth 1; a primitive drawn directly is at depth 0.
    p.depth = static_cast<int>(m_blockTraits.size()) - 1;
    if (p.depth < 0) p.depth = 0;
    // With a sink set the list does not grow, so extents() and primitives() do not see these
    // primitives.
    if (m_sink) m_sink->take(std::move(p));
    else m_primitives.push_back(std::move(p));
}

TextPlacement place_text(const AcGeMatrix3d& m, const AcGePoint3d& position, const AcGeVector3d& normal,
                         const AcGeVector3d& direction, double height) {
    TextPlacement t;
    t.at = m * position;
    t.normal = (m * normal).normal();
    // The direction is normalised before and after the transform, so only its turn matters.
    AcGeVector3d d = m * direction.normal();
    t.direction = d.normal();
    // The height scales by how far the transform stretches a unit vector in the text's plane:
    // under a uniform scale of 3 a height of 2 becomes 6.
    t.height = height * (m * AcGeVector3d(normal.perpVector().normal())).length();
    return t;
}

ArcPlacement place_arc(const AcGeMatrix3d& m, bool mirrors, const AcGePoint3d& center, double radius,
                       const AcGeVector3d& unitNormal, const AcGeVector3d& unitStart, double sweepAngle) {
    ArcPlacement a;
    // A sweep within 1e-12 of 2π in either sense counts as a full circle.
    a.full = std::fabs(sweepAngle) >= 2.0 * M_PI - 1e-12;
    a.center = m * center;
    AcGeVector3d n = m * unitNormal;
    const AcGeVector3d u = m * unitStart;
    // A mirroring transformation turns the sweep around.
    double sweep = sweepAngle;
    // Flipping the normal under a mirror makes turning the transformed start about it still follow
    // the transformed points.
    if (mirrors) n = -n;
    a.normal = n.normal();
    a.startVector = u.normal();
    // The radius scales by the stretch of the start vector, so a non-uniform scale keeps only its
    // effect along that direction.
    a.radius = radius * u.length();
    // A negative sweep is turned around: the start moves to the arc's other end and the sweep
    // becomes positive. Start X with sweep −π/2 about Z becomes start (0,−1,0) with sweep π/2,
    // covering the same points.
    if (sweep < 0) {
        a.startVector = (AcGeMatrix3d::rotation(sweep, a.normal) * a.startVector).normal();
        sweep = -sweep;
    }
    // Full arcs are stored with a sweep of exactly 2π, so stored sweeps lie in [0, 2π].
    a.sweep = a.full ? 2.0 * M_PI : sweep;
    return a;
}

void add_arc_extents(const ArcPlacement& a, AcGePoint3d& min, AcGePoint3d& max) {
    add_arc_extents(a.center, a.radius, a.startVector, a.normal.crossProduct(a.startVector), a.sweep, min, max);
}

void add_text_extents(const TextPlacement& t, std::size_t length, AcGePoint3d& min, AcGePoint3d& max) {
    widen_extents(t.at, min, max);
    AcGeVector3d up = t.normal.crossProduct(t.direction);
    // Each character counts 0.8 of the height: 5 characters at height 2 span 8 along the
    // direction, and the box reaches at + 8·direction + 2·up.
    double width = t.height * 0.8 * static_cast<double>(length);
    widen_extents(t.at + t.direction * width + up * t.height, min, max);
}

void add_arc_extents(const AcGePoint3d& center, double radius, const AcGeVector3d& u, const AcGeVector3d& v,
                     double sweep, AcGePoint3d& min, AcGePoint3d& max) {
    // Parametric point on the arc: t = 0 is the start, and t = sweep is the end.
    auto at = [&](double t) { return center + u * (radius * std::cos(t)) + v * (radius * std::sin(t)); };
    widen_extents(at(0.0), min, max);
    widen_extents(at(sweep), min, max);
    // Extremes along each axis where the derivative's component vanishes.
    for (unsigned i = 0; i < 3; ++i) {
        // When the arc's plane has no extent along this axis, the two endpoints already give the
        // bound.
        if (std::fabs(u[i]) < 1e-300 && std::fabs(v[i]) < 1e-300) continue;
        double t0 = std::atan2(v[i], u[i]);
        for (int k = -2; k <= 4; ++k) {
            double t = t0 + k * M_PI;
            if (t >= 0.0 && t <= sweep) widen_extents(at(t), min, max);
        }
    }
}

bool add_primitive_extents(const Primitive& p, AcGePoint3d& min, AcGePoint3d& max) {
    switch (p.kind) {
    case Primitive::kXline:
    case Primitive::kRay:
        return false;
    case Primitive::kCircle:
    case Primitive::kArc:
        add_arc_extents(p.center, p.radius, p.startVector, p.normal.crossProduct(p.startVector), p.sweep, min, max);
        return true;
    case Primitive::kText:
        // A text's box starts at points[0], the transformed position, not the alignment start.
        add_text_extents({p.points[0], p.normal, p.direction, p.height}, p.text.size(), min, max);
        return true;
    default:
        // Polylines and polygons widen the box by each vertex.
        for (const AcGePoint3d& q : p.points) widen_extents(q, min, max);
        return true;
    }
}

// Only the list is scanned, so primitives already handed to a sink are not counted.
bool Recorder::extents(AcGePoint3d& min, AcGePoint3d& max) const {
    min.set(kNoExtent, kNoExtent, kNoExtent);
    max.set(-kNoExtent, -kNoExtent, -kNoExtent);
    bool any = false;
    for (const Primitive& p : m_primitives)
        if (add_primitive_extents(p, min, max)) any = true;
    return any;
}

void ExtentsSink::take(Primitive&& p) {
    // m_any becomes true only once a primitive that adds to the box arrives; xlines and rays alone
    // leave it false.
    if (add_primitive_extents(p, m_min, m_max)) m_any = true;
}

bool ExtentsSink::extents(AcGePoint3d& min, AcGePoint3d& max) const {
    min = m_min;
    max = m_max;
    return m_any;
}

}  // namespace vorn::gi
