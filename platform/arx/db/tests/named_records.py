# Writes, with ezdxf, a drawing far from the origin whose entities name their layers, text styles and
# blocks in runs and by turns: the same name again, another of the same length, a name longer than 48
# letters, a name in other capitals than its record; some texts hold subclass segments of another program between their
# two own ones. Prints one line an entity: "HANDLE LAYER STYLE BLOCK VALIGN EXTRA", the names as
# their records spell them ("-" where the entity has none), EXTRA 1 where the text holds the
# foreign segments.
# Usage: named_records.py OUT.dxf
import sys

import ezdxf

out = sys.argv[1]
doc = ezdxf.new("R2010")
msp = doc.modelspace()
x0, y0 = 5_432_100.0, 1_234_500.0
long_a = "Dlazba-" + "a" * 60
long_b = "Dlazba-" + "b" * 60
layers = ["Obrubnik", "Chodnik1", long_a, long_b, "Zed", "Zdi"]
for name in layers:
    doc.layers.add(name)
styles = ["Popis", "Kotou", "S" + "t" * 59]
for name in styles:
    doc.styles.add(name, font="arial.ttf")
blocks = ["P", "Q", "Kus-" + "x" * 56, "KusA", "Kus-" + "y" * 56, "KusB"]
for i, name in enumerate(blocks):
    b = doc.blocks.new(name)
    b.add_line((0, 0), (1 + i, 1))
# The layer each entity names, as written: runs, turns, other capitals and the layer "0".
written = [long_a, long_a, "0", long_b, long_a, "obrubnik", "Obrubnik", "Chodnik1", "Obrubnik", long_b,
           long_b, "ZED", "Zdi", long_a.upper(), "Zed", "0", long_a, "Chodnik1"]
# The block each reference names, in runs and by turns ("KusA" and "KusB" of one length).
turns = [0, 0, 1, 3, 1, 3, 3, 5, 2, 4, 5, 4, 0, 1, 5, 5, 3]
refs = 0
rows = []
extra_texts = set()
for i in range(90):
    layer = written[i % len(written)]
    spelled = "0" if layer == "0" else doc.layers.get(layer).dxf.name
    if i % 3 == 0:
        style = styles[(i // 3) % 3] if i % 2 else "Standard"
        valign = 2 if i % 9 == 0 else 0
        t = msp.add_text(f"seg-{i}" if i % 9 == 0 else f"t-{i}",
                         dxfattribs={"layer": layer, "style": style, "insert": (x0 + i, y0), "height": 0.5})
        t.dxf.valign = valign
        t.dxf.halign = 1
        t.dxf.align_point = (x0 + i, y0)
        if i % 9 == 0:
            extra_texts.add(t.dxf.handle)
        rows.append((t.dxf.handle, spelled, style, "-", valign, 1 if i % 9 == 0 else 0))
    else:
        block = blocks[turns[refs % len(turns)]]
        refs += 1
        r = msp.add_blockref(block, (x0 + i, y0 + 1), dxfattribs={"layer": layer})
        rows.append((r.dxf.handle, spelled, "-", block, 0, 0))
doc.saveas(out)

# Another program's segments between a text's two own ones.
text = open(out, encoding="utf-8").read()
for handle in extra_texts:
    at = text.index(f"\n  5\n{handle}\n")
    second = text.index("100\nAcDbText\n", text.index("100\nAcDbText\n", at) + 1)
    text = text[:second] + "100\nVornA\n  1\nx\n100\nVornB\n  1\ny\n100\nVornC\n  1\nz\n" + text[second:]
open(out, "w", encoding="utf-8").write(text)
for row in rows:
    print(*row)
