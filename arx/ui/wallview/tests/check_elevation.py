# Lists the pieces of a wall elevation in a saved drawing, read with ezdxf. Usage:
#   check_elevation.py DXF CATALOGUE
# "AUDIT n", then one line per block reference of model space:
#   PIECE x y w h aci id|label|name
# (x, y its insertion point, w x h its outline, aci its colour, id its "ID" attribute or "-", label the
# text standing 10 right of and 10 above it or "-", name its block's name without the 32 GUID
# digits), sorted by y and x. A reference whose block is not a piece block of its own (one closed
# rectangle from the origin on colour 0 and an invisible attribute definition "ID", a name of its
# piece name and 32 hexadecimal digits, used by no other reference), whose id is not the
# catalogue's for that piece name, or whose label is not the one its id gives, adds a line
# "BAD reason". The labels are read from the id here, not from the system's code: the first two
# characters and the roman numeral of the fourth (1..6), none for an id shorter than three.
import collections
import string
import sys
import xml.etree.ElementTree as ET

import ezdxf


def num(v):
    return ("%.6f" % v).rstrip("0").rstrip(".")


def catalogue_ids(path):
    ids = collections.defaultdict(set)
    def local(element):
        return element.tag.rsplit("}", 1)[-1]

    for shape in ET.parse(path).getroot().iter():
        if local(shape) == "Shape":
            for piece in shape.iter():
                if local(piece) == "Piece":
                    ids[shape.get("Shape")].add(piece.get("Piece"))
    return ids


def label_of(piece_id):
    if len(piece_id) < 3:
        return None
    numerals = {"1": " I", "2": " II", "3": " III", "4": " IV", "5": " V", "6": " VI"}
    return piece_id[:2] + (numerals.get(piece_id[3], "") if len(piece_id) > 3 else "")


def outline(block):
    """(w, h) of the piece block, or a reason it is no piece block."""
    entities = list(block)
    kinds = [e.dxftype() for e in entities]
    if kinds != ["LWPOLYLINE", "ATTDEF"]:
        return None, "block holds %s" % ",".join(kinds)
    poly, attdef = entities
    if attdef.dxf.tag != "ID" or not attdef.is_invisible:
        return None, "attribute definition %s invisible=%s" % (attdef.dxf.tag, attdef.is_invisible)
    points = list(poly.get_points("xy"))
    if not poly.closed or len(points) != 4 or poly.dxf.color != 0:
        return None, "outline closed=%s points=%d colour=%d" % (poly.closed, len(points), poly.dxf.color)
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = points
    w, h = x1 - x0, y2 - y1
    if (x0, y0) != (0, 0) or y1 != 0 or x2 != x1 or x3 != 0 or y3 != y2 or w <= 0 or h <= 0:
        return None, "outline is no rectangle from the origin: %s" % points
    return (w, h), None


doc = ezdxf.readfile(sys.argv[1])
ids = catalogue_ids(sys.argv[2])
print("AUDIT", len(doc.audit().errors))
msp = doc.modelspace()
labels = {}
for t in msp.query("TEXT"):
    if t.dxf.height != 30:
        print("BAD label %s is %s high" % (t.dxf.text, num(t.dxf.height)))
    labels[(round(t.dxf.insert.x - 10, 3), round(t.dxf.insert.y - 10, 3))] = t.dxf.text
uses = collections.Counter(e.dxf.name for e in msp.query("INSERT"))
rows, bad = [], []
for e in msp.query("INSERT"):
    block_name = e.dxf.name
    name, guid = block_name[:-32], block_name[-32:]
    if len(block_name) <= 32 or any(c not in string.hexdigits for c in guid):
        bad.append("%s is not named by a GUID" % block_name)
    if uses[block_name] != 1:
        bad.append("%s is used by %d references" % (block_name, uses[block_name]))
    size, reason = outline(doc.blocks.get(block_name))
    if reason:
        bad.append("%s: %s" % (name, reason))
        continue
    attribs = [a for a in e.attribs if a.dxf.tag == "ID"]
    piece_id = attribs[-1].dxf.text if attribs else "-"
    if piece_id and piece_id != "-" and piece_id not in ids.get(name, ()):
        bad.append("%s carries %s, not a catalogue id of its piece" % (name, piece_id))
    x, y = e.dxf.insert.x, e.dxf.insert.y
    label = labels.pop((round(x, 3), round(y, 3)), None)
    if label != label_of(piece_id or ""):
        bad.append("%s %s at (%s,%s) is labelled %s" % (name, piece_id, num(x), num(y), label))
    rows.append((round(y, 3), round(x, 3), "PIECE %s %s %s %s %d %s|%s|%s" % (
        num(x), num(y), num(size[0]), num(size[1]), e.dxf.color, piece_id or "-", label or "-", name)))
for (x, y), text in labels.items():
    bad.append("label %s at (%s,%s) stands on no piece" % (text, num(x + 10), num(y + 10)))
for _, _, line in sorted(rows):
    print(line)
for reason in bad:
    print("BAD", reason)
