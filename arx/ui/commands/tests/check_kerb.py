# Lists the kerb pieces of a saved drawing, one line each, in drawing order:
#   KIND X,Y ROTATION ACI ID WIDTHxHEIGHT
# KIND is the block name, or "cut" for a cut piece's own block ("fola" and a GUID); X,Y the insertion
# point; WIDTHxHEIGHT the piece's extents. With a second argument X,Y,DX,DY, also "mitre N": how many
# pieces have an edge on the line through X,Y along DX,DY. Usage: check_kerb.py DXF [X,Y,DX,DY]
import math, sys, ezdxf
from ezdxf import bbox

doc = ezdxf.readfile(sys.argv[1])
line = list(map(float, sys.argv[2].split(','))) if len(sys.argv) > 2 else None
mitred = 0
for ins in doc.modelspace().query('INSERT'):
    name = ins.dxf.name
    kind = 'cut' if name.startswith('fola') and len(name) > 30 else name
    box = bbox.extents(ins.virtual_entities())
    ids = ','.join(a.dxf.text for a in ins.attribs)
    print('%s %.1f,%.1f %g %d %s %.1fx%.1f' % (kind, ins.dxf.insert.x, ins.dxf.insert.y,
          round(ins.dxf.rotation, 6) % 360, ins.dxf.color, ids, box.size.x, box.size.y))
    if line:
        x, y, dx, dy = line
        n = math.hypot(dx, dy)
        def off(p):
            return abs((p[0] - x) * dy - (p[1] - y) * dx) / n
        for e in ins.virtual_entities():
            if e.dxftype() == 'LINE' and off(e.dxf.start) < 1e-6 and off(e.dxf.end) < 1e-6 and \
                    (e.dxf.start - e.dxf.end).magnitude > 1:
                mitred += 1
                break
if line:
    print('mitre %d' % mitred)
