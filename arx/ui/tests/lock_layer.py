# Locks one layer of a drawing, as another program would. Usage: lock_layer.py IN.dxf OUT.dxf LAYER
import sys, ezdxf

doc = ezdxf.readfile(sys.argv[1])
doc.layers.get(sys.argv[3]).lock()
doc.saveas(sys.argv[2])
