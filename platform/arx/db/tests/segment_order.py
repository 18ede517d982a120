# A drawing by another program, far from the origin, and a copy of it whose entities hold their
# subclass segments in another order than the classes read them, with segments of another program
# among them.
#   segment_order.py write PLAIN.dxf SHUFFLED.dxf
# PLAIN is ezdxf's drawing as ezdxf wrote it. In SHUFFLED, of each entity record:
#   LINE, LWPOLYLINE, INSERT   the common part (AcDbEntity) comes after the entity's own segment;
#   TEXT                       the common part comes between the text's two AcDbText segments;
#   ATTRIB                     the order is AcDbAttribute, AcDbEntity, AcDbText;
# and every other entity gets a segment "VornCizi" of its own, first or last by turns. The groups
# of each segment stay as they were: a reader that takes each segment by its name reads the same
# entities from both.
import io
import sys

# The drawing is the one whose markers padded_markers.py pads (its folder is this script's).
import padded_markers


def drawing():
    s = io.StringIO()
    padded_markers.drawing(count=4, aligned=True).write(s)
    return s.getvalue()


def records(lines):
    # The file as (code, value) pairs.
    return [(lines[i], lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def segments(body):
    # The groups before the first marker, then one list per marker (the marker first).
    parts = [[]]
    for g in body:
        if g[0].strip() == "100":
            parts.append([])
        parts[-1].append(g)
    return parts[0], parts[1:]


def named(segs, name):
    return [s for s in segs if s[0][1].strip() == name]


def shuffled(kind, segs, turn):
    entity = named(segs, "AcDbEntity")
    if kind in ("LINE", "LWPOLYLINE", "INSERT"):
        own = [s for s in segs if s not in entity]
        out = own + entity
    elif kind == "TEXT":
        texts = named(segs, "AcDbText")
        out = texts[:1] + entity + texts[1:]
    elif kind == "ATTRIB":
        out = named(segs, "AcDbAttribute") + entity + named(segs, "AcDbText")
    else:
        return segs
    assert sorted(map(id, out)) == sorted(map(id, segs)), kind
    # Codes that none of these kinds has (a reader that took the segment's groups as the entity's
    # would still read the same entity).
    foreign = [("100", "VornCizi"), ("300", f"cizi-{turn}"), ("301", "VornCizi")]
    return [foreign] + out if turn % 2 else out + [foreign]


def write(plain, shuffled_out):
    text = drawing()
    with open(plain, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    pairs = records(text.split("\n"))
    out = []
    entities = False
    turn = 0
    i = 0
    while i < len(pairs):
        code, value = pairs[i]
        if code.strip() == "2" and value.strip() == "ENTITIES":
            entities = True
        if code.strip() == "0" and value.strip() == "ENDSEC":
            entities = False
        if entities and code.strip() == "0" and value.strip() != "ENDSEC":
            k = i + 1
            while k < len(pairs) and pairs[k][0].strip() != "0":
                k += 1
            head, segs = segments(pairs[i + 1:k])
            turn += 1
            body = head + [g for s in shuffled(value.strip(), segs, turn) for g in s]
            out.append(pairs[i])
            out.extend(body)
            i = k
            continue
        out.append(pairs[i])
        i += 1
    with open(shuffled_out, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(c + "\n" + v for c, v in out) + "\n")


if __name__ == "__main__":
    write(sys.argv[2], sys.argv[3])
