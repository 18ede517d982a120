# The bill of materials a drawing should give, counted from the saved drawing and the catalogue, for
# the script tests of vbom. Usage:
#   bom_expected.py DXF CATALOGUE
# Prints the table vbom copies: one line per row, "N<TAB>DESCRIPTION<TAB>COUNT<TAB>AREA[<TAB>NOTE]",
# rows in the order their pieces first come in model space, the layer products' sub-shape pieces
# counted in whole layers.
import math, sys, ezdxf
import xml.etree.ElementTree as ET

# Pieces of one layer of the layer products the tests lay, by sub-shape.
LAYERS = {
    'KIPRAN1': 5, 'KIPRAN2': 14, 'KIPRAN3': 12, 'KIPRAN4': 6,
}
MANUAL = ['KIPRAN', 'LUSVA', 'LODINA', 'TUNDA', 'MOFIRA', 'JUZEMINA', 'ZIBOTA', 'HOBRA', 'ODRUNA', 'FIDUR',
          'MIRADOLE', 'SUDRAN', 'KOFRENA', 'DEKUMARA']
NOTE = 'Výměru spočítat manuálně, vypočtená nemusí souhlasit. Každá naříznutá vrstva se počítá jako celek.'

def children(element, tag):
    # The catalogue's elements are in its schema's namespace.
    return [e for e in element.iter() if e.tag.split('}')[-1] == tag]

pieces = {}
for shape in children(ET.parse(sys.argv[2]).getroot(), 'Shape'):
    for piece in children(shape, 'Piece'):
        pieces[piece.get('Piece')] = (piece.text, float(shape.get('Coefficient')))

order, counts, layer_pieces = [], {}, {}
for e in ezdxf.readfile(sys.argv[1]).modelspace().query('INSERT'):
    attribs = {a.dxf.tag: a.dxf.text for a in e.attribs}
    if 'ID' not in attribs:
        continue
    piece = attribs['ID']
    if 'SUBSHAPE' in attribs:
        sub = attribs['SUBSHAPE']
        if sub not in LAYERS:
            sys.exit('no layer recipe for the sub-shape ' + sub)
        layer_pieces.setdefault(piece, {}).setdefault(sub, 0)
        layer_pieces[piece][sub] += 1
        continue
    if piece not in counts:
        order.append(piece)
        counts[piece] = 0
    counts[piece] += 1
for piece, subs in sorted(layer_pieces.items()):
    layers = max(1, max(math.ceil(n / LAYERS[sub]) for sub, n in subs.items()))
    if piece not in counts:
        order.append(piece)
        counts[piece] = 0
    counts[piece] += layers

for number, piece in enumerate(order, 1):
    description, coefficient = pieces[piece]
    ratio = float('%.4f' % (1 / coefficient))
    area = counts[piece] * ratio
    cells = [str(number), description, str(counts[piece]), '%.4f' % area]
    if any(word in description for word in MANUAL):
        cells.append(NOTE)
    print('\t'.join(cells))
