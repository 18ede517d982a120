# Writes the seeds of the reader's fuzz run that another program makes (ezdxf): splines, hatches,
# dimensions, Czech texts and blocks with attributes, far from the origin. Usage: make_seeds.py FOLDER
import sys

import ezdxf

X0, Y0 = -2741233.5, 1204518.25
out = sys.argv[1]


def at(x, y):
    return (X0 + x, Y0 + y)


def splines_and_hatches():
    d = ezdxf.new("R2013")
    m = d.modelspace()
    m.add_spline([at(0, 0), at(3, 4), at(7, 2), at(10, 6)], dxfattribs={"layer": "krivky"})
    m.add_spline_control_frame([at(0, 10), at(3, 15), at(6, 9), at(10, 12)])
    h = m.add_hatch(color=3)
    h.paths.add_polyline_path([at(0, 20), at(8, 20), at(8, 26), at(0, 26)], is_closed=True)
    h.paths.add_polyline_path([at(2, 22), at(4, 22), at(4, 24), at(2, 24)], is_closed=True)
    p = m.add_hatch(dxfattribs={"layer": "dlazba"})
    p.set_pattern_fill("ANSI31", scale=0.5)
    p.paths.add_polyline_path([at(10, 20), at(18, 20), at(14, 27)], is_closed=True)
    m.add_lwpolyline([at(20, 0), at(30, 0, ), at(30, 5), at(20, 5)], close=True, dxfattribs={"const_width": 0.2})
    d.saveas(f"{out}/splines-hatches.dxf")


def dimensions_and_texts():
    d = ezdxf.new("R2010", setup=True)
    m = d.modelspace()
    m.add_linear_dim(base=at(0, 5), p1=at(0, 0), p2=at(12.5, 0)).render()
    m.add_aligned_dim(p1=at(0, 10), p2=at(8, 16), distance=2).render()
    m.add_radius_dim(center=at(30, 10), radius=4, angle=45).render()
    m.add_text("Dlažba čtvercová žlutá", height=0.5, dxfattribs={"layer": "popisy", "rotation": 12}).set_placement(at(0, 20))
    m.add_mtext("Obrubník ležatý\\PZámková dlažba – šedá", dxfattribs={"char_height": 0.4}).set_location(at(0, 25))
    m.add_circle(at(30, 10), 4)
    d.saveas(f"{out}/dimensions-texts.dxf")


def blocks_with_attributes():
    d = ezdxf.new("R2000")
    b = d.blocks.new("KUS")
    b.add_lwpolyline([(0, 0), (0.2, 0), (0.2, 0.1), (0, 0.1)], close=True)
    b.add_attdef("CISLO", (0.05, 0.02), dxfattribs={"height": 0.03})
    m = d.modelspace()
    for i in range(12):
        r = m.add_blockref("KUS", at(i * 0.21, 0), dxfattribs={"rotation": 0 if i % 3 else 90})
        r.add_auto_attribs({"CISLO": f"č. {i}"})
    d.saveas(f"{out}/blocks-attributes.dxf")


def old_release():
    d = ezdxf.new("R12")
    m = d.modelspace()
    m.add_polyline2d([at(0, 0), at(5, 0), at(5, 5)], dxfattribs={"layer": "obrubnik"})
    m.add_arc(at(0, 0), 3, 10, 170)
    m.add_text("Zeď", dxfattribs={"height": 0.3}).set_placement(at(1, 1))
    d.saveas(f"{out}/release12.dxf")


splines_and_hatches()
dimensions_and_texts()
blocks_with_attributes()
old_release()
