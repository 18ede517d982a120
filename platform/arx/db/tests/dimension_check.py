# Dimensions across DXF versions.
#   dimension_check.py write VERSION OUT: a drawing with a dimension of every kind (with its block,
#     rendered by ezdxf), in model space and in a named block, written in that DXF version;
#   dimension_check.py write-unblocked VERSION OUT: the same with every dimension's block deleted and
#     its name kept (a reference to a block the file does not define);
#   dimension_check.py check ORIGINAL COPY: for each DIMENSION of the original, in order, the copy's
#     names the same block, that block exists with as many entities, and the kind and definition
#     points are the same. Prints "DIMENSIONS n" and "SAME" when all match, else one line per fault.
import sys

import ezdxf


def write(version, out, unblocked=False):
    doc = ezdxf.new(version, setup=True)
    msp = doc.modelspace()
    msp.add_line((0, 0), (50, 0))
    msp.add_linear_dim(base=(0, -10), p1=(0, 0), p2=(50, 0)).render()
    msp.add_linear_dim(base=(60, 0), p1=(55, 0), p2=(55, 30), angle=90).render()
    msp.add_aligned_dim(p1=(0, 0), p2=(30, 40), distance=5).render()
    msp.add_radius_dim(center=(80, 0), radius=10, angle=45).render()
    msp.add_diameter_dim(center=(120, 0), radius=10, angle=30).render()
    msp.add_angular_dim_3p(base=(150, 20), center=(140, 0), p1=(160, 0), p2=(140, 20)).render()
    msp.add_angular_dim_2l(base=(190, 20), line1=((180, 0), (200, 0)), line2=((180, 0), (180, 20))).render()
    msp.add_ordinate_x_dim(feature_location=(220, 10), offset=(0, -10), origin=(210, 0)).render()
    detail = doc.blocks.new("DETAIL")
    detail.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0)).render()
    msp.add_blockref("DETAIL", (0, 50))
    if unblocked:
        for layout in (msp, detail):
            for dim in layout.query("DIMENSION"):
                doc.blocks.delete_block(dim.dxf.geometry, safe=False)
    doc.saveas(out)


def dimensions(doc):
    found = []
    for layout in [doc.modelspace()] + [b for b in doc.blocks if not b.name.startswith("*")]:
        for e in layout.query("DIMENSION"):
            name = e.dxf.get("geometry")
            size = len(doc.blocks.get(name)) if name and doc.blocks.get(name) is not None else None
            points = [tuple(round(c, 6) for c in e.dxf.get(p, (0, 0, 0))) for p in
                      ("defpoint", "defpoint2", "defpoint3", "defpoint4", "defpoint5")]
            found.append((name, size, e.dxf.dimtype & 0x0F, points))
    return found


def check(original_path, copy_path):
    original, copy = dimensions(ezdxf.readfile(original_path)), dimensions(ezdxf.readfile(copy_path))
    print("DIMENSIONS", len(copy))
    faults = 0
    if len(original) != len(copy):
        print("FAULT", len(original), "dimensions in the original")
        faults += 1
    for a, b in zip(original, copy):
        if b[0] is None or b[1] is None:
            print("FAULT the dimension of block", a[0], "names", b[0], "in the copy, which is not there")
            faults += 1
        elif a != b:
            print("FAULT", a, "became", b)
            faults += 1
    if not faults:
        print("SAME")


if __name__ == "__main__":
    if sys.argv[1].startswith("write"):
        write(sys.argv[2], sys.argv[3], sys.argv[1] == "write-unblocked")
    else:
        check(sys.argv[2], sys.argv[3])
