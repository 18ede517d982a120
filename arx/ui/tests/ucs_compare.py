# Compares what a command placed in the world coordinate system with what the same answers placed
# in a user coordinate system of origin (OX, OY) turned by ANGLE degrees: the second must be the
# first carried by that system (points moved and turned, rotations grown by ANGLE; a cut piece, whose
# block holds its geometry in world axes, by its insertion point and the middle of its drawing).
#   ucs_compare.py WORLD.dxf UCS.dxf OX OY ANGLE
#   ucs_compare.py draw OUT.dxf OX OY ANGLE        writes an empty drawing with that system current
# Prints "placed N" (the references and lines of the world drawing) and a line for each of them that
# the other drawing lacks, and for each it has in excess.
import math, re, sys
import ezdxf

TOL = 1e-6


def draw(out, ox, oy, angle):
    doc = ezdxf.new('R2010')
    a = math.radians(angle)
    doc.header['$UCSORG'] = (ox, oy, 0.0)
    doc.header['$UCSXDIR'] = (math.cos(a), math.sin(a), 0.0)
    doc.header['$UCSYDIR'] = (-math.sin(a), math.cos(a), 0.0)
    doc.saveas(out)


def placed(path):
    """References (block name without a made-up suffix, insert point, rotation in degrees), lines,
    polyline vertices, wall vertices and column positions of model space."""
    out = []
    for e in ezdxf.readfile(path).modelspace():
        t = e.dxftype()
        if t == 'INSERT':
            # A cut piece's block is its piece's name followed by 32 hexadecimal digits.
            name = re.sub('[0-9A-Fa-f]{32}$', '', e.dxf.name)
            p = e.dxf.insert
            # A cut piece's block holds its geometry as cut (in world axes, whatever the system): it is
            # told by its insertion point and where its drawing lies, the middle of its lines' ends.
            ends = [q for v in e.virtual_entities() if v.dxftype() == 'LINE' for q in (v.dxf.start, v.dxf.end)]
            middle = (sum(q.x for q in ends) / len(ends), sum(q.y for q in ends) / len(ends)) if ends else (p.x, p.y)
            cut = name != e.dxf.name
            out.append(('INSERT', name, [(p.x, p.y), middle], None if cut else e.dxf.rotation % 360.0))
        elif t == 'LINE':
            out.append(('LINE', '', [(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)], 0.0))
        elif t == 'LWPOLYLINE':
            out.append(('LWPOLYLINE', '', [(x, y) for x, y in e.get_points('xy')], 0.0))
        elif t == 'ACVORNWALL':
            # The wall's record: version, width, vertex count, the vertices.
            rec = filed(e, 'AcVornWall')
            n = rec[2].value
            out.append(('WALL', '', [(v[0], v[1]) for v in (rec[3 + k].value for k in range(n))], 0.0))
        elif t == 'ACVORNCOLUMN':
            # The column's record: angle, height, length, width, position, ...
            pos = filed(e, 'AcVornColumn')[5].value
            out.append(('COLUMN', '', [(pos[0], pos[1])], 0.0))
    return out


def filed(entity, subclass):
    """The groups a custom object files after its class's marker."""
    for tags in entity.xtags.subclasses:
        if tags and tags[0].value == subclass:
            items = list(tags)[1:]
            if items and items[0].value == 'VORN_DWG_FILER 1':
                return items[1:]
    return []


def carried(item, ox, oy, angle):
    a = math.radians(angle)
    c, s = math.cos(a), math.sin(a)
    kind, name, pts, rot = item
    pts = [(ox + x * c - y * s, oy + x * s + y * c) for x, y in pts]
    return (kind, name, pts, (rot + angle) % 360.0 if kind == 'INSERT' and rot is not None else rot if kind == 'INSERT' else 0.0)


def same(a, b):
    if a[0] != b[0] or a[1] != b[1] or len(a[2]) != len(b[2]):
        return False
    if any(math.dist(p, q) > TOL * max(1.0, abs(p[0]), abs(p[1])) for p, q in zip(a[2], b[2])):
        return False
    if a[3] is None or b[3] is None:
        return a[3] is None and b[3] is None
    d = abs(a[3] - b[3]) % 360.0
    return min(d, 360.0 - d) < 1e-6


def show(item):
    return '%s %s %s rot %s' % (item[0], item[1], ' '.join('%.6f,%.6f' % p for p in item[2]), item[3])


if __name__ == '__main__':
    if sys.argv[1] == 'draw':
        draw(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5]))
        sys.exit(0)
    ox, oy, angle = map(float, sys.argv[3:6])
    want = [carried(i, ox, oy, angle) for i in placed(sys.argv[1])]
    have = placed(sys.argv[2])
    print('placed %d' % len(want))
    for w in want:
        match = next((h for h in have if same(w, h)), None)
        if match is None:
            print('lacks ' + show(w))
        else:
            have.remove(match)
    for h in have:
        print('excess ' + show(h))
