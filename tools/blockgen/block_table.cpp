// Reading the block table and flattening its geometry.
#include "block_table.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace blockgen {

namespace {

// Accepts only when strtod consumed the whole non-empty text and the value is finite: "1.5"
// passes, while "1.5m", "" and "inf" fail, so a stray unit in a field makes the entry malformed.
bool parse_number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(value);
}

// Splits on blanks; a token in double quotes keeps its blanks.
std::vector<std::string> tokens_of(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        // An opening quote without a closing one runs to the end of the line; the quotes
        // themselves are dropped.
        if (line[i] == '"') {
            std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) end = line.size();
            out.push_back(line.substr(i + 1, end - i - 1));
            // This steps past the closing quote; for an unclosed quote it goes one past the size,
            // which ends the outer loop.
            i = end + 1;
        } else {
            std::size_t end = line.find_first_of(" \t\r", i);
            if (end == std::string::npos) end = line.size();
            out.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

// Parses tokens 1 to count (token 0 is the keyword) into e.numbers in order, failing on the first
// bad one or when too few tokens are given; "circle 5 5 2" with count 3 gives 5, 5, 2.
bool numbers(const std::vector<std::string>& t, std::size_t count, Entity& e) {
    if (t.size() < count + 1) return false;
    for (std::size_t i = 1; i <= count; ++i) {
        double v;
        if (!parse_number(t[i], v)) return false;
        e.numbers.push_back(v);
    }
    return true;
}

// A vertex is "x,y" or "x,y,bulge", and with two fields the bulge is 0; the bulge bends the
// segment from this vertex to the next, so "0,0,1" followed by "2,0" is a half circle.
bool parse_vertex(const std::string& text, Vertex& v) {
    std::stringstream in(text);
    std::string x, y, b;
    if (!std::getline(in, x, ',') || !std::getline(in, y, ',')) return false;
    if (!std::getline(in, b, ',')) b = "0";
    return parse_number(x, v.x) && parse_number(y, v.y) && parse_number(b, v.bulge);
}

using Polyline = std::vector<std::pair<double, double>>;

// Points of a bulged segment: the chord for bulge 0, else the arc in steps of at most 5 degrees.
void add_segment(Polyline& out, const Vertex& a, const Vertex& b) {
    if (std::fabs(a.bulge) < 1e-12) {
        out.push_back({b.x, b.y});
        return;
    }
    // A bulge is the tangent of a quarter of the sweep, so bulge 1 gives 4 * atan(1) = π, a half
    // circle; a negative bulge sweeps clockwise.
    double theta = 4.0 * std::atan(a.bulge);  // signed sweep
    double dx = b.x - a.x, dy = b.y - a.y;
    double chord = std::hypot(dx, dy);
    // Coincident ends have no arc through them, so such a segment adds no point.
    if (chord < 1e-12) return;
    // For a=(0,0), b=(2,0) and bulge 1, the chord is 2 and the radius is 2/(2 sin(π/2)) = 1; d =
    // cos(π/2) = 0 puts the centre at (1,0), and from start angle π there are 36 steps of 5
    // degrees through (1,-1) to (2,0).
    double radius = chord / (2.0 * std::sin(std::fabs(theta) / 2.0));
    double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    double d = radius * std::cos(theta / 2.0);  // distance from the chord's middle to the centre
    double nx = -dy / chord, ny = dx / chord;   // left of the chord
    // When the sweep is more than a half circle, cos(theta/2) is negative and d moves the centre
    // across the chord, to the side the larger arc needs.
    double sign = theta > 0 ? 1.0 : -1.0;
    double cx = mx + nx * d * sign, cy = my + ny * d * sign;
    double start = std::atan2(a.y - cy, a.x - cx);
    // There are at least two points even for a tiny sweep. a's point is not repeated because the
    // caller already holds it.
    int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(theta) / (M_PI / 36))));
    for (int i = 1; i <= steps; ++i) {
        double t = start + theta * i / steps;
        out.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
}

// Appends the block's outlines after rotating them by angle (in radians) about the origin and
// moving them by (ox, oy). depth counts how many references lie above this block.
void flatten_into(const Table& table, const Block& block, double ox, double oy, double angle,
                  std::vector<Polyline>& out, int depth) {
    double c = std::cos(angle), s = std::sin(angle);
    // Each polyline is taken by value, transformed in place and then moved into out.
    auto place = [&](Polyline p) {
        for (auto& [x, y] : p) {
            double px = x * c - y * s + ox, py = x * s + y * c + oy;
            x = px;
            y = py;
        }
        out.push_back(std::move(p));
    };
    for (const Entity& e : block.entities) {
        const auto& n = e.numbers;
        switch (e.kind) {
            case Entity::line:
                place({{n[0], n[1]}, {n[2], n[3]}});
                break;
            // The z of a 3D line is dropped: only numbers 0, 1, 3 and 4 (x1 y1 x2 y2) are drawn.
            case Entity::line3:
                place({{n[0], n[1]}, {n[3], n[4]}});
                break;
            case Entity::circle: {
                Polyline p;
                // 73 points at 5-degree steps; the last one closes the ring at the first.
                for (int i = 0; i <= 72; ++i) p.push_back({n[0] + n[2] * std::cos(i * M_PI / 36), n[1] + n[2] * std::sin(i * M_PI / 36)});
                place(p);
                break;
            }
            case Entity::pline: {
                if (e.vertices.empty()) break;
                Polyline p{{e.vertices[0].x, e.vertices[0].y}};
                for (std::size_t i = 1; i < e.vertices.size(); ++i) add_segment(p, e.vertices[i - 1], e.vertices[i]);
                // Closing adds the segment back to the first vertex, using the last vertex's
                // bulge.
                if (e.closed) add_segment(p, e.vertices.back(), e.vertices.front());
                place(p);
                break;
            }
            case Entity::insert: {
                auto found = table.nestable.find(e.block);
                // Only piece and sub blocks are followed, and a reference met at depth 5 or deeper
                // draws nothing. This also stops a block that refers to itself, directly or
                // through others.
                if (found == table.nestable.end() || depth > 4) break;
                // The table gives the angle in degrees, and a reference has no scale.
                double a = n[2] * M_PI / 180.0;
                std::vector<Polyline> nested;
                flatten_into(table, *found->second, n[0], n[1], a, nested, depth + 1);
                // The nested outlines come in the referenced block's frame, already moved to the
                // reference; placing them again applies this block's own frame on top.
                for (Polyline& p : nested) place(std::move(p));
                break;
            }
        }
    }
}

}  // namespace

// Appends the file's blocks to table.blocks and fills table.nestable. On failure, error reads
// "PATH:LINE: why", and table keeps whatever was read up to there.
bool read_table(const std::string& path, Table& table, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    int number = 0;
    Block* current = nullptr;
    auto fail = [&](const std::string& why) {
        error = path + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, text)) {
        ++number;
        std::vector<std::string> t = tokens_of(text);
        // Blank lines are skipped, and so are lines whose first token starts with '#'.
        if (t.empty() || t[0][0] == '#') continue;
        const std::string& word = t[0];
        if (word == "block") {
            if (current) return fail("block inside block");
            if (t.size() != 3) return fail("block FOLDER NAME expected");
            if (t[1] != "piece" && t[1] != "pattern" && t[1] != "model" && t[1] != "ring" && t[1] != "sub")
                return fail("unknown folder " + t[1]);
            table.blocks.push_back(Block{t[1], t[2], {}, {}, {}, number});
            // current points into table.blocks. It stays valid because nothing is pushed there
            // while a block is open: a second "block" fails first.
            current = &table.blocks.back();
            continue;
        }
        if (!current) return fail("entry outside a block");
        if (word == "end") {
            current = nullptr;
        } else if (word == "thumb" && t.size() == 2) {
            current->thumbnails.push_back(t[1]);
        } else if (word == "attdef" && t.size() == 2) {
            current->attdefs.push_back(t[1]);
        } else {
            Entity e;
            bool ok = false;
            if (word == "line") {
                e.kind = Entity::line;
                ok = t.size() == 5 && numbers(t, 4, e);
            } else if (word == "line3") {
                e.kind = Entity::line3;
                ok = t.size() == 7 && numbers(t, 6, e);
            } else if (word == "circle") {
                e.kind = Entity::circle;
                // A circle needs a positive radius; a zero or negative one fails.
                ok = t.size() == 4 && numbers(t, 3, e) && e.numbers[2] > 0;
            } else if (word == "pline" && t.size() >= 4 && (t[1] == "closed" || t[1] == "open")) {
                e.kind = Entity::pline;
                e.closed = t[1] == "closed";
                ok = true;
                // Parsing stops at the first bad vertex, which fails the whole entry.
                for (std::size_t i = 2; i < t.size() && ok; ++i) {
                    Vertex v;
                    ok = parse_vertex(t[i], v);
                    e.vertices.push_back(v);
                }
            } else if (word == "insert" && t.size() >= 5) {
                e.kind = Entity::insert;
                e.block = t[1];
                ok = true;
                for (std::size_t i = 2; i < 5 && ok; ++i) {
                    double v;
                    ok = parse_number(t[i], v);
                    e.numbers.push_back(v);
                }
                for (std::size_t i = 5; i < t.size() && ok; ++i) {
                    std::size_t eq = t[i].find('=');
                    ok = eq != std::string::npos && eq > 0;
                    // The tag color sets the reference's colour index instead of adding an
                    // attribute. It must be an integer from 0 to 256, so color=1 passes while
                    // color=1.5 and color=300 fail.
                    if (ok && t[i].compare(0, eq, "color") == 0) {
                        double aci = 0;
                        ok = parse_number(t[i].substr(eq + 1), aci) && aci >= 0 && aci <= 256 && aci == static_cast<int>(aci);
                        e.color = static_cast<int>(aci);
                    } else if (ok) {
                        // Every other tag becomes an attribute, kept in file order; any further
                        // '=' stays in the text.
                        e.attributes.push_back({t[i].substr(0, eq), t[i].substr(eq + 1)});
                    }
                }
            }
            // Unknown keywords also land here, since ok stays false for them.
            if (!ok) return fail("malformed entry: " + text);
            current->entities.push_back(std::move(e));
        }
    }
    if (current) return fail("the last block has no end");
    // The pointers are taken only after reading ends, once table.blocks has stopped growing. When
    // two blocks share a name, the later one is kept.
    for (const Block& b : table.blocks)
        if (b.folder == "piece" || b.folder == "sub") table.nestable[b.name] = &b;
    // Every reference, in a block of any folder, must name a piece or sub block. The message gives
    // the line where the referring block starts.
    for (const Block& b : table.blocks)
        for (const Entity& e : b.entities)
            if (e.kind == Entity::insert && !table.nestable.count(e.block)) {
                number = b.line;
                return fail("block " + b.name + " refers to the unknown block " + e.block);
            }
    return true;
}

// Starts in the block's own frame: no offset, no rotation, depth 0.
void flatten(const Table& table, const Block& block, std::vector<std::vector<std::pair<double, double>>>& out) {
    flatten_into(table, block, 0, 0, 0, out, 0);
}

}  // namespace blockgen
