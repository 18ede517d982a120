# Lists the records of a saved drawing that hold walls, columns, anchors and styles, read with ezdxf:
# "CLASS ..." for each custom class entry, then "RECORD handle type" and its groups for each record of
# those classes (and each placeholder), then "DANGLING handle code target" for every reference in any
# record to a handle the file does not hold, and last "AUDIT n" (ezdxf's audit errors).
import sys

import ezdxf

POINTER_CODES = set(range(320, 370)) | set(range(390, 400)) | {480, 481}


def ours(kind):
    return kind.startswith("ACVORN") or kind == "ACDBPLACEHOLDER"


def groups(entity):
    xtags = getattr(entity, "xtags", None)
    if xtags is None:
        return []
    out = []
    for sub in xtags.subclasses:
        out.extend(sub)
    for xdata in xtags.xdata:
        out.extend(xdata)
    return out


def text(value):
    if isinstance(value, float):
        return repr(value)
    if isinstance(value, (tuple, list)) or hasattr(value, "x"):
        return "(" + ",".join(repr(float(v)) for v in value) + ")"
    return str(value)


doc = ezdxf.readfile(sys.argv[1])
for c in sorted(doc.classes.classes.values(), key=lambda c: c.dxf.name):
    if c.dxf.name.startswith("ACVORN") or c.dxf.name == "ACDBPLACEHOLDER":
        print("CLASS", c.dxf.name, c.dxf.cpp_class_name, c.dxf.app_name, c.dxf.flags, c.dxf.instance_count,
              c.dxf.was_a_proxy, c.dxf.is_an_entity)
handles = set(doc.entitydb.keys())
for handle in sorted(handles, key=lambda h: int(h, 16)):
    e = doc.entitydb[handle]
    if ours(e.dxftype()):
        print("RECORD", handle, e.dxftype())
        for tag in groups(e):
            print("  %d %s" % (tag.code, text(tag.value)))
for handle in sorted(handles, key=lambda h: int(h, 16)):
    e = doc.entitydb[handle]
    for tag in groups(e):
        if tag.code in POINTER_CODES and str(tag.value) not in ("0", "") and str(tag.value).upper() not in handles:
            print("DANGLING", handle, tag.code, tag.value)
print("AUDIT", len(doc.audit().errors))
