// AcDbText and its kin AcDbAttributeDefinition (a block's attribute template) and AcDbAttribute (the
// value a block reference carries).
#pragma once

#include <arx/db/entity.h>
#include <arx/db/filed.h>
#include <arx/db/shared_text.h>

#include <memory>
#include <string>

namespace vorn::db {
// What few texts set otherwise than by default (most lie in the world plane, upright, of plain
// width): held apart, so that the hundreds of thousands of attributes a fill lays carry one pointer
// for it.
struct TextRarelySet {
    // The defaults are the plain case: a width factor of 1, no slant, no thickness and the world Z
    // normal. While a text keeps all four, m_rarely stays null.
    double width = 1.0;
    double oblique = 0.0;
    double thickness = 0.0;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
};
}  // namespace vorn::db

// Placement, height and rotation are stored in the object itself. The rarely set properties sit
// behind m_rarely, and the string is a SharedText, so many equal texts keep one copy of their
// characters.
class VORN_API AcDbText : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbText);

    AcDbText();
    AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style = AcDbObjectId::kNull,
             double height = 0.0, double rotation = 0.0);
    ~AcDbText() override;
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    AcGePoint3d alignmentPoint() const;
    Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& p);
    bool isDefaultAlignment() const;
    double height() const;
    Acad::ErrorStatus setHeight(double h);
    double rotation() const;
    Acad::ErrorStatus setRotation(double r);
    double widthFactor() const;
    Acad::ErrorStatus setWidthFactor(double w);
    double oblique() const;
    Acad::ErrorStatus setOblique(double o);
    double thickness() const;
    Acad::ErrorStatus setThickness(double t);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    // A new copy the caller frees (acutDelString or delete[]).
    ACHAR* textString() const;
    const ACHAR* textStringConst() const;
    Acad::ErrorStatus setTextString(const ACHAR* text);
    AcDbObjectId textStyle() const;
    Acad::ErrorStatus setTextStyle(AcDbObjectId id);
    AcDb::TextHorzMode horizontalMode() const;
    Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode mode);
    AcDb::TextVertMode verticalMode() const;
    Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode mode);
    bool isMirroredInX() const;
    Acad::ErrorStatus mirrorInX(bool mirror);
    bool isMirroredInY() const;
    Acad::ErrorStatus mirrorInY(bool mirror);
    Acad::ErrorStatus adjustAlignment(const AcDbDatabase* pDb = nullptr) { return Acad::eOk; }
    bool isPlanar() const override { return true; }
    VORN_DB_FILED_MEMBERS

protected:
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray& modes, AcDbIntArray& ids) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    void subSetDatabaseDefaults(AcDbDatabase* pDb) override;
    // The DXF of the text's own fields without the subclass marker (shared with attributes).
    Acad::ErrorStatus writeTextFields(AcDbDxfFiler* f, bool attribute) const;
    // The reading side of writeTextFields: it takes one DXF group at a time, given its code and
    // value.
    void readTextCode(int code, const resbuf& rb);

    friend class vorn::db::ObjectAccess;
    // Reads go through rarely() for every text, with or without the struct, so callers need not
    // test m_rarely. Writes go through rarelyForWrite.
    const vorn::db::TextRarelySet& rarely() const;
    // Made on the first value other than the default.
    vorn::db::TextRarelySet& rarelyForWrite();
    const AcGeVector3d& normalOf() const { return rarely().normal; }
    void setNormalOf(const AcGeVector3d& n);
    AcGePoint3d m_pos;
    AcGePoint3d m_align;
    double m_height = 0.0;
    double m_rotation = 0.0;
    // Null while every value it would hold is at its default, so the common text pays only one
    // pointer for them.
    std::unique_ptr<vorn::db::TextRarelySet> m_rarely;
    // An empty text holds no node. Copies share the characters, so handing one attribute's text to
    // another does not copy them.
    vorn::db::SharedText m_text;
    AcDbObjectId m_style;
    Adesk::Int16 m_hmode = 0;
    Adesk::Int16 m_vmode = 0;
    Adesk::Int16 m_generation = 0;
};

// The tag is a SharedText, so a block's definition and each attribute made from it can hold one
// copy of the tag. The prompt lives only in the definition and is a plain string.
class VORN_API AcDbAttributeDefinition : public AcDbText {
    ACRX_DECLARE_MEMBERS(AcDbAttributeDefinition);

    AcDbAttributeDefinition();
    AcDbAttributeDefinition(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag, const ACHAR* prompt,
                            AcDbObjectId style = AcDbObjectId::kNull);
    ~AcDbAttributeDefinition() override;
    ACHAR* tag() const;
    const ACHAR* tagConst() const;
    Acad::ErrorStatus setTag(const ACHAR* tag);
    ACHAR* prompt() const;
    const ACHAR* promptConst() const;
    Acad::ErrorStatus setPrompt(const ACHAR* prompt);
    bool isInvisible() const;
    Acad::ErrorStatus setInvisible(bool v);
    bool isConstant() const;
    Acad::ErrorStatus setConstant(bool v);
    bool isVerifiable() const;
    Acad::ErrorStatus setVerifiable(bool v);
    bool isPreset() const;
    Acad::ErrorStatus setPreset(bool v);
    Adesk::UInt16 fieldLength() const;
    Acad::ErrorStatus setFieldLength(Adesk::UInt16 len);
    VORN_DB_FILED_MEMBERS

protected:
    bool subWorldDraw(AcGiWorldDraw* wd) override;

private:
    vorn::db::SharedText m_tag;
    std::wstring m_prompt;
    Adesk::Int16 m_flags = 0;
    // Unsigned 16 bits, so a field length runs from 0 to 65535.
    Adesk::UInt16 m_fieldLength = 0;
};

// Only invisibility has a setter on an attribute; constant, verifiable and preset are read-only
// here. Its placement and properties come from a definition through setAttributeFromBlock.
class VORN_API AcDbAttribute : public AcDbText {
    ACRX_DECLARE_MEMBERS(AcDbAttribute);

    AcDbAttribute();
    AcDbAttribute(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag,
                  AcDbObjectId style = AcDbObjectId::kNull);
    ~AcDbAttribute() override;
    ACHAR* tag() const;
    const ACHAR* tagConst() const;
    Acad::ErrorStatus setTag(const ACHAR* tag);
    bool isInvisible() const;
    Acad::ErrorStatus setInvisible(bool v);
    bool isConstant() const;
    bool isVerifiable() const;
    bool isPreset() const;
    Adesk::UInt16 fieldLength() const;
    Acad::ErrorStatus setFieldLength(Adesk::UInt16 len);
    // The definition's properties, text and placement, transformed by the reference's transform.
    Acad::ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* pAttdef, const AcGeMatrix3d& blkXform);
    VORN_DB_FILED_MEMBERS

protected:
    bool subWorldDraw(AcGiWorldDraw* wd) override;

private:
    // Shares its characters with the definition's tag when the same text is handed on, as the
    // attributes of one block all carry the same tags.
    vorn::db::SharedText m_tag;
    Adesk::Int16 m_flags = 0;
    Adesk::UInt16 m_fieldLength = 0;
};
