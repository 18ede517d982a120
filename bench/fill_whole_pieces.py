#!/usr/bin/python3
"""Which of two saved fills of a circle judges its whole pieces right, by shapely.

Each drawing's whole pieces are its references to the piece P (200 x 100) in model space. A piece
whole in one drawing and not in the other is judged against the circle of the given radius about
the origin: shapely's polygons within a hundred-thousandth of a millimetre inside and outside the
circle bound it, so a piece inside the inner one is wholly in the circle and a piece not inside the
outer one is not.

Usage: fill_whole_pieces.py RADIUS A.dxf B.dxf
Prints each disputed piece with its verdict; exit 0 when both drawings have the same whole pieces,
1 otherwise (2 when a piece cannot be judged).
"""
import math
import sys

from shapely.geometry import Polygon, box

WIDTH, HEIGHT = 200.0, 100.0
STRAY = 1e-5  # mm


def whole_pieces(path):
    """The insertion points of the references to P in the ENTITIES section."""
    points = set()
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [line.rstrip("\r\n") for line in f]
    in_entities = insert = False
    name = x = None
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1]
        if code == "0":
            if insert and name == "P":
                points.add((x, y))
            insert = in_entities and value == "INSERT"
            name = x = y = None
            if value == "ENDSEC":
                in_entities = False
        elif code == "2" and lines[i - 2].strip() == "0" and lines[i - 1] == "SECTION":
            in_entities = value == "ENTITIES"
        elif insert and code == "2":
            name = value
        elif insert and code == "10":
            x = float(value)
        elif insert and code == "20":
            y = float(value)
    return points


def circle_polygons(radius):
    """A polygon inscribed in the circle and one circumscribed about it, each within STRAY of it."""
    n = math.ceil(math.pi / math.acos(1.0 - STRAY / radius))
    inner = [(radius * math.cos(2 * math.pi * k / n), radius * math.sin(2 * math.pi * k / n)) for k in range(n)]
    outer_r = radius / math.cos(math.pi / n)
    outer = [(outer_r * math.cos(2 * math.pi * k / n), outer_r * math.sin(2 * math.pi * k / n)) for k in range(n)]
    return Polygon(inner), Polygon(outer)


def main():
    radius = float(sys.argv[1])
    a, b = whole_pieces(sys.argv[2]), whole_pieces(sys.argv[3])
    print("%s: %d whole, %s: %d whole" % (sys.argv[2], len(a), sys.argv[3], len(b)))
    inner, outer = circle_polygons(radius)
    status = 0
    for x, y in sorted(a ^ b):
        piece = box(x, y, x + WIDTH, y + HEIGHT)
        far = max(math.hypot(cx, cy) for cx in (x, x + WIDTH) for cy in (y, y + HEIGHT))
        if inner.contains(piece):
            verdict = "wholly in the circle"
        elif not outer.contains(piece):
            verdict = "not wholly in the circle"
        else:
            verdict = "too close to judge"
            status = 2
        status = max(status, 1)
        where = sys.argv[2] if (x, y) in a else sys.argv[3]
        print("piece at %.6f,%.6f (farthest corner %.6f mm from the circle): whole only in %s; %s"
              % (x, y, far - radius, where, verdict))
    sys.exit(status)


if __name__ == "__main__":
    main()
