// AcDbXrecord: a record of group-coded values that applications keep in dictionaries.
#pragma once

#include <arx/db/object.h>

class VORN_API AcDbXrecord : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbXrecord);

    AcDbXrecord();
    ~AcDbXrecord() override;
    // A copy of the data; the caller frees it with acutRelRb.
    Acad::ErrorStatus rbChain(resbuf** ppRb, AcDbDatabase* auxDb = nullptr) const;
    Acad::ErrorStatus setFromRbChain(const resbuf& pRb, AcDbDatabase* auxDb = nullptr);
    bool isXlateReferences() const { return m_xlate; }
    void setXlateReferences(bool translate) { m_xlate = translate; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* pFiler) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* pFiler) const override;

private:
    resbuf* m_data = nullptr;
    bool m_xlate = true;
    Adesk::Int16 m_cloning = 1;
};
