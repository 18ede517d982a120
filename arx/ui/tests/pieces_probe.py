# Prints each block reference of a drawing's model space, ordered by its insertion point, as
# "BLOCK COLOUR ID ID-COLOUR" (a dash for a reference without the attribute "ID").
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
refs = sorted(doc.modelspace().query('INSERT'), key=lambda e: (e.dxf.insert.x, e.dxf.insert.y))
for ref in refs:
    ids = [a for a in ref.attribs if a.dxf.tag == 'ID']
    if ids:
        print(ref.dxf.name, ref.dxf.color, ids[0].dxf.text, ids[0].dxf.color)
    else:
        print(ref.dxf.name, ref.dxf.color, '-', '-')
