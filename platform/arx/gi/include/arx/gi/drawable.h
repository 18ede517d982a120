// AcGiDrawable: anything that draws itself through the graphics interface.
#pragma once

#include <arx/gi/object_id.h>
#include <arx/rx/object.h>

class AcGiWorldDraw;
class AcGiViewportDraw;
class AcGiDrawableTraits;

enum AcGiRegenType {
    eAcGiRegenTypeInvalid = 0,
    kAcGiStandardDisplay = 2,
    kAcGiHideOrShadeCommand,
    kAcGiRenderCommand,
    kAcGiForExplode,
    kAcGiSaveWorldDrawForProxy,
};

enum AcGiArcType {
    kAcGiArcSimple = 0,
    kAcGiArcSector,
    kAcGiArcChord,
};

class VORN_API AcGiDrawable : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcGiDrawable);

    ~AcGiDrawable() override = default;
    // The public entry points; classes override the sub* forms.
    Adesk::UInt32 setAttributes(AcGiDrawableTraits* traits) { return subSetAttributes(traits); }
    bool worldDraw(AcGiWorldDraw* wd) { return subWorldDraw(wd); }
    void viewportDraw(AcGiViewportDraw* vd) { subViewportDraw(vd); }

protected:
    virtual Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) { return 0; }
    // True when the drawing is complete; false asks for viewportDraw.
    virtual bool subWorldDraw(AcGiWorldDraw* wd) { return true; }
    virtual void subViewportDraw(AcGiViewportDraw* vd) {}
};
