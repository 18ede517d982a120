# Splines given by their fit points only, as another program writes them, and the judge of how the
# drawing database reads them.
#   fit_spline_check.py draw OUT.dxf
#       writes the splines (near the origin and in a national grid, with and without end tangents)
#   fit_spline_check.py check OUT.dxf SAMPLES.txt
#       SAMPLES.txt: per spline, lines "point K X Y Z" (points along the curve as read) and
#       "start K DX DY DZ" / "end K DX DY DZ" (its first derivative at its ends); K counts the
#       splines in the file's order. Prints one line per fault, nothing when all is well.
# With end tangents, the curve must be the cubic that leaves the first fit point along the start
# tangent and reaches the last along the end tangent (chord-length parameters as its inner knots, end
# derivatives as long as the chord polygon): a model of that rule solved here with numpy, and ezdxf's
# own reading of such splines (fit_points_to_cad_cv given the tangents) as a second judge. Without
# end tangents the curve must pass through every fit point (what the format promises).
import math, sys
import numpy as np
import ezdxf
from ezdxf.math import Vec3, fit_points_to_cad_cv

PLACES = [(0.0, 0.0), (-7.4e8, -1.04e9)]
# Fit points relative to a place: unevenly spaced, turning both ways; a short one of two and three.
SHAPES = [
    [(0, 0), (1200, 900), (3100, 1400), (4000, -200), (6500, -900), (8200, 600), (9000, 2400)],
    [(0, 0), (700, 1500), (2600, 1100)],
    [(0, 0), (3000, 400)],
]
TANGENTS = [((1, 2), (0.2, 1)), ((-1, 1), (1, -3)), ((1, -1), (1, 1))]
POINT_TOL = 1e-4      # mm, off the model curve
ANGLE_TOL = 1e-7      # radians, between an end derivative and its tangent


def draw(out):
    doc = ezdxf.new('R2010')
    msp = doc.modelspace()
    for ox, oy in PLACES:
        for pts, (t0, t1) in zip(SHAPES, TANGENTS):
            fit = [(ox + x, oy + y, 0.0) for x, y in pts]
            with_tangents = msp.add_spline(fit)
            with_tangents.dxf.start_tangent = Vec3(t0[0], t0[1], 0)
            with_tangents.dxf.end_tangent = Vec3(t1[0], t1[1], 0)
            msp.add_spline(fit)
    doc.saveas(out)


def basis(knots, p, us):
    """Every B-spline basis function of degree p at each parameter (Cox-de Boor, one row a parameter),
    the last span closed at its end."""
    knots = np.asarray(knots, float)
    us = np.atleast_1d(np.asarray(us, float))
    spans = len(knots) - 1
    n = np.zeros((len(us), spans))
    for i in range(spans):
        n[:, i] = (knots[i] <= us) & (us < knots[i + 1])
    last = max(i for i in range(spans) if knots[i] < knots[i + 1])
    n[us >= knots[-1], last] = 1.0
    for d in range(1, p + 1):
        m = np.zeros((len(us), spans - d))
        for i in range(spans - d):
            if knots[i + d] > knots[i]:
                m[:, i] += (us - knots[i]) / (knots[i + d] - knots[i]) * n[:, i]
            if knots[i + d + 1] > knots[i + 1]:
                m[:, i] += (knots[i + d + 1] - us) / (knots[i + d + 1] - knots[i + 1]) * n[:, i + 1]
        n = m
    return n


def model_with_tangents(q, t0, t1):
    """Control points (relative to q[0]) and knots of the cubic through q with the given end tangents."""
    q = np.asarray(q, float)
    n = len(q) - 1
    chords = np.linalg.norm(np.diff(q, axis=0), axis=1)
    total = chords.sum()
    ub = np.concatenate([[0.0], np.cumsum(chords) / total])
    ub[-1] = 1.0
    knots = [0.0] * 4 + list(ub[1:-1]) + [1.0] * 4
    count = n + 3
    d0 = np.asarray(t0, float) / np.linalg.norm(t0) * total
    d1 = np.asarray(t1, float) / np.linalg.norm(t1) * total
    # Rows: the curve at each parameter meets its point; the derivative at each end meets its tangent.
    rows, rhs = [], []
    for k in range(n + 1):
        rows.append(list(basis(knots, 3, ub[k])[0]))
        rhs.append(q[k] - q[0])
    start = [0.0] * count
    start[0], start[1] = -3.0 / knots[4], 3.0 / knots[4]
    end = [0.0] * count
    end[-2], end[-1] = -3.0 / (1.0 - knots[-5]), 3.0 / (1.0 - knots[-5])
    rows += [start, end]
    rhs += [d0, d1]
    cp = np.linalg.solve(np.array(rows), np.array(rhs))
    return cp, knots


def curve_points(cp, knots, count=50000):
    return basis(knots, 3, np.linspace(0.0, 1.0, count)) @ cp


def distances(points, dense):
    """Distance of each point to the polyline through the dense points (the nearest vertex's two edges)."""
    points = np.asarray(points, float)[:, :2]
    dense = np.asarray(dense, float)[:, :2]
    out = []
    for p in points:
        i = int(np.argmin(np.einsum('ij,ij->i', dense - p, dense - p)))
        best = np.linalg.norm(dense[i] - p)
        for a, b in ((i - 1, i), (i, i + 1)):
            if a < 0 or b >= len(dense):
                continue
            ab = dense[b] - dense[a]
            t = min(1.0, max(0.0, np.dot(p - dense[a], ab) / np.dot(ab, ab)))
            best = min(best, np.linalg.norm(dense[a] + t * ab - p))
        out.append(best)
    return np.array(out)


def check(path, samples):
    doc = ezdxf.readfile(path)
    splines = [e for e in doc.modelspace() if e.dxftype() == 'SPLINE']
    got = {}
    for line in open(samples):
        kind, k, *xyz = line.split()
        got.setdefault(int(k), {}).setdefault(kind, []).append(np.array([float(v) for v in xyz]))
    faults = []
    if len(got) != len(splines):
        faults.append('splines: %d read of %d' % (len(got), len(splines)))
    for k, s in enumerate(splines):
        fit = np.array([(p[0], p[1], p[2]) for p in s.fit_points])
        origin = fit[0]
        name = 'spline %d (%d fit points%s at %.0f,%.0f)' % (
            k, len(fit), ', tangents' if s.dxf.hasattr('start_tangent') else '', origin[0], origin[1])
        ours = got.get(k, {})
        pts = [p - origin for p in ours.get('point', [])]
        if len(pts) < 1000:
            faults.append('%s: %d points' % (name, len(pts)))
            continue
        pts = np.array(pts)
        for f, off in zip(fit - origin, distances(fit - origin, pts)):
            if off > POINT_TOL:
                faults.append('%s: fit point %.3f,%.3f off the curve by %.6f' % (name, f[0], f[1], off))
        if not s.dxf.hasattr('start_tangent'):
            continue
        t0 = np.array(s.dxf.start_tangent)[:2]
        t1 = np.array(s.dxf.end_tangent)[:2]
        cp, knots = model_with_tangents(fit[:, :2], t0, t1)
        cad = fit_points_to_cad_cv([Vec3(*p) for p in fit - origin],
                                   tangents=[Vec3(*s.dxf.start_tangent), Vec3(*s.dxf.end_tangent)])
        # ezdxf's control points and knots, evaluated here as the model's are.
        judges = [('model', curve_points(cp, knots)),
                  ('ezdxf', curve_points(np.array([(v.x, v.y) for v in cad.control_points]), list(cad.knots())))]
        for judge, dense in judges:
            off = distances(pts[::100], dense).max()
            if off > POINT_TOL:
                faults.append('%s: %.6f off the %s curve' % (name, off, judge))
        for end, want in (('start', t0), ('end', t1)):
            for d in ours.get(end, []):
                cos = np.dot(d[:2], want) / (np.linalg.norm(d[:2]) * np.linalg.norm(want))
                angle = math.acos(max(-1.0, min(1.0, cos)))
                if angle > ANGLE_TOL:
                    faults.append('%s: %s derivative %.9f rad off its tangent' % (name, end, angle))
    for f in faults:
        print(f)


if __name__ == '__main__':
    if sys.argv[1] == 'draw':
        draw(sys.argv[2])
    else:
        check(sys.argv[2], sys.argv[3])
