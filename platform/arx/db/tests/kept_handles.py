# A drawing by another program whose entities keep groups this system does not model, some naming
# handles that are in the drawing and some naming handles that are not.
#   kept_handles.py write OUT.dxf   writes it with ezdxf, far from the origin: in a block and in model
#                                   space, lines and polylines with a group 340 after their own marker
#   kept_handles.py lines FILE.dxf  prints, for each group 340 of an entity, its line in the file, the
#                                   entity's kind and the handle it names, and whether that handle is
#                                   a record of the file ("present" / "absent")
import io
import sys

import ezdxf


def write(out):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    doc.layers.add("Obrubnik")
    blk = doc.blocks.new("Kus")
    blk.add_line((0, 0), (0.2, 0.1), dxfattribs={"layer": "Obrubnik"})
    blk.add_lwpolyline([(0, 0), (0.5, 0), (0.5, 0.25)], dxfattribs={"layer": "Obrubnik"})
    x0, y0 = 5_432_100.125, 1_234_500.375
    for i in range(3):
        msp.add_line((x0 + i, y0), (x0 + i + 2.5, y0 + 0.75), dxfattribs={"layer": "Obrubnik"})
        msp.add_blockref("Kus", (x0 + i, y0 + 4), dxfattribs={"rotation": 15.0 * i})
    layer = doc.layers.get("Obrubnik").dxf.handle
    s = io.StringIO()
    doc.write(s)
    lines = s.getvalue().split("\n")
    # After the own marker of each line and polyline: a group 340, naming the layer (present) or a
    # handle no record has (absent), in turn.
    out_lines = []
    k = 0
    for i, l in enumerate(lines):
        out_lines.append(l)
        if lines[i - 1].strip() == "100" and l.strip() in ("AcDbLine", "AcDbPolyline"):
            out_lines += ["340", layer if k % 2 else "FFFA%X" % k]
            k += 1
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(out_lines))


def lines(path):
    doc = ezdxf.readfile(path)
    text = open(path, encoding="utf-8").read().split("\n")
    kind = None
    for i in range(0, len(text) - 1, 2):
        code, value = text[i].strip(), text[i + 1].strip()
        if code == "0":
            kind = value
        elif code == "340" and kind in ("LINE", "LWPOLYLINE"):
            print(i + 1, kind, value, "present" if doc.entitydb.get(value) is not None else "absent")


if __name__ == "__main__":
    {"write": write, "lines": lines}[sys.argv[1]](sys.argv[2])
