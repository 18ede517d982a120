# Judges a batch cut with shapely: the drawing before it and after it, the boundary being the one
# polyline (lines and bulged arcs) or spline of model space, its curves in chords within 1e-6 (the
# pieces' arcs within 1e-4).
#   check_trim.py BEFORE.dxf AFTER.dxf
# Prints "inside L lost L" (mm): the piece edges left more than 1e-3 inside the boundary, and how much
# of the edges that lay outside it before is missing after.
import math, sys
import ezdxf
from shapely.geometry import LineString, MultiLineString, Polygon
from shapely.prepared import prep

SAG = 1e-4
# Finer for the boundary: an edge that crosses it at a shallow angle must not lose its bit between
# the chords and the curve.
BOUNDARY_SAG = 1e-6


def boundary_of(doc):
    pl = [e for e in doc.modelspace() if e.dxftype() in ('LWPOLYLINE', 'SPLINE')][0]
    if pl.dxftype() == 'SPLINE':
        return Polygon([(p.x, p.y) for p in pl.flattening(BOUNDARY_SAG)])
    pts = list(pl.get_points('xyb'))
    ring = []
    for i, (x, y, b) in enumerate(pts):
        nx, ny, _ = pts[(i + 1) % len(pts)]
        ring.append((x, y))
        if b:
            sweep = 4 * math.atan(b)
            chord = math.hypot(nx - x, ny - y)
            r = chord / (2 * math.sin(abs(sweep) / 2))
            ux, uy = (nx - x) / chord, (ny - y) / chord
            d = r * math.cos(abs(sweep) / 2) * (1 if sweep > 0 else -1)
            cx, cy = (x + nx) / 2 - uy * d, (y + ny) / 2 + ux * d
            a0 = math.atan2(y - cy, x - cx)
            n = max(8, int(math.ceil(abs(sweep) / (2 * math.sqrt(2 * BOUNDARY_SAG / r)))))
            ring.extend((cx + r * math.cos(a0 + sweep * k / n), cy + r * math.sin(a0 + sweep * k / n)) for k in range(1, n))
    return Polygon(ring)


def edges(doc):
    lines = []

    def walk(e):
        t = e.dxftype()
        if t in ('INSERT', 'LWPOLYLINE', 'POLYLINE'):
            for v in e.virtual_entities():
                walk(v)
        elif t == 'LINE':
            lines.append(LineString([(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)]))
        elif t == 'ARC':
            lines.append(LineString([(p.x, p.y) for p in e.flattening(SAG)]))

    for e in doc.modelspace().query('INSERT'):
        walk(e)
    return MultiLineString(lines)


before, after = ezdxf.readfile(sys.argv[1]), ezdxf.readfile(sys.argv[2])
area = boundary_of(before)
was, now = edges(before), edges(after)
inner = area.buffer(-1e-3)
inside = now.intersection(inner).length
outside_before = was.difference(area).length
outside_after = now.difference(area).length
print('inside %.3f lost %.3f' % (inside, max(0.0, outside_before - outside_after)))
