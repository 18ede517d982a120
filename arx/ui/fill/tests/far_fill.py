# Draws a site boundary at a far origin and judges its fill (and trim) with shapely, in coordinates
# relative to that origin, so that the judge keeps its precision wherever the drawing lies.
#   far_fill.py draw SHAPE OX OY OUT.dxf [TRIM]    writes the boundary (and a trimming circle) and
#                                                  prints "pick X Y", a point of a polygon's outline
#   far_fill.py check SHAPE OX OY ANGLE FILL.dxf [TRIM]
# SHAPE: patio (9 x 6 m, one edge bulged out, one in) or circle (radius 3 m); or a boundary about
# the size of one piece: sliver (a strip about 1 wide along the diagonal of a piece, turned by
# SLIVER_ANGLE so that the diagonal runs along x: it lies under that one piece, though wider than the
# piece's longer side), edge (202 x 60: it reaches across the joint to the next piece's edge, which
# touches it from outside). The pieces are the 200 x 100 piece "boskani1" laid on a grid of 202 x 102
# turned by ANGLE degrees. With TRIM the
# circle of radius 1500 at (4500, 3000) cut the fill: nothing of the pieces is left inside it.
# Prints "pieces N cut N length L" (L: all piece edges, in mm, to 1e-4) and one line per fault found:
#   outside: a piece edge further than 1e-3 from the boundary outside it
#   intrim: a piece edge inside the trimming circle
#   length: a piece whose edges differ from its cell's outline clipped to the boundary
#   missing / extra: a cell that reaches into the boundary without a piece / a piece of a cell that
#            shares no area with what is kept (one touching it from outside included)
#   offgrid: a piece that stands on no cell of the grid
import math, sys
import ezdxf
from shapely.geometry import LineString, MultiLineString, Point, Polygon, box
from shapely.prepared import prep

PIECE_W, PIECE_H, STEP_X, STEP_Y = 200.0, 100.0, 202.0, 102.0
TRIM_CENTRE, TRIM_RADIUS = (4500.0, 3000.0), 1500.0
# Arcs are turned into chords no further than this from them, for shapely.
SAG = 1e-5
TOL = 1e-3


def bulge_arc(a, b, bulge):
    """Centre, radius, start angle and signed sweep of the bulged edge a -> b."""
    sweep = 4 * math.atan(bulge)
    chord = math.dist(a, b)
    r = chord / (2 * math.sin(abs(sweep) / 2))
    mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    ux, uy = (b[0] - a[0]) / chord, (b[1] - a[1]) / chord
    d = r * math.cos(abs(sweep) / 2) * (1 if sweep > 0 else -1)
    cx, cy = mx - uy * d, my + ux * d
    return (cx, cy), r, math.atan2(a[1] - cy, a[0] - cx), sweep


def arc_points(c, r, start, sweep):
    n = max(8, int(math.ceil(abs(sweep) / (2 * math.sqrt(2 * SAG / r)))))
    return [(c[0] + r * math.cos(start + sweep * k / n), c[1] + r * math.sin(start + sweep * k / n)) for k in range(n + 1)]


# Local vertices (x, y, bulge) of the shapes; the circle is given apart.
PATIO = [(0.0, 0.0, -0.2), (9000.0, 0.0, 0.0), (9000.0, 6000.0, 0.15), (0.0, 6000.0, 0.0)]
SLIVER_ANGLE = -math.degrees(math.atan2(PIECE_H, PIECE_W))


def turned(points, angle):
    t = math.radians(angle)
    return [(x * math.cos(t) - y * math.sin(t), x * math.sin(t) + y * math.cos(t), b) for x, y, b in points]


POLYGONS = {
    'patio': PATIO,
    # The grid starts at the outline's lowest corner, so the piece touches it at two vertices only.
    'sliver': turned([(0.5, 1.0, 0.0), (1.5, 0.5, 0.0), (199.5, 99.0, 0.0), (198.5, 99.5, 0.0)], SLIVER_ANGLE),
    'edge': [(0.0, 0.0, 0.0), (PIECE_W + 2.0, 0.0, 0.0), (PIECE_W + 2.0, 60.0, 0.0), (0.0, 60.0, 0.0)],
}
CIRCLE = ((3000.0, 3000.0), 3000.0)


def shape_polygon(shape):
    if shape == 'circle':
        c, r = CIRCLE
        return Polygon(arc_points(c, r, 0.0, 2 * math.pi)[:-1])
    pts = []
    vertices = POLYGONS[shape]
    for i, (x, y, b) in enumerate(vertices):
        nx, ny, _ = vertices[(i + 1) % len(vertices)]
        if b == 0.0:
            pts.append((x, y))
        else:
            pts.extend(arc_points(*bulge_arc((x, y), (nx, ny), b))[:-1])
    return Polygon(pts)


def draw(shape, ox, oy, out, trim):
    doc = ezdxf.new('R2010')
    msp = doc.modelspace()
    if shape == 'circle':
        c, r = CIRCLE
        msp.add_circle((ox + c[0], oy + c[1]), r)
    else:
        msp.add_lwpolyline([(ox + x, oy + y, b) for x, y, b in POLYGONS[shape]], format='xyb', close=True)
    if trim:
        msp.add_circle((ox + TRIM_CENTRE[0], oy + TRIM_CENTRE[1]), TRIM_RADIUS)
    doc.saveas(out)
    if shape in POLYGONS:
        # A point of the outline to pick it by: the middle of its first edge.
        (ax, ay, _), (bx, by, _) = POLYGONS[shape][:2]
        print('pick %.9f %.9f' % (ox + (ax + bx) / 2, oy + (ay + by) / 2))


def edges_of(entity, ox, oy, out):
    """The lines and arcs of an entity, to any depth, as ('line', a, b) or ('arc', c, r, s, sweep)
    relative to the origin."""
    t = entity.dxftype()
    if t in ('INSERT', 'LWPOLYLINE', 'POLYLINE'):
        for e in entity.virtual_entities():
            edges_of(e, ox, oy, out)
    elif t == 'LINE':
        a, b = entity.dxf.start, entity.dxf.end
        out.append(('line', (a.x - ox, a.y - oy), (b.x - ox, b.y - oy)))
    elif t == 'ARC':
        c = entity.dxf.center
        s, e = math.radians(entity.dxf.start_angle), math.radians(entity.dxf.end_angle)
        out.append(('arc', (c.x - ox, c.y - oy), entity.dxf.radius, s, (e - s) % (2 * math.pi)))
    elif t == 'CIRCLE':
        c = entity.dxf.center
        out.append(('arc', (c.x - ox, c.y - oy), entity.dxf.radius, 0.0, 2 * math.pi))


def edge_length(e):
    return math.dist(e[1], e[2]) if e[0] == 'line' else e[2] * e[4]


def edge_line(e):
    if e[0] == 'line':
        return LineString([e[1], e[2]])
    (cx, cy), r, s, sw = e[1:]
    return LineString(arc_points((cx, cy), r, s, sw))


def cell_at(x, y, angle):
    """The piece's outline turned by ANGLE degrees about its insertion point (x, y), as shapely's
    rotation about the origin and a shift make it, corner by corner without building either."""
    t = angle * math.pi / 180.0
    c, s = math.cos(t), math.sin(t)
    c, s = (0.0 if abs(c) < 2.5e-16 else c), (0.0 if abs(s) < 2.5e-16 else s)
    corners = [(PIECE_W, 0.0), (PIECE_W, PIECE_H), (0.0, PIECE_H), (0.0, 0.0)]
    return Polygon([(c * u - s * v + x, s * u + c * v + y) for u, v in corners])


class KeptNear:
    """What is kept, met by a cell through the part of it near the cell: curved outlines have many
    vertices (a circle over 100,000), which every overlay with a cell would walk whole. The part is
    cut once per square tile, with a margin wider than a piece, so that a cell whose first corner
    lies in the tile lies wholly inside it, where the part and what is kept are the same."""
    TILE = 1000.0
    MARGIN = 300.0

    def __init__(self, kept):
        self.kept = kept
        self.parts = {}

    def part_for(self, cell):
        x, y = cell.exterior.coords[0]
        key = (math.floor(x / self.TILE), math.floor(y / self.TILE))
        part = self.parts.get(key)
        if part is None:
            x0, y0 = key[0] * self.TILE - self.MARGIN, key[1] * self.TILE - self.MARGIN
            window = box(x0, y0, x0 + self.TILE + 2 * self.MARGIN, y0 + self.TILE + 2 * self.MARGIN)
            part = self.parts[key] = self.kept.intersection(window)
        return part


def check(shape, ox, oy, angle, path, trim):
    area = shape_polygon(shape)
    kept = area
    hole_inside = None
    if trim:
        hole = Point(TRIM_CENTRE).buffer(TRIM_RADIUS, 4096)
        kept = area.difference(hole)
        hole_inside = prep(hole.buffer(-TOL, 4096))
    near_area = prep(area.buffer(TOL, 64))
    # Cells within these lie wholly inside (or outside) what is kept, clear of its edges.
    kept_inner = prep(kept.buffer(-1.0, 64))
    kept_near = prep(kept.buffer(1.0, 64))
    doc = ezdxf.readfile(path)
    turn = math.radians(angle)
    cos_t, sin_t = math.cos(turn), math.sin(turn)
    pieces = [e for e in doc.modelspace() if e.dxftype() == 'INSERT']
    faults = []
    total = 0.0
    cells = {}
    base = None
    ncut = 0

    near_cells = KeptNear(kept)

    def clipped(cell):
        if kept_inner.contains(cell):
            return cell.exterior.length, cell.area
        if not kept_near.intersects(cell):
            return 0.0, 0.0
        part = near_cells.part_for(cell)
        return cell.exterior.intersection(part).length, cell.intersection(part).area

    for p in pieces:
        ins = p.dxf.insert
        x, y = ins.x - ox, ins.y - oy
        # The grid cell under the piece: its position turned back into the grid's frame.
        u, v = x * cos_t + y * sin_t, -x * sin_t + y * cos_t
        if base is None:
            base = (u % STEP_X, v % STEP_Y)
        i, j = (u - base[0]) / STEP_X, (v - base[1]) / STEP_Y
        if abs(i - round(i)) > 1e-6 or abs(j - round(j)) > 1e-6:
            faults.append('offgrid %.3f,%.3f' % (x, y))
            continue
        key = (round(i), round(j))
        if key in cells:
            faults.append('extra %.3f,%.3f (twice)' % (x, y))
        cells[key] = p
        if p.dxf.name.lower() != 'boskani1':
            ncut += 1
        edges = []
        edges_of(p, ox, oy, edges)
        length = sum(edge_length(e) for e in edges)
        total += length
        if edges:
            drawn = MultiLineString([edge_line(e) for e in edges])
            if not near_area.contains(drawn):
                faults.append('outside %.4f,%.4f by %.4f' % (x, y, drawn.difference(area).length))
            if hole_inside is not None and hole_inside.intersects(drawn):
                faults.append('intrim %.4f,%.4f' % (x, y))
        want = clipped(cell_at(x, y, angle))[0]
        if abs(want - length) > 2e-3:
            faults.append('length %.3f,%.3f has %.4f of %.4f' % (x, y, length, want))
    # Every cell that reaches into what is kept by more than a sliver must be there, and no other.
    if base is not None:
        minx, miny, maxx, maxy = area.bounds
        corners = [(minx, miny), (maxx, miny), (maxx, maxy), (minx, maxy)]
        us = [cx * cos_t + cy * sin_t for cx, cy in corners]
        vs = [-cx * sin_t + cy * cos_t for cx, cy in corners]
        for i in range(int(math.floor((min(us) - base[0]) / STEP_X)) - 2, int(math.ceil((max(us) - base[0]) / STEP_X)) + 2):
            for j in range(int(math.floor((min(vs) - base[1]) / STEP_Y)) - 2,
                           int(math.ceil((max(vs) - base[1]) / STEP_Y)) + 2):
                u, v = base[0] + i * STEP_X, base[1] + j * STEP_Y
                x, y = u * cos_t - v * sin_t, u * sin_t + v * cos_t
                edge, inner = clipped(cell_at(x, y, angle))
                if inner > 1.0 and (i, j) not in cells:
                    faults.append('missing %.3f,%.3f' % (x, y))
                elif inner < 1e-6 and (i, j) in cells:
                    # Only touching it (along an edge, at a corner) is no share of it.
                    faults.append('extra %.3f,%.3f' % (x, y))
    print('pieces %d cut %d length %.4f' % (len(pieces), ncut, total))
    for f in faults[:20]:
        print(f)


if __name__ == '__main__':
    if sys.argv[1] == 'draw':
        draw(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), sys.argv[5], len(sys.argv) > 6)
    else:
        check(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5]), sys.argv[6], len(sys.argv) > 7)
