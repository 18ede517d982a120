# Puts the pieces of one id on a new locked layer, as another program would. Usage:
#   lock_piece_layer.py IN.dxf OUT.dxf PIECE_ID LAYER
import sys, ezdxf

doc = ezdxf.readfile(sys.argv[1])
layer = doc.layers.add(sys.argv[4])
layer.lock()
for e in doc.modelspace().query('INSERT'):
    if any(a.dxf.tag == 'ID' and a.dxf.text == sys.argv[3] for a in e.attribs):
        e.dxf.layer = sys.argv[4]
        for a in e.attribs:
            a.dxf.layer = sys.argv[4]
doc.saveas(sys.argv[2])
