// What the plot keeps of the primitives of model space between drawing them and painting them: the
// plot must know the extents before it paints the first, and a large fill records hundreds of
// thousands. Points lie in one list, each run of looks once, a text's letters in one string.
#pragma once

#include <arx/gi/recorder.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn::host {

// A point on the page's plane: the plot paints x and y alone.
struct PlotPoint {
    double x, y;
};

struct PlotItem {
    vorn::gi::Primitive::Kind kind;
    std::uint32_t style;  // into PlotStore::styles()
    int drawable;
    std::uint32_t shape;       // arcs, circles and texts: the primitive's own, by PlotStore::shape()
    std::uint32_t count;       // polylines and polygons: their points,
    const PlotPoint* points;   // which lie together and stay where they are while the store lasts
};

// The shape of a text that shows nothing (no letters, or no height): an attribute of each piece of a
// fill often is one. Its item stays, so that it parts what it parted when it was recorded.
constexpr std::uint32_t kNoShape = 0xFFFFFFFFu;

class PlotStore : public vorn::gi::PrimitiveSink {
public:
    void take(vorn::gi::Primitive&& p) override;

    // In the order recorded. A deque, as the points' blocks below: a list of hundreds of thousands that
    // grows by blocks is neither copied as it grows nor held twice at once.
    const std::deque<PlotItem>& items() const { return m_items; }
    // The traits that the plot paints by (colour, lineweight, linetype and fill), one a run of looks.
    const std::vector<vorn::gi::Traits>& styles() const { return m_styles; }
    // An arc, circle or text again as it was recorded (its traits aside), in `out`; not for kNoShape.
    void shape(const PlotItem& item, vorn::gi::Primitive& out) const;
    // The bounding box of everything taken, as vorn::gi::Recorder::extents counts it; false when empty.
    bool extents(AcGePoint3d& min, AcGePoint3d& max) const;

private:
    std::uint32_t style_of(const vorn::gi::Traits& t);
    // Room for n points side by side.
    PlotPoint* points_for(std::size_t n);

    struct Shape {
        AcGePoint3d center, at, start;
        double radius, sweep, height, widthFactor;
        AcGeVector3d normal, startVector, direction;
        int face, hMode, vMode;
        std::uint32_t textFirst, textCount, pointCount;
    };
    struct StyleKey {
        std::size_t operator()(const vorn::gi::Traits& t) const;
        bool operator()(const vorn::gi::Traits& a, const vorn::gi::Traits& b) const;
    };

    std::deque<PlotItem> m_items;
    std::vector<std::unique_ptr<PlotPoint[]>> m_pointBlocks;
    std::size_t m_blockUsed = 0, m_blockSize = 0;
    std::deque<Shape> m_shapes;
    std::wstring m_letters;
    std::vector<vorn::gi::Traits> m_styles;
    std::uint32_t m_recent[4] = {kNoShape, kNoShape, kNoShape, kNoShape};  // the styles last asked for
    std::unordered_map<vorn::gi::Traits, std::uint32_t, StyleKey, StyleKey> m_styleIndex;
    AcGePoint3d m_min{1e300, 1e300, 1e300}, m_max{-1e300, -1e300, -1e300};
    bool m_any = false;
};

}  // namespace vorn::host
