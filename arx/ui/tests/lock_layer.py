# Locks one layer of a drawing, or unlocks it, as another program would.
# Usage: lock_layer.py IN.dxf OUT.dxf LAYER [unlock]
import sys, ezdxf

doc = ezdxf.readfile(sys.argv[1])
layer = doc.layers.get(sys.argv[3])
if sys.argv[4:] == ['unlock']:
    layer.unlock()
else:
    layer.lock()
doc.saveas(sys.argv[2])
