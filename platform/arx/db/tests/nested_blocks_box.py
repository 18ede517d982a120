# Writes, with ezdxf, a site drawing far from the origin whose blocks nest others and are placed
# shifted, scaled (also unevenly and mirrored) and turned, many references to each of a few blocks
# among blocks of one reference each, and prints the box ezdxf finds for model space:
# "MINX MINY MAXX MAXY". No text is drawn: ezdxf measures text by its own fonts.
# Usage: nested_blocks_box.py OUT.dxf
import sys

import ezdxf
from ezdxf import bbox

out = sys.argv[1]
doc = ezdxf.new("R2013")
msp = doc.modelspace()
x0, y0 = 5_432_100.0, 1_234_500.0

# A paving stone (points only), a stone with a rounded corner and a hole (arcs), a kerb of both
# nesting the others, and a wall nesting the kerb turned.
stone = doc.blocks.new("DLAŽBA", base_point=(0.05, 0.02))
stone.add_lwpolyline([(0, 0), (0.2, 0), (0.2, 0.1), (0, 0.1)], close=True)
rounded = doc.blocks.new("OBRUBA")
rounded.add_lwpolyline([(0, 0), (0.3, 0, -0.4), (0.35, 0.05), (0.35, 0.15), (0, 0.15)], close=True)
rounded.add_circle((0.1, 0.075), 0.03)
rounded.add_arc((0.25, 0.1), 0.04, 30, 250)
kerb = doc.blocks.new("ZÍDKA", base_point=(0.1, 0.0))
kerb.add_blockref("DLAŽBA", (0.0, 0.0))
kerb.add_blockref("OBRUBA", (0.25, 0.0), dxfattribs={"xscale": 0.5, "yscale": 0.5})
kerb.add_line((0, -0.02), (0.6, -0.02))
wall = doc.blocks.new("ZEĎ")
wall.add_blockref("ZÍDKA", (0.0, 0.0), dxfattribs={"rotation": 90})
wall.add_blockref("ZÍDKA", (0.0, 0.7), dxfattribs={"xscale": -1.0})

for i in range(300):
    x, y = x0 + 0.21 * (i % 30), y0 + 0.11 * (i // 30)
    # Shifted only, scaled, mirrored: each kind of transform a block's box is carried through.
    attribs = {}
    if i % 7 == 3:
        attribs = {"xscale": 1.5, "yscale": 0.75}
    elif i % 11 == 5:
        attribs = {"xscale": -1.0}
    msp.add_blockref("DLAŽBA", (x, y), dxfattribs=attribs)
    if i % 10 == 0:
        msp.add_blockref("OBRUBA", (x, y - 2.0))
for i in range(40):
    # Blocks of one reference each, as a fill's cut pieces.
    name = f"KUS-{i:03d}"
    b = doc.blocks.new(name, base_point=(0.01 * i, 0.0))
    w = 0.05 + 0.003 * i
    b.add_lwpolyline([(0, 0), (w, 0), (w, 0.07), (w / 3, 0.07 + 0.002 * i)], close=True)
    if i % 4 == 1:
        b.add_arc((w / 2, 0.035), 0.02, 200, 340)
    # The last of them lies beyond all else: its box alone sets the far corner.
    msp.add_blockref(name, (x0 + 12.0 + 0.1 * i, y0 + 5.0 + 0.05 * i), dxfattribs={"rotation": 13.0 * i if i % 3 else 0.0})
msp.add_blockref("ZÍDKA", (x0 + 8.0, y0 - 1.0), dxfattribs={"xscale": 2.0, "yscale": 2.0})
msp.add_blockref("ZEĎ", (x0 + 9.0, y0 + 3.0), dxfattribs={"rotation": 30.0, "xscale": 1.25, "yscale": 1.25})
msp.add_blockref("ZEĎ", (x0 - 6.0, y0 - 4.0))
doc.saveas(out)

box = bbox.extents(msp)
print(f"{box.extmin.x!r} {box.extmin.y!r} {box.extmax.x!r} {box.extmax.y!r}")
