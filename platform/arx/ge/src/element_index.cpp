// ElementIndex: a Boost.Geometry R-tree of element boxes, hidden behind a small interface.
#include <arx/ge/path2d.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

namespace vorn::ge {
namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using point_t = bg::model::point<double, 2, bg::cs::cartesian>;
using box_t = bg::model::box<point_t>;
using value_t = std::pair<box_t, std::uint32_t>;
using tree_t = bgi::rtree<value_t, bgi::rstar<16>>;

// Copies the lo and hi corners into a Boost box.
box_t to_box(const Box2d& b) { return box_t(point_t(b.lo.x, b.lo.y), point_t(b.hi.x, b.hi.y)); }

}  // namespace

// Keeps the Boost types out of the header; after a move the source's m_impl is null, so only
// assignment or destruction is left for it.
struct ElementIndex::Impl {
    tree_t tree;
};

ElementIndex::ElementIndex() : m_impl(std::make_unique<Impl>()) {}
ElementIndex::~ElementIndex() = default;
ElementIndex::ElementIndex(ElementIndex&&) noexcept = default;
ElementIndex& ElementIndex::operator=(ElementIndex&&) noexcept = default;

// Each value carries its position in boxes, which is what queries report; each call replaces the
// whole tree.
void ElementIndex::build(const std::vector<Box2d>& boxes)
{
    std::vector<value_t> values;
    values.reserve(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        values.emplace_back(to_box(boxes[i]), static_cast<std::uint32_t>(i));
    m_impl->tree = tree_t(values.begin(), values.end());  // bulk loading packs the tree
}

void ElementIndex::build(const Path2d& path)
{
    std::vector<Box2d> boxes;
    boxes.reserve(path.elements.size());
    for (const auto& e : path.elements)
        boxes.push_back(e.extents());
    build(boxes);
}

bool ElementIndex::isEmpty() const { return m_impl->tree.empty(); }

// Appends, without clearing out, the indices of all boxes that intersect box, in tree order rather
// than index order.
void ElementIndex::query(const Box2d& box, std::vector<std::uint32_t>& out) const
{
    auto sink = boost::make_function_output_iterator([&out](const value_t& v) { out.push_back(v.second); });
    m_impl->tree.query(bgi::intersects(to_box(box)), sink);
}

void ElementIndex::nearest(const AcGePoint2d& p, unsigned k, std::vector<std::uint32_t>& out) const
{
    auto sink = boost::make_function_output_iterator([&out](const value_t& v) { out.push_back(v.second); });
    // Appends at most k indices, those whose boxes lie nearest to p.
    m_impl->tree.query(bgi::nearest(point_t(p.x, p.y), k), sink);
}

}  // namespace vorn::ge
