# The drawings of VornCheck's script tests and the counts the check must show on them. Usage:
#   check_drawing.py make DXF             writes the test drawing
#   check_drawing.py large DXF N          writes a drawing of N pieces far from the origin, every
#       third with an id the catalogue lacks (the records written as text: ezdxf's entities are slow)
#   check_drawing.py count DXF XML [MAP]  prints "total found invalid convertible": every block
#       reference of the drawing (layouts and block definitions), those with an "ID" attribute (tag in
#       any letter case), those whose ids are all missing from the catalogue XML, and those with an id
#       that is an old id of the profile file MAP (section IDMAP, keys compared exactly)
import configparser, sys, xml.etree.ElementTree as ET
import ezdxf

def make(path):
    doc = ezdxf.new('R2013')
    for name, tag in (('kus', 'ID'), ('kus_id', 'id')):
        block = doc.blocks.new(name)
        block.add_lwpolyline([(0, 0), (200, 0), (200, 100), (0, 100)], close=True)
        block.add_attdef(tag, (10, 10), dxfattribs={'height': 20})
    plain = doc.blocks.new('plain')
    plain.add_circle((0, 0), 50)
    pattern = doc.blocks.new('vzor')
    for x, piece in ((0, 'CE00-00101-06'), (300, 'CEVO-060-PR'), (600, 'XX00-00000-00')):
        pattern.add_blockref('kus', (x, 0)).add_attrib('ID', piece, (x + 10, 10))
    msp = doc.modelspace()
    placed = [('kus', 'CE00-00101-06'), ('kus', 'CE00-00501-06'), ('kus', 'ce00-00101-06'),
              ('kus', 'NENI-V-KATALOGU'), ('kus', 'CEVO-060-AN'), ('kus', 'KOSTKA-10-CER'),
              ('kus_id', 'KO00-01401-06'), ('kus_id', 'FE2-PR-STD'), ('kus_id', 'fe2-pr-std')]
    for i, (block, piece) in enumerate(placed):
        msp.add_blockref(block, (i * 300, 0)).add_attrib('id' if block == 'kus_id' else 'ID', piece, (i * 300 + 10, 10))
    msp.add_blockref('plain', (0, 500))
    msp.add_blockref('vzor', (0, 1000))
    msp.add_blockref('vzor', (0, 1500))
    doc.layouts.get('Layout1').add_blockref('kus', (0, 0)).add_attrib('ID', 'CE00-00101-06', (10, 10))
    doc.saveas(path)

def large(path, n):
    import io
    doc = ezdxf.new('R2013')
    block = doc.blocks.new('kus')
    block.add_lwpolyline([(0, 0), (200, 0), (200, 100), (0, 100)], close=True)
    block.add_attdef('ID', (10, 10), dxfattribs={'height': 20})
    out = io.StringIO()
    doc.write(out)
    text = out.getvalue()
    msp = doc.modelspace().block_record_handle
    rows = []
    h = 0x100000
    for i in range(n):
        x, y = -2741233.5 + (i % 300) * 250.0, 1204518.25 + (i // 300) * 150.0
        piece = 'XX-%d' % i if i % 3 == 0 else 'CE00-00101-06'
        rows.append('0\nINSERT\n5\n%X\n330\n%s\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n66\n1\n2\nkus\n'
                    '10\n%r\n20\n%r\n30\n0.0\n' % (h, msp, x, y))
        rows.append('0\nATTRIB\n5\n%X\n330\n%X\n100\nAcDbEntity\n8\n0\n100\nAcDbText\n10\n%r\n20\n%r\n30\n0.0\n'
                    '40\n20.0\n1\n%s\n100\nAcDbAttribute\n2\nID\n70\n0\n' % (h + 1, h, x + 10, y + 10, piece))
        rows.append('0\nSEQEND\n5\n%X\n330\n%X\n100\nAcDbEntity\n8\n0\n' % (h + 2, h))
        h += 3
    at = text.index('ENTITIES\n') + len('ENTITIES\n')
    with open(path, 'w') as f:
        f.write(text[:at] + ''.join(rows) + text[at:])

def count(path, catalogue, update=None):
    ids = {e.get('Piece') for e in ET.parse(catalogue).iter() if e.tag.split('}')[-1] == 'Piece' and e.get('Piece') is not None}
    old = set()
    if update:
        # Only the keys' own spelling counts, as the check reads them.
        with open(update, encoding='cp1250', errors='replace') as f:
            section = None
            for line in f:
                line = line.strip()
                if line.startswith('['):
                    section = line.strip('[]').strip().upper()
                elif section == 'IDMAP' and '=' in line and not line.startswith(';'):
                    key, value = (part.strip() for part in line.split('=', 1))
                    if key and value:
                        old.add(key)
    doc = ezdxf.readfile(path)
    total = found = invalid = convertible = 0
    for block in doc.blocks:
        for ref in block.query('INSERT'):
            total += 1
            texts = [a.dxf.text for a in ref.attribs if a.dxf.tag.upper() == 'ID']
            if not texts:
                continue
            found += 1
            invalid += not any(t in ids for t in texts)
            convertible += any(t in old for t in texts)
    print(total, found, invalid, convertible)

if sys.argv[1] == 'make':
    make(sys.argv[2])
elif sys.argv[1] == 'large':
    large(sys.argv[2], int(sys.argv[3]))
else:
    count(*sys.argv[2:])
