# Judges how the kerb pieces of a saved drawing meet, with shapely on each piece's own outline (the
# polygons its lines enclose, whatever their order). The run is given as its picked vertices; "a:X,Y"
# is the end of an arc tangent to the way in, laid in chords of whole pieces by arc length, the last
# one ending at the arc's end. The pieces should fill the band of the given depth on the given side of
# that chain (left for +1, right for -1) up to the joint, and no two may overlap.
# Usage: check_kerb_joints.py DXF DEPTH SIDE JOINT PIECE_LENGTH VERTEX...
# Prints "overlap MAX_AREA gap UNCOVERED_AREA pieces N" (areas in square drawing units, rounded).
import math, sys, ezdxf
from shapely.geometry import LineString, Point
from shapely.ops import polygonize, unary_union

doc = ezdxf.readfile(sys.argv[1])
depth, side, joint, length = float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
picks = sys.argv[6:]

chain = []
for token in picks:
    arc = token.startswith('a:')
    x, y = map(float, token[2:].split(',') if arc else token.split(','))
    if not arc or len(chain) < 2:
        chain.append((x, y))
        continue
    (px, py), (sx, sy) = chain[-2], chain[-1]
    tx, ty = sx - px, sy - py
    n = math.hypot(tx, ty)
    tx, ty = tx / n, ty / n
    nx, ny = -ty, tx
    ex, ey = x - sx, y - sy
    # The centre lies on the normal through the start, as far from the start as from the end.
    r = (ex * ex + ey * ey) / (2 * (ex * nx + ey * ny))
    cx, cy = sx + nx * r, sy + ny * r
    turn = 1 if r > 0 else -1
    r = abs(r)
    a0 = math.atan2(sy - cy, sx - cx)
    a1 = math.atan2(ey + sy - cy, ex + sx - cx)
    sweep = (a1 - a0) * turn % (2 * math.pi)
    arc_length = r * sweep
    d = length
    while d < arc_length:
        a = a0 + turn * d / r
        chain.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        d += length
    chain.append((x, y))

band = LineString(chain).buffer(side * depth, single_sided=True, join_style=2, mitre_limit=100)

pieces = []
for ins in doc.modelspace().query('INSERT'):
    lines = [LineString([(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)])
             for e in ins.virtual_entities() if e.dxftype() == 'LINE']
    noded = unary_union(lines)
    outline = unary_union(list(polygonize(list(getattr(noded, 'geoms', [noded])))))
    if not outline.is_empty:
        pieces.append(outline)

overlap = 0.0
for i in range(len(pieces)):
    for j in range(i + 1, len(pieces)):
        overlap = max(overlap, pieces[i].intersection(pieces[j]).area)
# A gap no wider than the joint closes when every piece grows by half the joint.
grown = unary_union([p.buffer(joint / 2 + 0.01, join_style=2) for p in pieces])
gap = band.difference(grown).area
print('overlap %.0f gap %.0f pieces %d' % (overlap, gap, len(pieces)))
