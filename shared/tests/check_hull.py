# Judges convex hulls with shapely. Each input line is "POINTS | HULL", both as "x,y x,y ...": the hull
# must be a simple clockwise ring with exactly the corners of shapely's hull of the points (no point
# that lies on an edge), starting at the lowest, then leftmost of them. Prints one line for each hull
# that is not (the first five), and nothing else. Usage: check_hull.py FILE
import sys
from shapely.geometry import MultiPoint, LinearRing


def points(text):
    return [tuple(map(float, p.split(','))) for p in text.split()]


faults = 0
for line in open(sys.argv[1]):
    given, got = (points(t) for t in line.split('|'))
    hull = MultiPoint(given).convex_hull
    if hull.geom_type == 'Polygon':
        # GEOS leaves the points on an edge out of the hull's ring, as the hull must.
        want = list(hull.exterior.coords)[:-1]
    else:
        want = list(dict.fromkeys(tuple(c) for c in hull.coords))
    start = min(want, key=lambda p: (p[1], p[0]))
    fault = None
    if sorted(got) != sorted(want):
        fault = 'corners %s, not %s' % (got, want)
    elif got and got[0] != start:
        fault = 'starts at %s, not %s' % (got[0], start)
    elif len(got) >= 3:
        ring = LinearRing(got)
        if not ring.is_simple:
            fault = 'crosses itself'
        elif ring.is_ccw:
            fault = 'runs counter-clockwise'
    if fault:
        faults += 1
        if faults <= 5:
            print(line.strip(), '->', fault)
