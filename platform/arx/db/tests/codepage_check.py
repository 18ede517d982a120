# Texts in code pages: "write OUT CODEPAGE CODEC TEXT" writes an R2000 drawing whose header names the
# code page CODEPAGE ("-": no $DWGCODEPAGE) holding TEXT, a layer of that name and an MTEXT of it,
# encoded by hand in Python's codec CODEC; "check COPY TEXT" reads the copy with ezdxf and prints
# "SAME" when the text, the layer's name and the MTEXT all read TEXT, each found value otherwise.
import sys


def pair(code, value):
    return "%3d\n%s\n" % (code, value)


def write(path, codepage, codec, text):
    out = pair(0, "SECTION") + pair(2, "HEADER") + pair(9, "$ACADVER") + pair(1, "AC1015")
    if codepage != "-":
        out += pair(9, "$DWGCODEPAGE") + pair(3, codepage)
    out += pair(0, "ENDSEC")
    out += pair(0, "SECTION") + pair(2, "TABLES") + pair(0, "TABLE") + pair(2, "LAYER") + pair(70, 1)
    out += pair(0, "LAYER") + pair(100, "AcDbSymbolTableRecord") + pair(100, "AcDbLayerTableRecord")
    out += pair(2, text) + pair(70, 0) + pair(62, 3) + pair(6, "CONTINUOUS")
    out += pair(0, "ENDTAB") + pair(0, "ENDSEC")
    out += pair(0, "SECTION") + pair(2, "ENTITIES")
    out += pair(0, "TEXT") + pair(100, "AcDbEntity") + pair(8, text) + pair(100, "AcDbText")
    out += pair(10, 5412300.5) + pair(20, 1108750.25) + pair(30, 0.0) + pair(40, 250.0) + pair(1, text) + pair(100, "AcDbText")
    out += pair(0, "MTEXT") + pair(100, "AcDbEntity") + pair(8, "0") + pair(100, "AcDbMText")
    out += pair(10, 5412300.5) + pair(20, 1108950.25) + pair(30, 0.0) + pair(40, 250.0) + pair(1, text)
    out += pair(0, "ENDSEC") + pair(0, "EOF")
    with open(path, "wb") as f:
        f.write(out.encode(codec))


def check(path, text):
    import ezdxf
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    found = [e.dxf.text for e in msp.query("TEXT")] + [e.text for e in msp.query("MTEXT")]
    found += [layer.dxf.name for layer in doc.layers if layer.dxf.name not in ("0", "Defpoints")]
    if found == [text, text, text]:
        print("SAME")
    else:
        print("FOUND", found)


if sys.argv[1] == "write":
    write(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
else:
    check(sys.argv[2], sys.argv[3])
