# Dimensions whose style scales and trims the measurement, written without their blocks:
#   dimension_scale_check.py write OUT: linear dimensions far from the origin, in the standard style
#     and in styles with DIMLFAC 100 and DIMZIN 8 (trailing zeros dropped) or 0, blocks deleted;
#   dimension_scale_check.py check COPY: for each dimension of the copy, the text of its block's
#     MTEXT against the text its style gives (computed here from the style); prints "SAME" or the faults.
import sys

import ezdxf

X0, Y0 = 5_412_300.0, 1_108_750.0
STYLES = {"Standard": (1.0, 0, 2), "MERITKO_100": (100.0, 8, 2), "MERITKO_100_NULY": (100.0, 0, 2),
          "DESETINY": (1.0, 8, 3)}
LENGTHS = {"Standard": 2500.0, "MERITKO_100": 2500.0, "MERITKO_100_NULY": 2500.0, "DESETINY": 1250.5}


def shown(length, factor, zin, dec):
    value = "%.*f" % (dec, length * factor)
    if zin & 8 and "." in value:
        value = value.rstrip("0").rstrip(".")
    return value


def write(out):
    doc = ezdxf.new("R2013", setup=True)
    for name, (factor, zin, dec) in STYLES.items():
        style = doc.dimstyles.get(name) if name == "Standard" else doc.dimstyles.duplicate_entry("Standard", name)
        style.dxf.dimlfac = factor
        style.dxf.dimzin = zin
        style.dxf.dimdec = dec
    msp = doc.modelspace()
    for k, name in enumerate(STYLES):
        y = Y0 + 1000 * k
        msp.add_linear_dim(base=(X0, y - 300), p1=(X0, y), p2=(X0 + LENGTHS[name], y), dimstyle=name).render()
    for dim in msp.query("DIMENSION"):
        doc.blocks.delete_block(dim.dxf.geometry, safe=False)
    doc.saveas(out)


def check(path):
    doc = ezdxf.readfile(path)
    faults = []
    for dim in doc.modelspace().query("DIMENSION"):
        name = dim.dxf.dimstyle
        factor, zin, dec = STYLES[name]
        want = shown(LENGTHS[name], factor, zin, dec)
        block = doc.blocks.get(dim.dxf.geometry)
        texts = [e.plain_text() for e in block.query("MTEXT")] if block is not None else []
        if texts != [want]:
            faults.append("%s: %r, not %r" % (name, texts, want))
    print("\n".join(faults) if faults else "SAME")


if sys.argv[1] == "write":
    write(sys.argv[2])
else:
    check(sys.argv[2])
