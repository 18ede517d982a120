// AcGiWorldDraw and AcGiViewportDraw: the context a drawable gets when it is asked to draw.
#pragma once

#include <arx/gi/geometry.h>
#include <arx/gi/traits.h>

// Declares the abstract contexts a drawable is handed when asked to draw. A common base supplies
// the regen type, the sub-entity traits, the raw geometry and the drag state. A world form adds
// world geometry, and a viewport form adds the viewport's camera and eye queries plus viewport
// geometry. By default a draw is never aborted, no curve deviation is asked for, surfaces get four
// isolines and the viewport's sequence number is zero.
class VORN_API AcGiCommonDraw : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcGiCommonDraw);

    ~AcGiCommonDraw() override = default;
    virtual AcGiRegenType regenType() const = 0;
    // Contexts that cannot be interrupted keep this default, so a drawable never stops part way.
    virtual bool regenAbort() const { return false; }
    virtual AcGiSubEntityTraits& subEntityTraits() const = 0;
    virtual AcGiGeometry* rawGeometry() const = 0;
    virtual bool isDragging() const = 0;
    // The chord height that curves are flattened to when they are not drawn exactly.
    virtual double deviation(int type, const AcGePoint3d& p) const { return 0.0; }
    virtual Adesk::UInt32 numberOfIsolines() const { return 4; }
};

class VORN_API AcGiWorldDraw : public AcGiCommonDraw {
    ACRX_DECLARE_MEMBERS(AcGiWorldDraw);

    virtual AcGiWorldGeometry& geometry() const = 0;
};

class VORN_API AcGiViewport : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcGiViewport);

    // The model-to-eye and eye-to-model forms are inverses of each other for the same viewport.
    virtual void getModelToEyeTransform(AcGeMatrix3d& m) const = 0;
    virtual void getEyeToModelTransform(AcGeMatrix3d& m) const = 0;
    virtual void getCameraLocation(AcGePoint3d& p) const = 0;
    virtual void getCameraTarget(AcGePoint3d& p) const = 0;
    virtual void getCameraUpVector(AcGeVector3d& v) const = 0;
};

class VORN_API AcGiViewportDraw : public AcGiCommonDraw {
    ACRX_DECLARE_MEMBERS(AcGiViewportDraw);

    virtual AcGiViewport& viewport() const = 0;
    virtual AcGiViewportGeometry& geometry() const = 0;
    virtual Adesk::UInt32 sequenceNumber() const { return 0; }
};
