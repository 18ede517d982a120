# Compares a drawing of another writer with the copy this database saved: ezdxf's recover opens the
# original, ezdxf reads the copy and audits it. Prints "UNBLOCKED n" (dimensions of the copy naming
# no block of it), "AUDIT n" (errors in the copy), "FIXES n" (what its audit mended), one line
# "COUNT type original copy" for each entity type of model space and the named blocks, "KEPT" when the copy has at least as many of each
# type (ezdxf's recover drops what it cannot place), "SAME" when the counts are equal, and
# "DIFFERENT n" with a "DIFF" line for each entity whose layer, colour, linetype, geometry or text
# the copy reads otherwise than the original (corpus_compare.py). A file
# ezdxf's recover cannot open is only audited. Exit code 2 when the copy cannot be read.
import collections
import sys

import ezdxf
from ezdxf import recover

import corpus_compare


def counts(doc):
    c = collections.Counter(e.dxftype() for e in doc.modelspace())
    for block in doc.blocks:
        # Anonymous blocks of dimensions and hatches are the writer's own; only named blocks count.
        if block.name.startswith("*"):
            continue
        c.update("block:" + e.dxftype() for e in block)
    return c


try:
    original, _ = recover.readfile(sys.argv[1])
except Exception as e:  # noqa: BLE001 - ezdxf's recover refuses it: nothing to count against
    print("ORIGINAL", type(e).__name__, e)
    original = None
try:
    copy = ezdxf.readfile(sys.argv[2])
except Exception as e:  # noqa: BLE001 - any failure to read is the finding
    print("READ", type(e).__name__, e)
    sys.exit(2)
# Counted as read: the audit removes what it finds unusable (a dimension without its block).
b = counts(copy)
unblocked = 0
for layout in [copy.modelspace()] + list(copy.blocks):
    for dim in layout.query("DIMENSION"):
        name = dim.dxf.get("geometry")
        if not name or copy.blocks.get(name) is None:
            unblocked += 1
print("UNBLOCKED", unblocked)
auditor = copy.audit()
print("AUDIT", len(auditor.errors))
for err in auditor.errors:
    print("ERROR", err.message)
# What the audit had to mend in the copy (an owner the copy names wrongly, ...).
print("FIXES", len(auditor.fixes))
for fix in auditor.fixes:
    print("FIX", fix.message)
a = counts(original) if original else b
for t in sorted(set(a) | set(b)):
    print("COUNT", t, a[t], b[t])
if all(b[t] >= a[t] for t in a):
    print("KEPT")
if a == b:
    print("SAME")
if not original:
    print("DIFFERENT -", "(ezdxf's recover cannot read the original to compare with)")
else:
    diffs = corpus_compare.differences(original, copy, sys.argv[1])
    print("DIFFERENT", len(diffs))
    for d in diffs[:40]:
        print("DIFF", d)
