# Checks a drawing laid by vcurve along its one open polyline (light, or old: 2D or 3D and flat): every piece's centre lies on the path
# (or at the given offset beside it), neighbours along the path keep at least the joint between them
# and never overlap, the pieces of a straight first or last segment stay inside the path's ends, and
# every piece carries the "ID" and colour; with HALF, no point of a piece lies farther than HALF from
# the path (a strip the pieces were cut to). Usage:
#   check_curve.py DXF ID ACI JOINT [HALF]
# Prints "pieces N offpath N overlap N tight N outside N badid N outstrip N gaps MIN..MAX".
import math, sys, ezdxf
from ezdxf import bbox
from ezdxf.math import Vec2

doc = ezdxf.readfile(sys.argv[1])
want_id, want_aci, joint = sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
half = float(sys.argv[5]) if len(sys.argv) > 5 else None
msp = doc.modelspace()
TOL = 1e-6

path = [e for e in msp if e.dxftype() in ('LWPOLYLINE', 'POLYLINE')][0]
if path.dxftype() == 'LWPOLYLINE':
    pts = list(path.get_points('xyb'))
else:
    pts = [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in path.vertices]

# The path as elements with their length: ('line', a, b) or ('arc', centre, r, start angle, sweep).
elements = []
for i in range(len(pts) - 1):
    x1, y1, b = pts[i]
    x2, y2, _ = pts[i + 1]
    if abs(b) < 1e-12:
        elements.append(('line', Vec2(x1, y1), Vec2(x2, y2)))
        continue
    sweep = 4 * math.atan(b)
    chord = math.hypot(x2 - x1, y2 - y1)
    r = chord / (2 * math.sin(abs(sweep) / 2))
    mid = Vec2((x1 + x2) / 2, (y1 + y2) / 2)
    u = Vec2(x2 - x1, y2 - y1) / chord
    d = r * math.cos(abs(sweep) / 2) * (1 if abs(sweep) <= math.pi else -1)
    side = 1 if sweep > 0 else -1
    c = mid + Vec2(-u.y, u.x) * (side * d)
    elements.append(('arc', c, r, math.atan2(y1 - c.y, x1 - c.x), sweep))


def element_length(e):
    return (e[2] - e[1]).magnitude if e[0] == 'line' else e[2] * abs(e[4])


def project(p):
    """Distance along the path of p's nearest point, and p's signed distance to the left of it."""
    best = None
    start = 0.0
    for e in elements:
        if e[0] == 'line':
            a, b = e[1], e[2]
            v = b - a
            t = max(0.0, min(1.0, (p - a).dot(v) / v.dot(v)))
            q = a + v * t
            left = v.normalize()
            left = Vec2(-left.y, left.x)
            cand = ((p - q).magnitude, start + t * v.magnitude, (p - q).dot(left))
        else:
            c, r, s, sw = e[1], e[2], e[3], e[4]
            a = math.atan2(p.y - c.y, p.x - c.x)
            rel = (a - s) if sw > 0 else (s - a)
            rel %= 2 * math.pi
            if rel > abs(sw):
                rel = 0.0 if (2 * math.pi - rel) < (rel - abs(sw)) else abs(sw)
            ang = s + rel * (1 if sw > 0 else -1)
            q = c + Vec2(math.cos(ang), math.sin(ang)) * r
            radial = (p - c).magnitude - r
            cand = ((p - q).magnitude, start + rel * r, -radial if sw > 0 else radial)
        if best is None or cand[0] < best[0]:
            best = cand
        start += element_length(e)
    return best[1], best[2]


def hull(points):
    pts = sorted(set((round(p.x, 9), round(p.y, 9)) for p in points))
    if len(pts) < 3:
        return [Vec2(p) for p in pts]
    def half_hull(seq):
        out = []
        for p in seq:
            while len(out) >= 2 and (Vec2(out[-1]) - Vec2(out[-2])).det(Vec2(p) - Vec2(out[-2])) <= 1e-9:
                out.pop()
            out.append(p)
        return out
    lower, upper = half_hull(pts), half_hull(reversed(pts))
    return [Vec2(p) for p in lower[:-1] + upper[:-1]]


def corners(insert):
    """The convex outline of what the piece draws (whole or cut)."""
    points = []
    for e in insert.virtual_entities():
        t = e.dxftype()
        if t == 'LWPOLYLINE':
            points += [Vec2(x, y) for x, y in e.get_points('xy')]
        elif t == 'LINE':
            points += [Vec2(e.dxf.start), Vec2(e.dxf.end)]
        elif t == 'ARC':
            points += [Vec2(p) for p in e.flattening(1.0)]
    return hull(points)


def seg_dist(p, q, a, b):
    def point_seg(x, a, b):
        v = b - a
        t = max(0.0, min(1.0, (x - a).dot(v) / v.dot(v))) if v.dot(v) > 0 else 0.0
        return (x - (a + v * t)).magnitude
    return min(point_seg(p, a, b), point_seg(q, a, b), point_seg(a, p, q), point_seg(b, p, q))


def crosses(p, q, a, b):
    def orient(x, y, z):
        return (y - x).det(z - x)
    return orient(p, q, a) * orient(p, q, b) < -1e-9 and orient(a, b, p) * orient(a, b, q) < -1e-9


def inside(pt, poly):
    n, hit = len(poly), False
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        if (a.y > pt.y) != (b.y > pt.y) and pt.x < a.x + (pt.y - a.y) * (b.x - a.x) / (b.y - a.y):
            hit = not hit
    return hit


def poly_dist(A, B):
    ea = [(A[i], A[(i + 1) % len(A)]) for i in range(len(A))]
    eb = [(B[i], B[(i + 1) % len(B)]) for i in range(len(B))]
    if any(crosses(p, q, a, b) for p, q in ea for a, b in eb) or inside(A[0], B) or inside(B[0], A):
        return -1.0
    return min(seg_dist(p, q, a, b) for p, q in ea for a, b in eb)


total = sum(element_length(e) for e in elements)
pieces = []
badid = 0
for ins in msp.query('INSERT'):
    cs = corners(ins)
    centre = sum(cs, Vec2()) / len(cs)
    s, side = project(centre)
    pieces.append((s, side, cs))
    ids = [a.dxf.text for a in ins.attribs if a.dxf.tag == 'ID']
    if ids != [want_id] or ins.dxf.color != want_aci:
        badid += 1
pieces.sort(key=lambda p: p[0])

offpath = sum(1 for p in pieces if abs(p[1]) > 1e-3)
outstrip = 0
if half is not None:
    outstrip = sum(1 for p in pieces for c in p[2] if abs(project(c)[1]) > half + 1e-3)
overlap = tight = 0
gaps = []
for a, b in zip(pieces, pieces[1:]):
    d = poly_dist(a[2], b[2])
    if d < 0:
        overlap += 1
    elif d < joint - 1e-3:
        tight += 1
    gaps.append(d)

# A straight first or last segment: no corner of a piece before its start or after its end.
outside = 0
first, last = elements[0], elements[-1]
for s, side, cs in pieces:
    for c in cs:
        if first[0] == 'line':
            v = (first[2] - first[1]).normalize()
            if (c - first[1]).dot(v) < -1e-6:
                outside += 1
        if last[0] == 'line':
            v = (last[2] - last[1]).normalize()
            if (c - last[2]).dot(v) > 1e-6:
                outside += 1

print('pieces %d offpath %d overlap %d tight %d outside %d badid %d outstrip %d gaps %.3f..%.3f' %
      (len(pieces), offpath, overlap, tight, outside, badid, outstrip, min(gaps or [0]), max(gaps or [0])))
