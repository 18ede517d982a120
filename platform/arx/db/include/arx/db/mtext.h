// AcDbMText: multi-line text (contents with its format codes, box width, attachment).
#pragma once

#include <arx/db/entity.h>
#include <arx/db/filed.h>

#include <string>

class VORN_API AcDbMText : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbMText);

    // Numbered from 1 in rows, left to right: top is 1 to 3, middle 4 to 6 and bottom 7 to 9, so
    // kMiddleCenter is 5 and kBottomRight is 9.
    enum AttachmentPoint {
        kTopLeft = 1, kTopCenter, kTopRight, kMiddleLeft, kMiddleCenter, kMiddleRight,
        kBottomLeft, kBottomCenter, kBottomRight
    };

    AcDbMText();
    ~AcDbMText() override;
    AcGePoint3d location() const;
    Acad::ErrorStatus setLocation(const AcGePoint3d& p);
    ACHAR* contents() const;
    Acad::ErrorStatus setContents(const ACHAR* text);
    double textHeight() const;
    Acad::ErrorStatus setTextHeight(double h);
    double width() const;
    Acad::ErrorStatus setWidth(double w);
    AttachmentPoint attachment() const;
    Acad::ErrorStatus setAttachment(AttachmentPoint a);
    AcGeVector3d direction() const;
    Acad::ErrorStatus setDirection(const AcGeVector3d& d);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double rotation() const;
    Acad::ErrorStatus setRotation(double r);
    AcDbObjectId textStyle() const;
    Acad::ErrorStatus setTextStyle(AcDbObjectId id);
    VORN_DB_FILED_MEMBERS

protected:
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // Puts the entities the text breaks into in entitySet.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;

private:
    AcGePoint3d m_loc;
    std::wstring m_contents;
    // A new text is 2.5 high, with width 0, spacing 1 and draw direction 1.
    double m_height = 2.5;
    double m_width = 0.0;
    double m_spacing = 1.0;
    // Held as a 16-bit value; attachment() returns it as AttachmentPoint, and a new text starts at
    // kTopLeft (1).
    Adesk::Int16 m_attach = kTopLeft;
    Adesk::Int16 m_drawDir = 1;
    // Until set, the direction is the X axis and the normal is the Z axis.
    AcGeVector3d m_dir = AcGeVector3d::kXAxis;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    // Stays a null id until a style is set.
    AcDbObjectId m_style;
};
