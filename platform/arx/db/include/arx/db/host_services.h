// AcDbHostApplicationServices: what the database asks of the host (the working database, files).
#pragma once

#include <arx/db/database.h>

class VORN_API AcDbHostApplicationServices : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbHostApplicationServices);

    AcDbHostApplicationServices();
    ~AcDbHostApplicationServices() override;

    // The drawing the current command works on; null when none.
    AcDbDatabase* workingDatabase() const { return m_working; }
    void setWorkingDatabase(AcDbDatabase* pDatabase) { m_working = pDatabase; }
    // Looks a file up as given and then in the support folders; eFileNotFound when it is nowhere.
    virtual Acad::ErrorStatus findFile(ACHAR* pcFullPathOut, int nBufferLength, const ACHAR* pcFilename,
                                       AcDbDatabase* pDb = nullptr);
    virtual const ACHAR* product() const { return L"Vorn"; }
    void setSupportFolders(std::vector<std::wstring> folders) { m_support = std::move(folders); }

private:
    AcDbDatabase* m_working = nullptr;
    std::vector<std::wstring> m_support;
};

VORN_API AcDbHostApplicationServices* acdbHostApplicationServices();
// The host may install its own services object (kept by the caller); null restores the default.
VORN_API Acad::ErrorStatus acdbSetHostApplicationServices(AcDbHostApplicationServices* pServices);
// The working database, as older code asks for it.
VORN_API AcDbDatabase* acdbCurDwg();
