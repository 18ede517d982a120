// Styles: the persistent objects that turn a wall's or a column's numbers into outline segments.
#pragma once

#include "vorncoreexport.h"

#include <arx/db/object.h>
#include <arx/ge/arrays.h>
#include <arx/ge/linear_ent.h>

#include <map>

// The numbers an entity hands its style: key 0 the wall width or the corner angle (radians),
// 1 the height, 2 the length (first leg), 3 the width (second leg).
using VornStyleParams = std::map<Adesk::Int32, double>;
using VornLineSegArray = AcArray<AcGeLineSeg3d>;

class VORNCORE_API AcVornStyle : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcVornStyle);

    AcVornStyle() = default;
    ~AcVornStyle() override = default;

    // Replaces the parameters (transient scratch state, set anew by every draw).
    void setParams(const VornStyleParams& params);
    const VornStyleParams& params() const { return m_params; }
    // Appends this style's outline segments.
    virtual void geometry(VornLineSegArray& segments) const {}

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override { return Acad::eNotImplementedYet; }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override { return Acad::eNotImplementedYet; }

protected:
    // The parameter of that key, false when the map lacks it.
    bool param(Adesk::Int32 key, double& value) const;

private:
    VornStyleParams m_params;
};

class VORNCORE_API AcVornWallStyle : public AcVornStyle {
public:
    ACRX_DECLARE_MEMBERS(AcVornWallStyle);

    AcVornWallStyle() = default;
    ~AcVornWallStyle() override = default;

    void setVertices(const AcGePoint3dArray& vertices);
    // One segment per pair of consecutive vertices; no closing segment.
    void geometry(VornLineSegArray& segments) const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override { return Acad::eNotImplementedYet; }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override { return Acad::eNotImplementedYet; }

private:
    AcGePoint3dArray m_vertices;
};

class VORNCORE_API AcVornColumnStyle : public AcVornStyle {
public:
    ACRX_DECLARE_MEMBERS(AcVornColumnStyle);

    AcVornColumnStyle() = default;
    ~AcVornColumnStyle() override = default;

    // The rectangle of the length (plus the end extension at both ends) and the width.
    void geometry(VornLineSegArray& segments) const override;
    virtual bool isMoveByGripEnabled() const { return true; }
    virtual bool isDistanceFromWallVertexAllowed() const { return true; }

    double getMinimumHeight() const { return m_minHeight; }
    double getMaximumHeight() const { return m_maxHeight; }
    double getMinimumLength() const { return m_minLength; }
    double getMaximumLength() const { return m_maxLength; }
    double getMinimumWidth() const { return m_minWidth; }
    double getMaximumWidth() const { return m_maxWidth; }
    double getHeightStep() const { return m_heightStep; }
    double getLengthStep() const { return m_lengthStep; }
    double getWidthStep() const { return m_widthStep; }
    double getEndExtension() const { return m_endExtension; }

    // Makes sure the column style dictionary of the working database holds "Běžný".
    static void initDefault();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override { return Acad::eNotImplementedYet; }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override { return Acad::eNotImplementedYet; }

private:
    double m_minHeight = 200;
    double m_maxHeight = 2000;
    double m_minLength = 400;
    double m_maxLength = 4000;
    double m_minWidth = 200;
    double m_maxWidth = 4000;
    double m_heightStep = 200;
    double m_lengthStep = 200;
    double m_widthStep = 200;
    double m_endExtension = 50;
};

class VORNCORE_API AcVornColumnStyleCorner : public AcVornColumnStyle {
public:
    ACRX_DECLARE_MEMBERS(AcVornColumnStyleCorner);

    AcVornColumnStyleCorner() = default;
    ~AcVornColumnStyleCorner() override = default;

    // The two legs of a corner column at the wall angle (key 0), the legs' thickness the minimum width.
    void geometry(VornLineSegArray& segments) const override;
    bool isMoveByGripEnabled() const override { return false; }
    bool isDistanceFromWallVertexAllowed() const override { return false; }

    // Makes sure the column style dictionary of the working database holds "Rohový".
    static void initDefault();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override { return Acad::eNotImplementedYet; }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override { return Acad::eNotImplementedYet; }
};

// The names of the two column styles, constants of the header: VornUi binds VornCore lazily, through
// its functions only, so it reads no data of VornCore's.
inline constexpr const wchar_t* kVornPlainColumnStyle = L"Běžný";
inline constexpr const wchar_t* kVornCornerColumnStyle = L"Rohový";
