# Lists the model space of a saved drawing as ezdxf reads it, one line an entity: its type, handle
# and layer, a reference's block, insertion point and attributes (tag, text, layer), a polyline's or
# spline's points, a line's ends, a circle's centre. Usage: list_entities.py DRAWING.dxf
import sys, ezdxf


def num(v):
    return ('%.6f' % v).rstrip('0').rstrip('.')


def pts(points):
    return ' '.join('%s,%s' % (num(p[0]), num(p[1])) for p in points)


doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    kind = e.dxftype()
    layer = e.dxf.layer if e.dxf.is_supported('layer') else '-'
    line = '%s %s LAYER=%s' % (kind, e.dxf.handle, layer)
    if kind == 'INSERT':
        line += ' %s AT=%s' % (e.dxf.name, pts([e.dxf.insert]))
        line += ''.join(' %s=%s/%s' % (a.dxf.tag, a.dxf.text, a.dxf.layer) for a in e.attribs)
    elif kind == 'LWPOLYLINE':
        line += ' ' + pts(e.get_points('xy'))
    elif kind == 'SPLINE':
        line += ' ' + pts(e.control_points)
    elif kind == 'LINE':
        line += ' ' + pts([e.dxf.start, e.dxf.end])
    elif kind == 'CIRCLE':
        line += ' ' + pts([e.dxf.center])
    print(line)
