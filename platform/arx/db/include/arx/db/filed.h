// The filing members every built-in class declares: DXF in and out of its own fields, and the DWG
// forms, which carry the same fields through the DWG filer.
#pragma once

#define VORN_DB_FILED_MEMBERS                                              \
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* pFiler) override;          \
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* pFiler) const override;   \
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* pFiler) override;          \
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* pFiler) const override;   \
                                                                           \
protected:                                                                 \
    Acad::ErrorStatus dxfOutOwn(AcDbDxfFiler* pFiler) const;               \
    Acad::ErrorStatus dxfInOwn(AcDbDxfFiler* pFiler);                      \
                                                                           \
public:
