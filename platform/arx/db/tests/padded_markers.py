# A drawing by another program whose subclass markers (group 100) have white space round them.
#   padded_markers.py write OUT.dxf   writes it with ezdxf, far from the origin, and pads the markers
#                                     by spaces, tabs and carriage returns, before and after
#   padded_markers.py list FILE.dxf   prints each model space entity as ezdxf reads the file once
#                                     every marker is freed of its white space: one line an entity,
#                                     "HANDLE KIND LAYER values", an attribute after its reference
#   padded_markers.py as-written FILE.dxf   the same of the file as it is
import io
import re
import sys

import ezdxf


def drawing(count=3, aligned=False):
    # Lines, polylines, texts and references with attributes on two layers, far from the origin;
    # aligned: each text also has a vertical alignment (and so a second AcDbText segment).
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    doc.layers.add("Obrubnik")
    doc.layers.add("Dlazba")
    doc.styles.add("Popis", font="arial.ttf")
    blk = doc.blocks.new("Kus")
    blk.add_line((0, 0), (0.2, 0.1))
    blk.add_attdef("CISLO", (0, 0), dxfattribs={"height": 0.25})
    x0, y0 = 5_432_100.125, 1_234_500.375
    for i in range(count):
        msp.add_line((x0 + i, y0), (x0 + i + 2.5, y0 + 0.75, 1.5), dxfattribs={"layer": "Obrubnik"})
        msp.add_lwpolyline([(x0 + i, y0 + 1), (x0 + i + 1, y0 + 1.5), (x0 + i + 0.5, y0 + 2)],
                           close=i % 2 == 1, dxfattribs={"layer": "Dlazba"})
        text = msp.add_text(f"popis-{i}", dxfattribs={"layer": "Dlazba", "style": "Popis" if i else "Standard",
                                                      "insert": (x0 + i, y0 + 3), "height": 0.5 + i})
        if aligned:
            text.dxf.valign = 1 + i % 3
            text.dxf.align_point = (x0 + i + 0.25, y0 + 3.125)
        ref = msp.add_blockref("Kus", (x0 + i, y0 + 4), dxfattribs={"layer": "Obrubnik", "rotation": 15.0 * i})
        ref.add_attrib("CISLO", f"k{i}", (x0 + i, y0 + 4.25), dxfattribs={"layer": "Dlazba", "height": 0.25})
    return doc


def write(out):
    doc = drawing()
    s = io.StringIO()
    doc.write(s)
    lines = s.getvalue().split("\n")
    pads = [(" ", ""), ("", "  "), ("\t", ""), ("", "\t"), ("", "\r"), (" \t", "\r")]
    k = 0
    entities = False
    for i in range(1, len(lines)):
        if lines[i - 1].strip() == "2" and lines[i].strip() == "ENTITIES":
            entities = True
        if entities and lines[i - 1].strip() == "100":
            before, after = pads[k % len(pads)]
            lines[i] = before + lines[i].strip() + after
            k += 1
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(lines))


def plain(path):
    # The markers without their white space (a carriage return before the line's end included).
    with open(path, encoding="utf-8", newline="") as f:
        lines = re.split(r"\r?\n", f.read())
    for i in range(1, len(lines)):
        if lines[i - 1].strip() == "100":
            lines[i] = lines[i].strip(" \t\r")
    return ezdxf.read(io.StringIO("\n".join(lines)))


def f(v):
    return "%.6f" % v


def pt(p):
    return " ".join(f(c) for c in p)


def listing(doc):
    for e in doc.modelspace():
        head = f"{e.dxf.handle} {e.dxftype()} {e.dxf.layer}"
        kind = e.dxftype()
        if kind == "LINE":
            print(head, pt(e.dxf.start), pt(e.dxf.end))
        elif kind == "LWPOLYLINE":
            print(head, "closed" if e.closed else "open", " ".join(pt(p[:2]) for p in e.get_points()))
        elif kind == "TEXT":
            print(head, e.dxf.style, f(e.dxf.height), pt(e.dxf.insert), e.dxf.text)
        elif kind == "INSERT":
            print(head, e.dxf.name, pt(e.dxf.insert), f(e.dxf.rotation))
            for a in e.attribs:
                print(f"{a.dxf.handle} ATTRIB {a.dxf.layer}", a.dxf.tag, f(a.dxf.height), pt(a.dxf.insert), a.dxf.text)
        else:
            print(head)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    elif sys.argv[1] == "as-written":
        listing(ezdxf.readfile(sys.argv[2]))
    else:
        listing(plain(sys.argv[2]))
