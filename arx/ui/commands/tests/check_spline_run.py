# Checks a run that vcurve laid along the drawing's one SPLINE with the optimised gap: the pieces'
# centres must lie on the spline and stand evenly along it, the first half a piece from its start and
# the last half a piece from its end. The spline is evaluated here by de Boor's algorithm on the
# control points, knots and weights ezdxf reads from the drawing, its length by chords refined by
# Richardson's rule; nothing of the engine's own curve code is used. Usage:
#   check_spline_run.py DXF LENGTH [OFFSET]
# LENGTH is the piece's length along the curve, OFFSET how far to the spline's left the centres
# follow it (0: on it). Prints "pieces N off MAX along MAX" in millimetres: the farthest a centre
# stands off that line, and off its place along it (lengths along the line at OFFSET).
import bisect, math, sys
import ezdxf

doc = ezdxf.readfile(sys.argv[1])
piece_length = float(sys.argv[2])
offset = float(sys.argv[3]) if len(sys.argv) > 3 else 0.0
msp = doc.modelspace()
spline = msp.query('SPLINE')[0]
degree = spline.dxf.degree
knots = list(spline.knots)
ctrl = [(p[0], p[1]) for p in spline.control_points]
weights = list(spline.weights) or [1.0] * len(ctrl)
# Coordinates relative to the first control point: a spline far from the origin is judged as exactly.
ox, oy = ctrl[0]
hom = [((x - ox) * w, (y - oy) * w, w) for (x, y), w in zip(ctrl, weights)]


def point(u):
    """de Boor's algorithm on the homogeneous control points."""
    k = bisect.bisect_right(knots, u) - 1
    k = min(max(k, degree), len(ctrl) - 1)
    d = [list(hom[j + k - degree]) for j in range(degree + 1)]
    for r in range(1, degree + 1):
        for j in range(degree, r - 1, -1):
            i = j + k - degree
            den = knots[i + degree + 1 - r] - knots[i]
            a = 0.0 if den == 0 else (u - knots[i]) / den
            d[j] = [(1 - a) * d[j - 1][c] + a * d[j][c] for c in range(3)]
    x, y, w = d[degree]
    return x / w, y / w


u0, u1 = knots[degree], knots[len(ctrl)]


def beside(pts):
    """The points moved by `offset` to the left, the direction taken from their neighbours."""
    out = []
    for i, (x, y) in enumerate(pts):
        a, b = pts[max(i - 1, 0)], pts[min(i + 1, len(pts) - 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        h = math.hypot(dx, dy)
        out.append((x - dy / h * offset, y + dx / h * offset))
    return out


def lengths(pts):
    dist = [0.0]
    for a, b in zip(pts, pts[1:]):
        dist.append(dist[-1] + math.dist(a, b))
    return dist


N = 20000
on = [point(u0 + (u1 - u0) * i / (2 * N)) for i in range(2 * N + 1)]
pts = beside(on) if offset else on
fine = lengths(pts)
coarse = lengths(pts[::2])
# Chords fall short of the arc by the square of their length: one Richardson step on the coarse
# table's points, linear between them.
dist = list(fine)
for i in range(0, 2 * N + 1, 2):
    dist[i] = fine[i] + (fine[i] - coarse[i // 2]) / 3
for i in range(1, 2 * N, 2):
    dist[i] = 0.5 * (dist[i - 1] + dist[i + 1])
total = dist[-1]


def project(p):
    """Distance off the line and distance along it of p's nearest point (on the fine chords, near
    the nearest of every hundredth point: the line never comes back within a piece of itself)."""
    near = min(range(0, len(pts), 100), key=lambda i: math.dist(p, pts[i]))
    best = None
    for i in range(max(0, near - 200), min(len(pts) - 1, near + 200)):
        ax, ay = pts[i]
        bx, by = pts[i + 1]
        vx, vy = bx - ax, by - ay
        vv = vx * vx + vy * vy
        t = 0.0 if vv == 0 else max(0.0, min(1.0, ((p[0] - ax) * vx + (p[1] - ay) * vy) / vv))
        off = math.hypot(p[0] - ax - vx * t, p[1] - ay - vy * t)
        if best is None or off < best[0]:
            best = (off, dist[i] + t * (dist[i + 1] - dist[i]))
    return best


centres = []
for ins in msp.query('INSERT'):
    xs, ys = [], []
    for e in ins.virtual_entities():
        if e.dxftype() == 'LWPOLYLINE':
            for x, y in e.get_points('xy'):
                xs.append(x)
                ys.append(y)
        elif e.dxftype() == 'LINE':
            for q in (e.dxf.start, e.dxf.end):
                xs.append(q.x)
                ys.append(q.y)
    # The piece is a rectangle: the middle of its corners is its centre.
    corners = {(round(x, 6), round(y, 6)) for x, y in zip(xs, ys)}
    cx = sum(c[0] for c in corners) / len(corners) - ox
    cy = sum(c[1] for c in corners) / len(corners) - oy
    centres.append(project((cx, cy)))
centres.sort(key=lambda c: c[1])
n = len(centres)
off = max((c[0] for c in centres), default=0.0)
along = 0.0
for k, c in enumerate(centres):
    want = piece_length / 2 + (total - piece_length) * (k / (n - 1) if n > 1 else 0.0)
    along = max(along, abs(c[1] - want))
print('pieces %d off %.4f along %.4f' % (n, off, along))
