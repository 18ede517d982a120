# Puts the references at the given positions (1, 2, ... in block order) of a block definition on a
# new locked layer, with their attributes, as another program would. Usage:
#   lock_pattern_refs.py IN.dxf OUT.dxf BLOCK LAYER POSITION...
import sys, ezdxf

doc = ezdxf.readfile(sys.argv[1])
layer = doc.layers.add(sys.argv[4])
layer.lock()
refs = list(doc.blocks.get(sys.argv[3]).query('INSERT'))
for position in sys.argv[5:]:
    e = refs[int(position) - 1]
    e.dxf.layer = sys.argv[4]
    for a in e.attribs:
        a.dxf.layer = sys.argv[4]
doc.saveas(sys.argv[2])
