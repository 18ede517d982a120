#!/usr/bin/python3
"""Whether two saved fills are the same drawing once the cut blocks' random names are numbered.

A cut piece's block is named after its piece followed by the 32 hexadecimal digits of a new GUID, so
two runs of one fill never write the same bytes. Each such name is replaced by the piece's name and
the number of its first appearance in the file; what remains must be identical byte for byte.

Usage: fill_same.py A.dxf B.dxf      compares (exit 0 when the same, 1 with the first difference)
       fill_same.py --digest A.dxf   prints the SHA-256 of the numbered drawing
       fill_same.py --audit A.dxf    audits the drawing with ezdxf (exit 0 when it is clean)
"""
import hashlib
import re
import sys

GUID_NAME = re.compile(rb"^([^\r\n]*?)([0-9A-Fa-f]{32})$", re.M)


def numbered(path):
    names = {}

    def number(m):
        key = m.group(0)
        if key not in names:
            names[key] = len(names) + 1
        return m.group(1) + b"#%d" % names[key]

    with open(path, "rb") as f:
        return GUID_NAME.sub(number, f.read())


def audit(path):
    import ezdxf

    auditor = ezdxf.readfile(path).audit()
    for error in auditor.errors:
        print("error:", error.message)
    for fix in auditor.fixes:
        print("fix:", fix.message)
    print("%s: %d errors, %d fixes" % (path, len(auditor.errors), len(auditor.fixes)))
    return not auditor.errors and not auditor.fixes


def main(argv):
    if len(argv) == 3 and argv[1] == "--digest":
        print(hashlib.sha256(numbered(argv[2])).hexdigest())
        return 0
    if len(argv) == 3 and argv[1] == "--audit":
        return 0 if audit(argv[2]) else 1
    if len(argv) != 3:
        print(__doc__)
        return 2
    a, b = numbered(argv[1]), numbered(argv[2])
    if a == b:
        print("same")
        return 0
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            print("line %d differs: %r / %r" % (i + 1, x, y))
            break
    else:
        print("one drawing is longer: %d / %d lines" % (len(la), len(lb)))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
