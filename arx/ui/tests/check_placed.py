# Lists what a saved drawing holds in model space, for the script tests of the placing and cutting
# commands. Usage: check_placed.py DXF
# One line per block reference, in drawing order:
#   insert HANDLE BLOCK ID=ID ACI=N LAYER=NAME XDATA=APP,... DRAWN=N ZERO=N BOX=x0,y0,x1,y1
# BLOCK is the block's name, or "NAME+GUID" for a cut piece's block (the piece block's name followed
# by 32 hexadecimal digits); DRAWN counts the block's entities other than attribute definitions
# (nested references count once); ZERO counts its lines of zero length; BOX is the world extent of
# its lines, arcs, circles and polylines (rounded to 0.01), "-" without any.
# One line per lightweight polyline:  pline LAYER=NAME CLOSED=0|1 x,y x,y ...  (vertices to 0.0001)
# One line per other entity:          entity TYPE LAYER=NAME
# Then one line "zero-length-lines N": zero-length lines in all block definitions of the drawing.
import re, sys
import ezdxf
from ezdxf import bbox

doc = ezdxf.readfile(sys.argv[1])
guid = re.compile(r'^(.*)[0-9A-Fa-f]{32}$')


def block_label(name):
    m = guid.match(name)
    if m and m.group(1) and doc.blocks.get(m.group(1)) is not None:
        return m.group(1) + '+GUID'
    return name


def zero_lines(entities):
    return sum(1 for e in entities
               if e.dxftype() == 'LINE' and (e.dxf.start - e.dxf.end).magnitude < 1e-9)


def fmt(v):
    return ('%.2f' % v).rstrip('0').rstrip('.') if abs(v) >= 0.005 else '0'


for e in doc.modelspace():
    kind = e.dxftype()
    if kind == 'INSERT':
        block = doc.blocks.get(e.dxf.name)
        content = list(block) if block is not None else []
        drawn = [b for b in content if b.dxftype() != 'ATTDEF']
        ids = [a.dxf.text for a in e.attribs if a.dxf.tag == 'ID']
        apps = []
        if e.xdata:
            apps = sorted(e.xdata.data.keys())
        shapes = [v for v in e.virtual_entities() if v.dxftype() in ('LINE', 'ARC', 'CIRCLE', 'LWPOLYLINE', 'INSERT')]
        box = bbox.extents(shapes, fast=True) if shapes else None
        box_text = '-' if not box or not box.has_data else ','.join(
            fmt(x) for x in (box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y))
        print('insert %s %s ID=%s ACI=%d LAYER=%s XDATA=%s DRAWN=%d ZERO=%d BOX=%s' % (
            e.dxf.handle, block_label(e.dxf.name), ids[0] if ids else '-', e.dxf.color, e.dxf.layer,
            ','.join(apps) or '-', len(drawn), zero_lines(content), box_text))
    elif kind == 'LWPOLYLINE':
        points = ' '.join('%s,%s' % (('%.4f' % x).rstrip('0').rstrip('.'), ('%.4f' % y).rstrip('0').rstrip('.'))
                          for x, y in e.get_points('xy'))
        print('pline LAYER=%s CLOSED=%d %s' % (e.dxf.layer, 1 if e.closed else 0, points.replace('-0,', '0,')))
    else:
        print('entity %s LAYER=%s' % (kind, e.dxf.layer))

print('zero-length-lines %d' % sum(zero_lines(b) for b in doc.blocks if not b.name.startswith('*')))
