# Opens a DXF file with ezdxf, runs its auditor and prints one line per layout: name, then the
# sorted entity types; "AUDIT n" gives the number of errors. Exit code 2 when the file cannot be read.
import sys

import ezdxf

try:
    doc = ezdxf.readfile(sys.argv[1])
except Exception as e:  # noqa: BLE001 - any failure to read is the finding
    print("READ", type(e).__name__, e)
    sys.exit(2)
auditor = doc.audit()
print("AUDIT", len(auditor.errors))
for err in auditor.errors:
    print("ERROR", err.message)
for layout in doc.layouts:
    print("LAYOUT", layout.name, " ".join(sorted(e.dxftype() for e in layout)))
for block in doc.blocks:
    if not block.name.lower().startswith("*"):
        print("BLOCK", block.name, " ".join(sorted(e.dxftype() for e in block)))
