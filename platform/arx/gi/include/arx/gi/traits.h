// AcGiSubEntityTraits: the colour, layer, linetype and selection marker of what is drawn next.
#pragma once

#include <arx/gi/object_id.h>
#include <arx/rx/object.h>

// What setFillType takes: closed shapes filled, or outlined only.
enum AcGiFillType { kAcGiFillAlways = 1, kAcGiFillNever = 2 };

class VORN_API AcGiSubEntityTraits : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcGiSubEntityTraits);

    ~AcGiSubEntityTraits() override = default;
    // Colour index: 0 by block, 256 by layer, 1..255 the palette.
    virtual void setColor(Adesk::UInt16 color) = 0;
    virtual Adesk::UInt16 color() const = 0;
    virtual void setLayer(const AcDbObjectId& layerId) = 0;
    virtual AcDbObjectId layerId() const = 0;
    virtual void setLineType(const AcDbObjectId& linetypeId) = 0;
    virtual AcDbObjectId lineTypeId() const = 0;
    virtual void setSelectionMarker(Adesk::LongPtr marker) = 0;
    virtual void setLineWeight(int lineWeight) = 0;
    virtual int lineWeight() const = 0;
    virtual void setLineTypeScale(double scale) = 0;
    virtual double lineTypeScale() const = 0;
    virtual void setFillType(int fillType) = 0;
    virtual int fillType() const = 0;
    // A true colour (0xRRGGBB) in place of the colour index; -1: none.
    virtual void setTrueColor(Adesk::Int32 rgb) { (void)rgb; }
};

class VORN_API AcGiDrawableTraits : public AcGiSubEntityTraits {
    ACRX_DECLARE_MEMBERS(AcGiDrawableTraits);
};
