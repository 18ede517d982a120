# Writes, with ezdxf, a drawing of many blocks as a site's elevation holds them (one block a piece,
# some nesting others, placed far from the origin, turned, scaled, with attributes), and prints each
# block reference's handle with the name of its block, one a line: "HANDLE NAME".
# Usage: many_blocks.py OUT.dxf BLOCKS
import math
import sys

import ezdxf

out, count = sys.argv[1], int(sys.argv[2])
doc = ezdxf.new("R2013")
msp = doc.modelspace()
x0, y0 = 5_432_100.0, 1_234_500.0
names = []
for i in range(count):
    name = f"Kámen-{i:04d}"
    b = doc.blocks.new(name, base_point=(0.1 * (i % 3), 0.0))
    w, h = 0.2 + 0.01 * (i % 7), 0.1 + 0.005 * (i % 5)
    b.add_lwpolyline([(0, 0), (w, 0), (w, h), (0, h)], close=True)
    if i % 4 == 1:
        b.add_arc((w / 2, h / 2), h / 3, 10, 200)
    if i % 6 == 2:
        b.add_attdef("VORN_ID", (0, 0), dxfattribs={"height": 0.05})
    if i % 9 == 5 and names:
        # a block nesting an earlier one
        b.add_blockref(names[i // 2], (w / 4, h / 4))
    names.append(name)

for i in range(count):
    for k in range(1 + i % 3):
        attribs = {}
        if k == 1:
            attribs["rotation"] = 17.0 * (i % 11)
        if i % 5 == 3:
            attribs["xscale"] = 1.5
            attribs["yscale"] = 0.75
        ref = msp.add_blockref(names[i], (x0 + 0.7 * i, y0 + 0.3 * k + 0.01 * i), dxfattribs=attribs)
        if i % 6 == 2:
            ref.add_auto_attribs({"VORN_ID": f"D{i}"})
msp.add_circle((x0 - 3, y0 - 2), 1.25)
msp.add_text("Zeď", dxfattribs={"height": 0.4, "insert": (x0 + 2, y0 - 4)})
msp.add_spline([(x0, y0 - 6), (x0 + 3, y0 - 5), (x0 + 5, y0 - 7), (x0 + 8, y0 - 6)])
doc.saveas(out)

for layout in [msp] + [b for b in doc.blocks if not b.is_any_layout]:
    for e in layout.query("INSERT"):
        print(e.dxf.handle, e.dxf.name)
