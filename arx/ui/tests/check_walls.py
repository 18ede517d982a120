# Lists the walls and columns of a saved drawing, read with ezdxf from their records (the groups
# after "VORN_DWG_FILER 1"), after ezdxf's audit: "AUDIT n", then one line per wall or column, then
# the system's style dictionaries with their entries ("STYLES AcVornColumnStyle Běžný,Rohový").
import sys

import ezdxf


def filed(entity, subclass):
    for tags in entity.xtags.subclasses:
        if tags and tags[0].value == subclass:
            items = list(tags)[1:]
            if items and items[0].value == "VORN_DWG_FILER 1":
                return [t for t in items[1:]]
    return []


def num(v):
    return ("%.6f" % v).rstrip("0").rstrip(".")


def point(tags, i):
    v = tags[i].value
    return "(%s,%s)" % (num(v[0]), num(v[1])), i + 1


def wall(e):
    t = filed(e, "AcVornWall")
    i = 0
    version = t[i].value; i += 1
    width = t[i].value; i += 1
    n = t[i].value; i += 1
    pts = []
    for _ in range(n):
        p, i = point(t, i)
        pts.append(p)
    heights = []
    for _ in range(n):
        heights.append(num(t[i].value)); i += 3
    closed = t[i].value; i += 1
    i += 1  # style
    m = t[i].value; i += 1 + m
    color = t[i].value; finish = t[i + 1].value; i += 2
    slab = t[i].value if t[i].code == 1 else ""; i += 1
    shape = t[i].value if i < len(t) and t[i].code == 1 else ""
    return "WALL v%d width=%s n=%d %s heights=%s closed=%d refs=%d color=%d finish=%d slab=%s shape=%s" % (
        version, num(width), n, "".join(pts), ",".join(heights), closed, m, color, finish, slab, shape)


def style_names(doc):
    names = {}
    for key in ("AcVornWallStyle", "AcVornColumnStyle"):
        styles = doc.rootdict.get(key)
        if styles is not None:
            for name, style in styles.items():
                names[style.dxf.handle if hasattr(style, "dxf") else style] = name
    return names


def column(e, styles):
    t = filed(e, "AcVornColumn")
    angle, height, length, width = (t[k].value for k in range(1, 5))
    pos, i = point(t, 5)
    i += 3  # direction, side, normal
    style = styles.get(t[i].value, "?"); i += 2  # style, anchor
    color = t[i].value; finish = t[i + 1].value; i += 2
    slab = t[i].value if t[i].code == 1 else ""; i += 1
    shape = t[i].value if i < len(t) and t[i].code == 1 else ""
    return "COLUMN at=%s length=%s width=%s height=%s angle=%s color=%d finish=%d slab=%s shape=%s style=%s" % (
        pos, num(length), num(width), num(height), num(angle), color, finish, slab, shape, style)


doc = ezdxf.readfile(sys.argv[1])
print("AUDIT", len(doc.audit().errors))
styles = style_names(doc)
for e in doc.modelspace():
    if e.dxftype() == "ACVORNWALL":
        print(wall(e))
    elif e.dxftype() == "ACVORNCOLUMN":
        print(column(e, styles))
for key in ("AcVornWallStyle", "AcVornColumnStyle"):
    if key in doc.rootdict:
        print("STYLES", key, ",".join(doc.rootdict[key].keys()))
