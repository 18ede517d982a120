// CTrimmer: cuts one entity where it crosses a boundary and hands out the parts, all of them or
// those on one side.
#pragma once

#include <arx/db/types.h>

class AcDbEntity;
class AcDbRegion;

class CTrimmer {
public:
    CTrimmer();
    virtual ~CTrimmer();
    CTrimmer(const CTrimmer&) = delete;
    CTrimmer& operator=(const CTrimmer&) = delete;

    // The boundary is kept (not owned); a boundary that is not a region gets a region built from it.
    bool setBoundary(AcDbEntity* pBoundary);
    bool setEntity(AcDbEntity* pEntity);
    // Cuts the entity (the parts of an earlier cut are deleted first); true when it could be cut.
    bool trim();
    // Clones of the parts: mode 0 those not outside the region, 1 those outside, any other all.
    // Attribute definitions always come along. The caller owns the clones.
    void getResults(AcDbVoidPtrArray& results, int mode);

private:
    bool trimEntity(const AcDbEntity* pEntity, AcDbVoidPtrArray& parts);
    void clearParts();

    AcDbRegion* m_pRegion = nullptr;
    AcDbEntity* m_pBoundary = nullptr;
    AcDbEntity* m_pEntityToTrim = nullptr;
    AcDbVoidPtrArray m_parts;
    bool m_bOwnsRegion = false;
};
