# What ezdxf reads of each entity, for comparing a drawing with its copy: kind, layer, colour,
# linetype, geometry and texts, per layout (model space and every named block) in file order.
import math
import re

# ezdxf reads a file that names no code page in cp1252; this database reads it as UTF-8 where its
# text is valid UTF-8 and in the process's ANSI code page otherwise.
ANSI = "cp1250"


def _angle(a):
    return ("angle", a)


def _vec(v):
    return tuple(float(x) for x in v)


def _unescaped(s):
    # \U+XXXX stands for a character the file's code page lacks: the same text as the character.
    return re.sub(r"\\[Uu]\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), s)


def _text_fix(original_path):
    """A function that re-reads a text of the original the way a file without code page is read."""
    fix = _decoding(original_path)
    return lambda s: _unescaped(fix(s))


def _decoding(original_path):
    with open(original_path, "rb") as f:
        data = f.read()
    head = data[:200000]
    if b"$DWGCODEPAGE" in head:
        return lambda s: s
    version = b""
    at = head.find(b"$ACADVER")
    if at >= 0:
        version = head[at:at + 40].split()[2] if len(head[at:at + 40].split()) > 2 else b""
    if version >= b"AC1021":
        return lambda s: s
    try:
        data.decode("utf-8")
        encoding = "utf-8"
    except UnicodeDecodeError:
        encoding = ANSI

    def fix(s):
        try:
            return s.encode("cp1252", errors="surrogateescape").decode(encoding, errors="replace")
        except UnicodeEncodeError:
            return s
    return fix


def _common(e):
    d = e.dxf
    color = d.get("color", 256)
    return {
        "layer": d.get("layer", "0").casefold(),
        "color": color,
        "true_color": d.get("true_color"),
        "linetype": d.get("linetype", "BYLAYER").casefold(),
    }


def _geometry(e, fix):
    t = e.dxftype()
    d = e.dxf
    g = {}
    if t == "LINE":
        g = {"start": _vec(d.start), "end": _vec(d.end)}
    elif t == "POINT":
        g = {"location": _vec(d.location)}
    elif t == "CIRCLE":
        g = {"center": _vec(d.center), "radius": d.radius}
    elif t == "ARC":
        g = {"center": _vec(d.center), "radius": d.radius, "start": _angle(d.start_angle), "end": _angle(d.end_angle)}
    elif t == "ELLIPSE":
        g = {"center": _vec(d.center), "major": _vec(d.major_axis), "ratio": d.ratio,
             "start": d.get("start_param", 0.0), "end": d.get("end_param", math.tau)}
    elif t == "LWPOLYLINE":
        g = {"points": [tuple(p) for p in e.get_points("xyb")], "closed": e.closed, "elevation": d.get("elevation", 0.0)}
    elif t == "POLYLINE":
        g = {"points": [_vec(v.dxf.location) for v in e.vertices], "closed": e.is_closed}
    elif t == "SPLINE":
        g = {"degree": d.degree, "control": [_vec(p) for p in e.control_points], "fit": [_vec(p) for p in e.fit_points],
             "knots": [float(k) for k in e.knots]}
    elif t in ("TEXT", "ATTRIB", "ATTDEF"):
        g = {"insert": _vec(d.insert), "height": d.get("height", 2.5), "rotation": _angle(d.get("rotation", 0.0)),
             "text": fix(d.get("text", "")), "halign": d.get("halign", 0), "valign": d.get("valign", 0)}
        if d.get("halign", 0) or d.get("valign", 0):
            g["align"] = _vec(d.get("align_point", d.insert))
        if t != "TEXT":
            g["tag"] = d.get("tag", "")
    elif t == "MTEXT":
        g = {"insert": _vec(d.insert), "height": d.get("char_height", 2.5), "rotation": _angle(e.get_rotation()),
             "text": fix(e.text), "width": d.get("width", 0.0), "attach": d.get("attachment_point", 1)}
    elif t == "INSERT":
        g = {"name": d.name.casefold(), "insert": _vec(d.insert), "scale": (d.get("xscale", 1.0), d.get("yscale", 1.0), d.get("zscale", 1.0)),
             "rotation": _angle(d.get("rotation", 0.0)),
             "attribs": [(a.dxf.tag, fix(a.dxf.text), _vec(a.dxf.insert)) for a in e.attribs]}
    elif t in ("SOLID", "TRACE", "3DFACE"):
        g = {"vertices": [_vec(d.get("vtx%d" % i, (0, 0, 0))) for i in range(4)]}
    elif t == "HATCH":
        g = {"pattern": d.get("pattern_name", "").casefold(), "solid": d.get("solid_fill", 0), "paths": len(e.paths)}
    elif t == "DIMENSION":
        g = {"defpoint": _vec(d.get("defpoint", (0, 0, 0))), "type": d.get("dimtype", 0) & 15, "text": fix(d.get("text", ""))}
    return g


def describe(e, fix):
    out = _common(e)
    out.update(_geometry(e, fix))
    return out


def _same(a, b):
    if isinstance(a, tuple) and len(a) == 2 and a[0] == "angle" and isinstance(b, tuple) and len(b) == 2 and b[0] == "angle":
        diff = (a[1] - b[1]) % 360.0
        return min(diff, 360.0 - diff) < 1e-7
    if isinstance(a, float) or isinstance(b, float):
        if not isinstance(a, (int, float)) or not isinstance(b, (int, float)):
            return False
        return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))
    if isinstance(a, (list, tuple)) and isinstance(b, (list, tuple)):
        return len(a) == len(b) and all(_same(x, y) for x, y in zip(a, b))
    return a == b


def _layouts(doc):
    yield "model space", list(doc.modelspace())
    for block in doc.blocks:
        if block.name.startswith("*"):
            continue
        yield "block " + block.name, list(block)


def differences(original, copy, original_path):
    """Lines naming each entity of the original whose copy reads otherwise (or is missing)."""
    fix = _text_fix(original_path)
    same = lambda s: s  # noqa: E731 - the copy is written in UTF-8
    copies = dict(_layouts(copy))
    out = []
    for name, entities in _layouts(original):
        theirs = copies.get(name, [])
        at = 0
        for k, e in enumerate(entities):
            # The copy keeps the order; entities ezdxf's recover dropped from the original are skipped.
            while at < len(theirs) and theirs[at].dxftype() != e.dxftype():
                at += 1
            if at == len(theirs):
                out.append("%s: %s #%d is missing from the copy" % (name, e.dxftype(), k))
                break
            a, b = describe(e, fix), describe(theirs[at], same)
            # A true colour is what a reader that knows it shows; its palette index is only the
            # fallback of readers that do not.
            if a.get("true_color") is not None and a.get("true_color") == b.get("true_color"):
                del a["color"]
            for key in a:
                if not _same(a[key], b.get(key)):
                    out.append("%s: %s #%d %s %r became %r" % (name, e.dxftype(), k, key, a[key], b.get(key)))
            at += 1
    return out
