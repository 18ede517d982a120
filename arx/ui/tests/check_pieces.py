# Lists the catalogue pieces of a drawing for the catalogue dialog's script tests. Usage:
#   check_pieces.py DXF [BLOCK]
# Model space: one line "model NAME ID ACI COUNT" per block, piece id and colour, where a cut
# piece's block (its piece block's name followed by 32 GUID characters) counts under the piece
# block's name; an "ID" attribute whose colour is not the reference's adds "ID-ACI N" to the line.
# With BLOCK, one line "block ID ACI" per reference inside that block definition, in block order.
import collections, sys, ezdxf

doc = ezdxf.readfile(sys.argv[1])
names = {b.name for b in doc.blocks}

def base_name(name):
    if len(name) > 32 and name[:-32] in names:
        return name[:-32]
    return name

counts = collections.Counter()
for e in doc.modelspace().query('INSERT'):
    attribs = {a.dxf.tag: a.dxf.text for a in e.attribs}
    id_colours = [a.dxf.color for a in e.attribs if a.dxf.tag == 'ID' and a.dxf.color != e.dxf.color]
    other = ' ID-ACI %d' % id_colours[0] if id_colours else ''
    counts[(base_name(e.dxf.name), attribs.get('ID', '-'), e.dxf.color, other)] += 1
for (name, piece, aci, other), n in sorted(counts.items()):
    print('model', name, piece, aci, n, end=other + '\n')
if len(sys.argv) > 2:
    for e in doc.blocks.get(sys.argv[2]).query('INSERT'):
        attribs = {a.dxf.tag: a.dxf.text for a in e.attribs}
        print('block', attribs.get('ID', '-'), e.dxf.color)
