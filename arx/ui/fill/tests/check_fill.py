# Checks a filled drawing: every placed piece lies inside the boundary (within 1e-6), every grid
# cell that lies inside without touching it is there whole, every cell that reaches into the
# boundary is there (whole or cut), every piece stands on a cell of the grid and no cell holds two,
# cut pieces are references of new blocks; with ID, ACI and LAYER every piece carries that "ID",
# colour and layer. Usage:
#   check_fill.py DXF PIECE_BLOCK STEP_X STEP_Y WIDTH HEIGHT CELL_OFFSETS [ID|-] [ACI] [LAYER]
# CELL_OFFSETS: "dx:dy,dx:dy" of the pieces within one cell (a pattern lays several).
# Prints "whole N cut N outside N missing N cutbad N lost N offgrid N dup N".
import math, sys, ezdxf
import ezdxf.bbox

doc = ezdxf.readfile(sys.argv[1])
piece = sys.argv[2]
step_x, step_y, width, height = map(float, sys.argv[3:7])
offsets = [tuple(map(float, o.split(':'))) for o in sys.argv[7].split(',')]
want_id = sys.argv[8] if len(sys.argv) > 8 and sys.argv[8] != '-' else None
want_aci = int(sys.argv[9]) if len(sys.argv) > 9 else None
want_layer = sys.argv[10] if len(sys.argv) > 10 else None
msp = doc.modelspace()
TOL = 1e-6

bound = [e for e in msp if e.dxftype() in ('CIRCLE', 'LWPOLYLINE')][0]

# The boundary as elements: ('line', a, b) or ('arc', centre, r, start, sweep) with sweep signed.
elements = []
if bound.dxftype() == 'CIRCLE':
    c = bound.dxf.center
    elements.append(('arc', (c.x, c.y), bound.dxf.radius, 0.0, 2 * math.pi))
else:
    pts = list(bound.get_points('xyb'))
    n = len(pts)
    for i in range(n if bound.closed else n - 1):
        x1, y1, b = pts[i]
        x2, y2, _ = pts[(i + 1) % n]
        if abs(b) < 1e-12:
            elements.append(('line', (x1, y1), (x2, y2)))
        else:
            sweep = 4 * math.atan(b)
            chord = math.hypot(x2 - x1, y2 - y1)
            r = chord / (2 * math.sin(abs(sweep) / 2))
            mx, my = (x1 + x2) / 2, (y1 + y2) / 2
            d = r * math.cos(abs(sweep) / 2)
            ux, uy = (x2 - x1) / chord, (y2 - y1) / chord
            side = 1 if sweep > 0 else -1
            cx, cy = mx - side * uy * d, my + side * ux * d
            if abs(sweep) > math.pi:
                cx, cy = mx + side * uy * d, my - side * ux * d
            elements.append(('arc', (cx, cy), r, math.atan2(y1 - cy, x1 - cx), sweep))

def dist_to_boundary(p):
    best = 1e300
    for e in elements:
        if e[0] == 'line':
            (ax, ay), (bx, by) = e[1], e[2]
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((p[0] - ax) * vx + (p[1] - ay) * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(p[0] - ax - t * vx, p[1] - ay - t * vy))
        else:
            (cx, cy), r, s, sw = e[1], e[2], e[3], e[4]
            a = math.atan2(p[1] - cy, p[0] - cx)
            rel = (a - s) % (2 * math.pi) if sw > 0 else (s - a) % (2 * math.pi)
            if rel <= abs(sw):
                best = min(best, abs(math.hypot(p[0] - cx, p[1] - cy) - r))
            else:
                for ang in (s, s + sw):
                    best = min(best, math.hypot(p[0] - cx - r * math.cos(ang), p[1] - cy - r * math.sin(ang)))
    return best

def crossings(p):
    # A ray from p towards +x against the exact elements; odd means inside. The ray runs a hair
    # above p so that it never meets a vertex or the top or bottom of an arc exactly.
    c = 0
    px, py = p[0], p[1] + 1.234567e-7
    for e in elements:
        if e[0] == 'line':
            (x1, y1), (x2, y2) = e[1], e[2]
            if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
                c += 1
        else:
            (cx, cy), r, s0, sw = e[1], e[2], e[3], e[4]
            h = r * r - (py - cy) ** 2
            if h <= 0:
                continue
            for x in (cx - math.sqrt(h), cx + math.sqrt(h)):
                if x <= px:
                    continue
                a = math.atan2(py - cy, x - cx)
                rel = (a - s0) % (2 * math.pi) if sw > 0 else (s0 - a) % (2 * math.pi)
                if rel < abs(sw) and not (abs(rel) < 1e-12):
                    c += 1
    return c

def inside_poly(p):
    return crossings(p) % 2 == 1

def inside(p):
    return dist_to_boundary(p) <= TOL or inside_poly(p)

# Cells are sampled every 5 units along their outline: one whose samples all keep more than half
# that from the boundary lies inside without touching it.
def strictly_inside(p):
    return dist_to_boundary(p) > 2.6 and inside_poly(p)

def points_of(e):
    t = e.dxftype()
    if t == 'LINE':
        a, b = e.dxf.start, e.dxf.end
        return [(a.x + (b.x - a.x) * k / 8, a.y + (b.y - a.y) * k / 8) for k in range(9)]
    if t == 'ARC':
        c, r = e.dxf.center, e.dxf.radius
        s, en = math.radians(e.dxf.start_angle), math.radians(e.dxf.end_angle)
        sw = (en - s) % (2 * math.pi)
        return [(c.x + r * math.cos(s + sw * k / 8), c.y + r * math.sin(s + sw * k / 8)) for k in range(9)]
    if t == 'CIRCLE':
        c, r = e.dxf.center, e.dxf.radius
        return [(c.x + r * math.cos(k * math.pi / 4), c.y + r * math.sin(k * math.pi / 4)) for k in range(8)]
    return []

def walk(e, out):
    if e.dxftype() in ('INSERT', 'LWPOLYLINE'):
        for v in e.virtual_entities():
            walk(v, out)
    else:
        out.extend(points_of(e))

outside = whole = cut = cutbad = dup = 0
positions = set()
cut_names = set()
for e in msp.query('INSERT'):
    pts = []
    walk(e, pts)
    bad = [p for p in pts if not inside(p)]
    if bad:
        outside += 1
        if outside <= 3:
            print('outside', e.dxf.name, bad[0])
    attribs = {a.dxf.tag: a.dxf.text for a in e.attribs}
    at = (round(e.dxf.insert.x, 4), round(e.dxf.insert.y, 4))
    if at in positions:
        dup += 1
        if dup <= 3:
            print('dup', e.dxf.name, at)
    positions.add(at)
    if want_layer is not None and e.dxf.layer != want_layer:
        cutbad += 1
        print('layer', e.dxf.name, e.dxf.layer)
    if e.dxf.name == piece:
        whole += 1
        if want_aci is not None and e.dxf.color != want_aci:
            cutbad += 1
            print('colour', e.dxf.name, e.dxf.color)
    else:
        cut += 1
        # Each cut piece has a block of its own.
        ok = e.dxf.name.startswith(piece) and len(e.dxf.name) == len(piece) + 32 and e.dxf.name not in cut_names
        cut_names.add(e.dxf.name)
        if want_id is not None and attribs.get('ID') != want_id:
            ok = False
        if want_aci is not None and e.dxf.color != want_aci:
            ok = False
        cutbad += 0 if ok else 1
        if not ok and cutbad <= 3:
            print('cutbad', e.dxf.name, attribs, e.dxf.color)
    if want_id is not None and e.dxf.name == piece and attribs.get('ID') != want_id:
        cutbad += 1

# The grid starts one step before the boundary's extents.
ext = ezdxf.bbox.extents([bound])
xs = [ext.extmin.x, ext.extmax.x]
ys = [ext.extmin.y, ext.extmax.y]
left, bottom = min(xs) - step_x, min(ys) - step_y
missing = lost = 0
cells = set()
y = bottom
while step_x > 0 and step_y > 0 and y <= max(ys) + step_y:
    x = left
    while x <= max(xs) + step_x:
        for dx, dy in offsets:
            x0, y0 = x + dx, y + dy
            ring = []
            for k in range(int(width / 5) + 1):
                ring += [(x0 + k * 5, y0), (x0 + k * 5, y0 + height)]
            for k in range(int(height / 5) + 1):
                ring += [(x0, y0 + k * 5), (x0 + width, y0 + k * 5)]
            ring += [(x0 + width, y0 + height)]
            at = (round(x0, 4), round(y0, 4))
            cells.add(at)
            if at in positions:
                continue
            if all(strictly_inside(p) for p in ring):
                missing += 1
                if missing <= 3:
                    print('missing', x0, y0)
            elif any(strictly_inside(p) for p in ring):
                lost += 1
                if lost <= 3:
                    print('lost', x0, y0)
        x += step_x
    y += step_y
offgrid = len([p for p in positions if p not in cells])
if offgrid:
    print('offgrid', sorted(p for p in positions if p not in cells)[:3])
print('whole', whole, 'cut', cut, 'outside', outside, 'missing', missing, 'cutbad', cutbad, 'lost', lost,
      'offgrid', offgrid, 'dup', dup)
