# Writes, with ezdxf, a site drawing far from the origin whose pieces carry attributes and texts as
# a fill's and a designer's drawing do: of height 0 (most of a fill's) and not, turned, in a plane
# turned over, placed by an alignment point, invisible, at a height of -0.0, in references shifted,
# scaled and mirrored, and blocks of lines or of polylines with odd vertices (a zero-length segment,
# two vertices closed, an unused bulge on an open polyline's last vertex, a width, a half circle). Prints the box
# of model space by the rule the view's fit keeps: geometry as ezdxf transforms it, and each visible
# text from its first point to the far corner 0.8 × height × characters along it and its height
# up: "MINX MINY MINZ MAXX MAXY MAXZ".
# Usage: attributes_box.py OUT.dxf
import math
import sys

import ezdxf
from ezdxf.math import OCS, Vec3, bulge_to_arc

out = sys.argv[1]
doc = ezdxf.new("R2013")
msp = doc.modelspace()
x0, y0 = 5_432_100.0, 1_234_500.0

# A block of an attribute alone (it draws nothing of its own), a cut piece of lines (as a fill
# writes them) and a stone of polylines with odd vertices.
label = doc.blocks.new("ŠTÍTEK")
label.add_attdef("Č", (0, 0)).dxf.unprotected_set("height", 0.0)
piece = doc.blocks.new("KUS-1", base_point=(0.02, 0.01))
for a, b in [((0, 0), (0.2, 0)), ((0.2, 0), (0.1, 0.15)), ((0.1, 0.15), (0, 0))]:
    piece.add_line(a, b)
piece.add_attdef("Č", (0.1, 0.05)).dxf.unprotected_set("height", 0.0)
stone = doc.blocks.new("KÁMEN")
stone.add_lwpolyline([(0, 0), (0.3, 0), (0.3, 0), (0.3, 0.2), (-0.0, 0.2)], close=True)
stone.add_lwpolyline([(0.05, 0.05), (0.25, 0.15)], close=True)
stone.add_lwpolyline([(0.0, 0.25), (0.15, 0.3), (0.3, 0.25, 0.5)], format="xyb")
stone.add_attdef("Č", (0.15, 0.1), dxfattribs={"height": 0.05})
wide = doc.blocks.new("PÁS")
wide.add_lwpolyline([(0, 0), (0.4, 0)], dxfattribs={"const_width": 0.05})
arc = doc.blocks.new("OBLOUK")
arc.add_lwpolyline([(0, 0.4, 1.0), (0, 0, 0)], format="xyb")

texts = []  # (insert, align, halign, valign, height, rotation, extrusion, text, invisible)


def attrib(ref, value, height, rotation=0.0, align=None, halign=0, valign=0, extrusion=(0, 0, 1), invisible=False,
           at=None):
    p = at if at is not None else (ref.dxf.insert.x + 0.01, ref.dxf.insert.y + 0.02, 0.0)
    a = ref.add_attrib("Č", value, p, dxfattribs={"rotation": rotation, "extrusion": extrusion})
    # ezdxf's checks would make a height of 0 its default; a fill writes 0.
    a.dxf.unprotected_set("height", height)
    if align is not None:
        a.dxf.halign = halign
        a.dxf.valign = valign
        a.dxf.align_point = align
    if invisible:
        a.dxf.flags = 1
    texts.append((Vec3(p), Vec3(align) if align is not None else None, halign, valign, height, rotation,
                  Vec3(extrusion), value, invisible))


# First of all a reference whose only point is its attribute's, at a height of -0.0.
first = msp.add_blockref("ŠTÍTEK", (x0 - 3.0, y0 - 2.0, -0.0))
attrib(first, "1", 0.0, at=(x0 - 3.0, y0 - 2.0, -0.0))
for i in range(120):
    x, y = x0 + 0.23 * (i % 12), y0 + 0.17 * (i // 12)
    attribs = {}
    if i % 7 == 3:
        attribs = {"xscale": 1.5, "yscale": 0.75}
    elif i % 11 == 5:
        attribs = {"xscale": -1.0}
    elif i % 13 == 6:
        attribs = {"rotation": 40.0}
    ref = msp.add_blockref("KUS-1", (x, y), dxfattribs=attribs)
    if i % 5 == 0:
        attrib(ref, f"{i}", 0.0, rotation=17.0 * i, invisible=(i % 10 == 0))
    elif i % 5 == 1:
        attrib(ref, f"K-{i}", 0.0, extrusion=(0, 0, -1), at=(-x, y, 0.0))
    elif i % 5 == 2:
        attrib(ref, f"{i}", 0.0, align=(x + 0.1, y + 0.05, 0.0), halign=1, valign=2)
    elif i % 5 == 3:
        attrib(ref, f"číslo {i}", 0.04, rotation=30.0)
    else:
        attrib(ref, f"{i}", 0.03, align=(x + 0.2, y + 0.05, 0.0), halign=2)
for i in range(30):
    x, y = x0 + 4.0 + 0.35 * (i % 6), y0 + 0.3 * (i // 6)
    ref = msp.add_blockref("KÁMEN", (x, y), dxfattribs={"xscale": 2.0, "yscale": 2.0} if i % 4 == 1 else {})
    attrib(ref, f"{i}", 0.05 if i % 2 else 0.0, rotation=90.0 * (i % 4))
# A band to the south and a half circle to the west: their widths and arcs set the box.
msp.add_blockref("PÁS", (x0 + 1.0, y0 - 3.0))
msp.add_blockref("OBLOUK", (x0 - 6.0, y0 + 0.5))
# The far corners: a height-0 attribute beyond all else to the east, a tall turned one placed by its
# alignment point to the north. A text of height 0 in model space lies west of the pieces.
east = msp.add_blockref("ŠTÍTEK", (x0 + 9.0, y0 + 1.0))
attrib(east, "VÝCHOD", 0.0, at=(x0 + 9.0, y0 + 1.0, 0.0))
north = msp.add_blockref("KUS-1", (x0 + 2.0, y0 + 2.5))
attrib(north, "SEVER", 0.2, rotation=75.0, align=(x0 + 2.1, y0 + 2.9, 0.0), halign=1)
msp.add_text("ZÁPAD", dxfattribs={"insert": (x0 - 5.0, y0 + 0.3)}).dxf.unprotected_set("height", 0.0)
texts.append((Vec3(x0 - 5.0, y0 + 0.3, 0), None, 0, 0, 0.0, 0.0, Vec3(0, 0, 1), "ZÁPAD", False))
doc.saveas(out)

lo = [math.inf] * 3
hi = [-math.inf] * 3


def take(p):
    for k in range(3):
        lo[k] = min(lo[k], p[k])
        hi[k] = max(hi[k], p[k])


for e in msp:
    if e.dxftype() != "INSERT":
        continue
    for v in e.virtual_entities():
        if v.dxftype() == "LINE":
            take(v.dxf.start)
            take(v.dxf.end)
        elif v.dxftype() == "LWPOLYLINE":
            ocs = OCS(v.dxf.extrusion)
            w = v.dxf.const_width / 2
            pts = list(v.get_points("xyb"))
            for k, p in enumerate(pts):
                # A band's outline lies half its width to either side of its centre line.
                for dy in ([-w, w] if w else [0.0]):
                    take(ocs.to_wcs(Vec3(p[0], p[1] + dy, v.dxf.elevation)))
                if p[2] and (k + 1 < len(pts) or v.closed):
                    q = pts[(k + 1) % len(pts)]
                    centre, a0, a1, r = bulge_to_arc(p[:2], q[:2], p[2])
                    if a1 < a0:
                        a1 += 2 * math.pi
                    # An arc's extremes are where it crosses its centre's axes.
                    for quarter in range(-4, 9):
                        t = quarter * math.pi / 2
                        if a0 < t < a1:
                            take(ocs.to_wcs(Vec3(centre) + Vec3(r * math.cos(t), r * math.sin(t), v.dxf.elevation)))
for p, align, halign, valign, height, rotation, extrusion, text, invisible in texts:
    if invisible:
        continue
    ocs = OCS(extrusion)
    start = align if (halign or valign) else p
    # ezdxf keeps text points in their plane's coordinates; the box is of world points.
    at = ocs.to_wcs(start)
    direction = ocs.to_wcs(Vec3.from_deg_angle(rotation)).normalize()
    up = extrusion.normalize().cross(direction)
    take(at)
    take(at + direction * (0.8 * height * len(text)) + up * height)
print(" ".join(repr(float(v)) for v in lo + hi))
