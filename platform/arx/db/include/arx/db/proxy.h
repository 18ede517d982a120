// Objects the database keeps without understanding them: proxies of classes whose module is absent
// (or refused the record) and records of standard kinds this platform does not model. Both are
// written back exactly as they were read.
#pragma once

#include <arx/db/entity.h>

#include <string>

namespace vorn::db {
struct KeptRecord;
}

// What an object kept as read can tell about itself.
class VORN_API AcDbKeptData {
public:
    // The record's DXF name ("ACVORNWALL", "DIMENSION", ...).
    const ACHAR* originalDxfName() const;
    // The class name of a custom class (from the CLASSES section), empty for standard kinds.
    const ACHAR* originalClassName() const;
    vorn::db::KeptRecord* keptRecord() const { return m_record; }
    void setKeptRecord(vorn::db::KeptRecord* record);

protected:
    AcDbKeptData() = default;
    ~AcDbKeptData();
    vorn::db::KeptRecord* m_record = nullptr;
};

class VORN_API AcDbProxyObject : public AcDbObject, public AcDbKeptData {
    ACRX_DECLARE_MEMBERS(AcDbProxyObject);

    AcDbProxyObject();
    ~AcDbProxyObject() override;
    // The proxy flags of the original class: 0 allows no operation but keeping and copying.
    int proxyFlags() const;

protected:
    // Refused unless the class allows it (kEraseAllowed): the absent module's other objects may
    // name this one, and only the module knows how to let go of it.
    Acad::ErrorStatus subErase(bool erasing) override;

public:
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* pFiler) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* pFiler) const override;
};

class VORN_API AcDbProxyEntity : public AcDbEntity, public AcDbKeptData {
    ACRX_DECLARE_MEMBERS(AcDbProxyEntity);

    AcDbProxyEntity();
    ~AcDbProxyEntity() override;
    int proxyFlags() const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* pFiler) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* pFiler) const override;

protected:
    // As the proxy object's.
    Acad::ErrorStatus subErase(bool erasing) override;
    // Draws the graphics its object drew when it was saved (none for a record without them).
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override { return Acad::eNotAllowedForThisProxy; }
};

// A standard object kind kept as read (plot settings, materials, styles of other programs, ...).
class VORN_API AcDbKeptObject : public AcDbObject, public AcDbKeptData {
    ACRX_DECLARE_MEMBERS(AcDbKeptObject);

    AcDbKeptObject();
    ~AcDbKeptObject() override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* pFiler) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* pFiler) const override;
};

// A standard entity kind kept as read (dimensions, viewports, faces, ...): not editable; faces,
// traces, leaders and dimensions (through their blocks) are drawn.
class VORN_API AcDbKeptEntity : public AcDbEntity, public AcDbKeptData {
    ACRX_DECLARE_MEMBERS(AcDbKeptEntity);

    AcDbKeptEntity();
    ~AcDbKeptEntity() override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* pFiler) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* pFiler) const override;

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override { return Acad::eNotApplicable; }
    bool subWorldDraw(AcGiWorldDraw* mode) override;
};
