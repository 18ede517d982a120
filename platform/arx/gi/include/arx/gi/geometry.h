// AcGiGeometry: the primitives a drawable draws with (polylines, circles, arcs, text, ...) and the
// model transformation stack.
#pragma once

#include <arx/gi/drawable.h>
#include <arx/ge/matrix3d.h>

// The faces of a font that faceText() draws in; they combine.
enum AcGiTextFace { kAcGiTextRegular = 0, kAcGiTextBold = 1, kAcGiTextItalic = 2 };

class VORN_API AcGiGeometry : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcGiGeometry);

    ~AcGiGeometry() override = default;

    virtual bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const = 0;
    virtual bool circle(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) const;
    // An arc from startVector (radius direction) sweeping counter-clockwise about the normal.
    virtual bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                             const AcGeVector3d& startVector, double sweepAngle,
                             AcGiArcType arcType = kAcGiArcSimple) const = 0;
    virtual bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                             AcGiArcType arcType = kAcGiArcSimple) const;
    virtual bool polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* pVertexList,
                          const AcGeVector3d* pNormal = nullptr, Adesk::LongPtr lBaseSubEntMarker = -1) const = 0;
    virtual bool polygon(Adesk::UInt32 nbPoints, const AcGePoint3d* pVertexList) const = 0;
    virtual bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                      double height, double width, double oblique, const ACHAR* pMsg) const = 0;
    // Text placed by its alignment: hMode 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fit;
    // vMode 0 baseline, 1 bottom, 2 middle, 3 top. `at` is the alignment point (the start for left
    // on the baseline); aligned and fit run from `start` to `at`. A context that cannot measure
    // text draws it from `at`.
    virtual bool alignedText(const AcGePoint3d& at, const AcGePoint3d& start, const AcGeVector3d& normal,
                             const AcGeVector3d& direction, double height, double width, double oblique,
                             const ACHAR* pMsg, int hMode, int vMode) const {
        (void)start;
        (void)hMode;
        (void)vMode;
        return text(at, normal, direction, height, width, oblique, pMsg);
    }
    // How long the text runs at that height (capitals' height) and width factor, in drawing units,
    // so that a drawable can lay text out (multi-line text wraps at its width). A context without
    // fonts estimates: an average letter is 0.7 of the height wide.
    virtual double textLength(const ACHAR* pMsg, double height, double width) const;
    // Text in a face of its font (kAcGiTextBold, kAcGiTextItalic or both: multi-line text's format
    // codes choose them), drawn and measured as text() and textLength() do by a context that has one
    // face only.
    virtual bool faceText(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                          double height, double width, double oblique, const ACHAR* pMsg, int face) const {
        (void)face;
        return text(position, normal, direction, height, width, oblique, pMsg);
    }
    virtual double faceTextLength(const ACHAR* pMsg, double height, double width, int face) const {
        (void)face;
        return textLength(pMsg, height, width);
    }
    virtual bool xline(const AcGePoint3d& p1, const AcGePoint3d& p2) const = 0;
    virtual bool ray(const AcGePoint3d& origin, const AcGePoint3d& point) const = 0;
    virtual bool worldLine(const AcGePoint3d pnts[2]) { return polyline(2, pnts); }

    virtual bool pushModelTransform(const AcGeMatrix3d& xMat) = 0;
    // The plane system of the normal (arbitrary-axis rule).
    virtual bool pushModelTransform(const AcGeVector3d& normal);
    virtual bool popModelTransform() = 0;
    virtual AcGeMatrix3d getModelToWorldTransform() const = 0;
    virtual AcGeMatrix3d getWorldToModelTransform() const;
    // Draws a nested drawable (a block's entity) under the current transformation.
    virtual bool draw(AcGiDrawable* pDrawable) const = 0;
};

class VORN_API AcGiWorldGeometry : public AcGiGeometry {
    ACRX_DECLARE_MEMBERS(AcGiWorldGeometry);
};

class VORN_API AcGiViewportGeometry : public AcGiGeometry {
    ACRX_DECLARE_MEMBERS(AcGiViewportGeometry);
};
