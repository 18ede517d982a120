# Writes the drawings the plot's before-and-after check plots (plot_same.sh) into a folder: far from
# the origin, with texts of every alignment, multi-line texts with look codes, hatches, line types,
# blocks with attributes nested in blocks and arcs.
# Usage: python3 plot_drawings.py FOLDER
import math, sys
import ezdxf
from ezdxf.enums import TextEntityAlignment

folder = sys.argv[1]
X0, Y0 = 2_540_000.0, 5_610_000.0  # a site's coordinates

doc = ezdxf.new("R2013", setup=True)
doc.layers.add("Kerb", color=1, linetype="DASHED")
doc.layers.add("Paving", color=8, lineweight=35)
msp = doc.modelspace()
stone = doc.blocks.new("STONE")
stone.add_lwpolyline([(0, 0), (200, 0), (200, 100), (0, 100)], close=True, dxfattribs={"layer": "0"})
stone.add_arc((100, 50), 30, 0, 180, dxfattribs={"color": 0})
stone.add_attdef("ID", (10, 10), dxfattribs={"height": 20})
row = doc.blocks.new("ROW")
for i in range(5):
    row.add_blockref("STONE", (i * 203, 0), dxfattribs={"rotation": 0})
for j in range(12):
    ref = msp.add_blockref("ROW", (X0 + (j % 3) * 1100, Y0 + j * 110),
                           dxfattribs={"layer": "Paving", "rotation": 7 * j, "color": 1 + j % 6})
for j in range(20):
    r = msp.add_blockref("STONE", (X0 + 4000 + j * 230, Y0), dxfattribs={"rotation": 3 * j})
    r.add_attrib("ID", f"K-{j}", (X0 + 4010 + j * 230, Y0 + 10), dxfattribs={"height": 25})
msp.add_lwpolyline([(X0, Y0 - 500), (X0 + 9000, Y0 - 500), (X0 + 9000, Y0 + 2500)],
                   dxfattribs={"layer": "Kerb", "ltscale": 20})
msp.add_line((X0, Y0 - 700), (X0 + 9000, Y0 - 700), dxfattribs={"linetype": "DASHDOT", "ltscale": 30, "color": 5})
msp.add_circle((X0 + 7000, Y0 + 1500), 600, dxfattribs={"linetype": "CENTER", "ltscale": 40})
h = msp.add_hatch(color=3)
h.paths.add_polyline_path([(X0 + 5000, Y0 + 300), (X0 + 6500, Y0 + 300), (X0 + 6500, Y0 + 1200), (X0 + 5000, Y0 + 1200)], is_closed=True)
h.paths.add_polyline_path([(X0 + 5400, Y0 + 500), (X0 + 6000, Y0 + 500), (X0 + 6000, Y0 + 900)], is_closed=True)
p = msp.add_hatch(color=4)
p.set_pattern_fill("ANSI31", color=4, scale=20)
p.paths.add_polyline_path([(X0 + 7500, Y0 + 300), (X0 + 8800, Y0 + 300), (X0 + 8800, Y0 + 1000)], is_closed=True)
for k, align in enumerate([TextEntityAlignment.LEFT, TextEntityAlignment.CENTER, TextEntityAlignment.RIGHT,
                           TextEntityAlignment.MIDDLE_CENTER, TextEntityAlignment.TOP_LEFT,
                           TextEntityAlignment.BOTTOM_RIGHT]):
    msp.add_text(f"Dlažba %%c{k} %%d", height=80, rotation=15 * k,
                 dxfattribs={"color": k + 1}).set_placement((X0 + 500 + 1400 * k, Y0 + 2000), align=align)
msp.add_text("ALIGNED", height=60).set_placement((X0 + 200, Y0 + 2300), (X0 + 1800, Y0 + 2500),
                                                align=TextEntityAlignment.ALIGNED)
msp.add_text("FIT", height=60).set_placement((X0 + 2000, Y0 + 2300), (X0 + 3500, Y0 + 2300),
                                            align=TextEntityAlignment.FIT)
msp.add_mtext("Obrubník {\\C1;červený} \\H2x;větší\\P{\\fArial|b1|i1;tučně} \\S1/2; a \\S3^4;",
              dxfattribs={"char_height": 70, "width": 2500, "insert": (X0 + 4200, Y0 + 2800)})
msp.add_mtext("A long line of plain words that wraps in its box at the width given to it",
              dxfattribs={"char_height": 50, "width": 900, "insert": (X0 + 7600, Y0 + 2800), "attachment_point": 5})
msp.add_ellipse((X0 + 3000, Y0 - 1200), major_axis=(800, 200), ratio=0.4)
msp.add_spline([(X0 + 5000, Y0 - 1500), (X0 + 5600, Y0 - 900), (X0 + 6400, Y0 - 1600), (X0 + 7200, Y0 - 1000)])
doc.saveas(f"{folder}/site-far.dxf")
