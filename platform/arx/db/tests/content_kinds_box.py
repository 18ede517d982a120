# Writes, with ezdxf, a site drawing far from the origin whose blocks hold every kind of entity a
# block's content may draw (arcs, circles, ellipses, splines, texts, multi-line texts, constant and
# variable attribute definitions, hatches, polylines with bulges and widths, lines, points) and nest
# one another, with attributes on the nested references too; each block is placed several times,
# shifted, scaled unevenly, mirrored, turned and in planes turned over or tilted.
# Usage: content_kinds_box.py OUT.dxf
import math
import sys

import ezdxf
from ezdxf.enums import TextEntityAlignment

out = sys.argv[1]
doc = ezdxf.new("R2013")
msp = doc.modelspace()
x0, y0 = 5_432_100.0, 1_234_500.0

curves = doc.blocks.new("OBLOUKY", base_point=(0.05, 0.02))
curves.add_arc((0.1, 0.1), 0.08, 20, 300)
curves.add_circle((0.3, 0.1), 0.05)
curves.add_ellipse((0.5, 0.1), major_axis=(0.1, 0.03), ratio=0.4, start_param=0.3, end_param=5.0)
curves.add_spline_control_frame([(0, 0), (0.1, 0.3), (0.3, -0.1), (0.6, 0.2)])
curves.add_point((0.7, -0.05))

labels = doc.blocks.new("ŠTÍTKY")
labels.add_text("Kámen", height=0.05, rotation=15).set_placement((0.0, 0.0))
labels.add_text("ŘEZ", height=0.04).set_placement((0.3, 0.1), (0.5, 0.1), align=TextEntityAlignment.ALIGNED)
labels.add_text("osa", height=0.03).set_placement((0.2, -0.1), align=TextEntityAlignment.MIDDLE_CENTER)
labels.add_mtext("dlažba\\Pobruba", dxfattribs={"char_height": 0.03, "width": 0.4}).set_location((0.0, 0.3))
labels.add_attdef("ID", (0.1, 0.2), dxfattribs={"height": 0.04, "flags": 2}).dxf.text = "K-7"
labels.add_attdef("VAR", (0.1, 0.25), dxfattribs={"height": 0.04})
labels.add_line((0, 0), (0.4, 0.0))

bands = doc.blocks.new("PÁSY")
bands.add_lwpolyline([(0, 0, 0.02, 0.02, 0), (0.3, 0, 0.02, 0.04, 0.5), (0.4, 0.2, 0, 0, 0)], format="xyseb")
bands.add_lwpolyline([(0, 0.3), (0.2, 0.3, -0.7), (0.3, 0.5), (0, 0.5)], close=True, format="xyb")
hatch = bands.add_hatch(color=3)
hatch.paths.add_polyline_path([(0.5, 0), (0.7, 0), (0.7, 0.2), (0.5, 0.2)], is_closed=True)

nest = doc.blocks.new("SESTAVA", base_point=(0.1, 0.0))
nest.add_blockref("OBLOUKY", (0.0, 0.0), dxfattribs={"rotation": 35})
nest.add_blockref("PÁSY", (1.0, 0.0), dxfattribs={"xscale": -1.0})
inner = nest.add_blockref("ŠTÍTKY", (0.0, 1.0), dxfattribs={"xscale": 0.5, "yscale": 0.75, "rotation": 200})
inner.add_auto_attribs({"VAR": "uvnitř"})
nest.add_blockref("OBLOUKY", (2.0, 0.5), dxfattribs={"extrusion": (0.0, 0.6, 0.8)})

placements = [
    {},
    {"xscale": 1.5, "yscale": 0.75},
    {"xscale": -1.0},
    {"rotation": 30.0},
    {"rotation": 123.4, "xscale": 2.0, "yscale": 2.0, "zscale": 2.0},
    {"rotation": 200.0, "xscale": -0.5, "yscale": 0.5},
    {"extrusion": (0.0, 0.0, -1.0)},
    {"extrusion": (0.6, 0.0, 0.8), "rotation": 45.0},
    {"extrusion": (0.0, -1.0, 0.0), "xscale": 0.25, "yscale": 0.25, "zscale": 0.25},
]
for b, name in enumerate(["OBLOUKY", "ŠTÍTKY", "PÁSY", "SESTAVA"]):
    for i, attribs in enumerate(placements):
        ref = msp.add_blockref(name, (x0 + 3.0 * i, y0 + 4.0 * b, 1.5 * (i % 2)), dxfattribs=attribs)
        if name == "ŠTÍTKY":
            ref.add_auto_attribs({"VAR": f"{i}"})
doc.saveas(out)
