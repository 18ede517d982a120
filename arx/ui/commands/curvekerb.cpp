// CCurvePlacement on arcs and its product checks: the allowance that keeps the gap of deep pieces on
// an arc, the kerb arc pieces of the FOLA II line, the length check and the PUSLEK edging check.
#include "curveplacement.h"

#include "../service/vorndatamgr.h"
#include "../service/vornqueries.h"
#include "../service/vornrecords.h"

#include <arx/db/polyline.h>
#include <arx/ed/frame.h>
#include <arx/ge/plane.h>
#include <arx/rx/print.h>
#include <mfc/winuser.h>
#include <win/format.h>

#include <cmath>
#include <numbers>

namespace {

// Used both to convert between degrees and radians and to turn the kerb around by half a turn.
constexpr double kPi = std::numbers::pi;

// One kerb arc piece for one side of an arc. low and high are radii in the drawing's units. shape,
// shift and allowance are copied into the step when the radius falls in the band.
struct KerbBand {
    bool outer;
    double low, high;  // the radius band before it is widened by half the depth
    const wchar_t* shape;
    double shift;
    double allowance;
};

// Each band is widened by half the depth on both sides. Example: with depth 200, the outer R0,5
// row matches radii from 390 to 610.
const KerbBand kKerbBands[] = {
    {true, 490, 510, L"VORN - FOLA II R0,5 VNĚJŠÍ", -50.196, -81.5},
    {true, 990, 1010, L"VORN - FOLA II R1 VNĚJŠÍ", -31.71, -77.748},
    {true, 1990, 2010, L"VORN - FOLA II R2 VNĚJŠÍ", -13.8, -48.505},
    {false, 490, 510, L"VORN - FOLA II R0,5 VNITŘNÍ", 71.71, -35.75},
    {false, 990, 1010, L"VORN - FOLA II R1 VNITŘNÍ", 37.3, -71.75},
};

// Compares the first twelve characters of "VORN - FOLA II", ignoring case, so any name starting
// with "VORN - FOLA " counts. Null counts as empty and never matches.
bool is_kerb_line(const wchar_t* shapeName) {
    CString name(shapeName ? shapeName : L"");
    return name.GetLength() >= 12 && name.Left(12).CompareNoCase(CString(L"VORN - FOLA II").Left(12)) == 0;
}

// Segment i runs from vertex i-1 to vertex i. Its length is the difference between the curve
// distances at those two parameters.
bool segment_length(const AcDbPolyline* pl, unsigned int i, double& length) {
    double a = 0, b = 0;
    if (pl->getDistAtParam(i - 1, a) != Acad::eOk || pl->getDistAtParam(i, b) != Acad::eOk) return false;
    length = b - a;
    return true;
}

void show_box(const wchar_t* text, UINT icon) { MessageBoxW(adsw_acadMainWnd(), text, L"Chyba", MB_OK | icon); }

}  // namespace

// A straight segment, or one whose arc cannot be read or has zero radius, returns the default
// step. Otherwise the allowance is 4·asin(x)·inner. Example: radius 1000, depth 200, length 400
// gives inner 900, x = (1000·200/900 − 200)/900 ≈ 0.0247 and an allowance of about 88.9.
CurveArcStep CCurvePlacement::ArcStep(const AcDbPolyline* pl, unsigned int index, double length, double depth,
                                      const wchar_t* shapeName, double rotationDegrees) {
    CurveArcStep step;
    double bulge = 0.0;
    if (pl->getBulgeAt(index, bulge) != Acad::eOk || bulge == 0.0) return step;
    AcGeCircArc2d arc;
    if (pl->getArcSegAt(index, arc) != Acad::eOk || arc.radius() == 0.0) return step;
    step.radius = arc.radius();
    double inner = step.radius - depth / 2;
    // When inner is not positive, x is forced to 2.0 so the step is marked as not fitting; x above
    // 1 also has no arcsine.
    double x = inner > 0.0 ? ((depth / 2 + inner) * (length / 2) / inner - length / 2) / inner : 2.0;
    if (inner <= 0.0 || x > 1.0) {
        step.fits = false;
        return step;
    }
    double alpha = std::asin(x);
    step.allowance = alpha * 180.0 / kPi * (2 * kPi * inner / 360.0) * 4;

    if (!is_kerb_line(shapeName)) return step;
    step.kerbArc = true;
    bool clockwise = arc.isClockWise();
    // Below 180 degrees of rotation a counter-clockwise arc is the outer side; otherwise a
    // clockwise arc is.
    step.outerSide = rotationDegrees < 180.0 ? !clockwise : clockwise;
    double h = depth / 2;
    // The scan does not stop at a match, so when widened bands overlap (for example R0,5 and R1
    // outer with depth 500, at 740 to 760), the later row wins.
    for (const KerbBand& band : kKerbBands) {
        if (band.outer != step.outerSide) continue;
        if (step.radius >= band.low - h && step.radius <= band.high + h) {
            step.kerbShape = band.shape;
            step.kerbShift = band.shift;
            step.kerbAllowance = band.allowance;
        }
    }
    return step;
}

// The rotation is turned half a turn on the outer side before any check, and a value in [0, 2π)
// stays in that range. The kerb piece has the same colour and finish but the band's shape. Only
// when its block is found does it replace m_blockId; every false leaves the block as it was.
bool CCurvePlacement::ApplyKerbArc(const CurveArcStep& step, const CVornPiece* piece) {
    // The kerb lies the other way round on the outer side of an arc, whether or not a piece fits it.
    if (step.outerSide) m_dRotation = m_dRotation >= kPi ? m_dRotation - kPi : m_dRotation + kPi;
    if (!step.kerbShape || !piece || !piece->m_pPiece) return false;
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    CVornDatabase* db = mgr ? mgr->getDatabase() : nullptr;
    if (!db) return false;
    CVornQryPiece query(piece->m_pPiece->m_nColor, piece->m_pPiece->m_nFinish, step.kerbShape);
    db->ExecutePieceQuery(query);
    query.MoveFirst();
    if (query.IsEOF()) return false;
    AcDbObjectId arcBlock;
    mgr->getShapeBlock(arcBlock, query.GetCurrent());
    if (!arcBlock.isValid()) return false;
    m_blockId = arcBlock;
    return true;
}

// For a polyline checked per segment, each segment must exceed minimum by at least kSmallLength,
// and the error names the failing segment counted from 1. Any other curve is checked on its whole
// length in the same way. An entity that is not a curve is refused.
bool CCurvePlacement::CheckLengths(const AcDbEntity* entity, double minimum, bool perSegment) {
    if (const AcDbPolyline* pl = AcDbPolyline::cast(entity); pl && perSegment) {
        unsigned int n = pl->numVerts();
        for (unsigned int i = 1; i < n; ++i) {
            double length = 0;
            if (!segment_length(pl, i, length) || length - minimum < vorn::ge::tolerance::kSmallLength) {
                acutPrintf(L"\nCHYBA (v %d. segmentu): Funkci nelze provést nad zvolenou entitou či segmentem !",
                           static_cast<int>(i));
                return false;
            }
        }
        return true;
    }
    const AcDbCurve* curve = AcDbCurve::cast(entity);
    if (!curve) {
        acutPrintf(L"\nCHYBA: Neodpovídající typ entity, \nFunkci nelze provést nad zvolenou entitou !");
        return false;
    }
    double sp = 0, ep = 0, ds = 0, de = 0;
    if (curve->getStartParam(sp) == Acad::eOk && curve->getEndParam(ep) == Acad::eOk &&
        curve->getDistAtParam(sp, ds) == Acad::eOk && curve->getDistAtParam(ep, de) == Acad::eOk &&
        de - ds - minimum >= vorn::ge::tolerance::kSmallLength)
        return true;
    acutPrintf(L"\nCHYBA: v délce segmentu či délce entity, \nFunkci nelze provést nad zvolenou entitou !");
    return false;
}

// Two things are checked at each vertex from the second one on: the corner must be square, and the
// segment length minus its deduction must be a whole multiple of the module. The first failure
// shows its box and returns false.
bool CCurvePlacement::CheckPuslekEdging(const AcDbEntity* entity, double module, double depth) {
    const AcDbPolyline* pl = AcDbPolyline::cast(entity);
    if (!pl) {
        show_box(L"Je třeba vybrat křivku !", MB_ICONERROR);
        return false;
    }
    const unsigned int n = pl->numVerts();
    const bool closed = pl->isClosed();
    for (unsigned int i = 1; i < n; ++i) {
        double length = 0;
        if (!segment_length(pl, i, length)) return false;
        double deduction = 0.0;
        // On a two-vertex polyline nothing is deducted. The end segments of an open polyline lose
        // half the depth, and every other segment loses the spacing plus the depth.
        if (n > 2) deduction = !closed && (i == 1 || i == n - 1) ? depth / 2 : m_dSpacing + depth;

        // The corner at vertex i is checked only where a next segment exists. On a closed polyline
        // the last vertex is paired with vertex 0.
        if (n > 2 && (closed || i < n - 1)) {
            AcGePoint3d p0, p1, p2;
            pl->getPointAt(i - 1, p0);
            pl->getPointAt(i, p1);
            pl->getPointAt(i + 1 < n ? i + 1 : 0, p2);
            AcGeVector3d dn = p2 - p1, dp = p0 - p1;
            double angle = dp.angleOnPlane(AcGePlane(p1, dn, dn.perpVector())) * 180.0 / kPi;
            double rem = std::fmod(angle, 90.0);
            // The angle passes when its remainder modulo 90 lies within kSquareCornerDegrees of 0
            // or of 90.
            if (!(rem <= vorn::ge::tolerance::kSquareCornerDegrees || rem >= 90.0 - vorn::ge::tolerance::kSquareCornerDegrees)) {
                show_box(vorn::win::format(L"Svíraný úhel (%g°) v %d. vrcholu není pravý!", angle, static_cast<int>(i)).c_str(),
                         MB_ICONINFORMATION);
                return false;
            }
        }

        double r = length - deduction;
        double rem = std::fabs(std::fmod(r, module));
        // A remainder that falls just short of a whole module counts as zero. Example: module 200,
        // depth 200, open end segment 1100 long: 1100 − 100 = 1000 leaves 0 and passes, while a
        // length of 1000 leaves 100 and is refused.
        if (std::fabs(rem - module) <= vorn::ge::tolerance::kModuleFit) rem = 0.0;
        if (rem > vorn::ge::tolerance::kModuleFit || r < 0.0) {
            show_box(vorn::win::format(L"%d. segment má nesprávnou délku: %g\n\nPři lemování prvkem PUSLEK musí délka "
                                       L"segmentu odpovídat násobkům rozměru prvku.\nBližší informace naleznete v nápovědě.",
                                       static_cast<int>(i), length)
                         .c_str(),
                     MB_ICONINFORMATION);
            return false;
        }
    }
    return true;
}
