// AcDbLayout: a layout (model or a paper sheet) tied to its block table record; plot settings read
// from a file are kept and written back.
#pragma once

#include <arx/db/object.h>

#include <string>

class VORN_API AcDbLayout : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbLayout);

    AcDbLayout();
    ~AcDbLayout() override;
    Acad::ErrorStatus getLayoutName(const ACHAR*& layoutName) const;
    Acad::ErrorStatus setLayoutName(const ACHAR* layoutName);
    int getTabOrder() const { return m_tabOrder; }
    void setTabOrder(int order);
    AcDbObjectId getBlockTableRecordId() const { return m_block; }
    Acad::ErrorStatus setBlockTableRecordId(const AcDbObjectId& id);
    bool modelType() const { return m_tabOrder == 0; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* pFiler) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* pFiler) const override;

private:
    std::wstring m_name;
    int m_tabOrder = 0;
    int m_flags = 1;
    AcDbObjectId m_block;
};
