// AcDbObjectIterator: steps through the sub-entities an entity owns (attributes, vertices).
#pragma once

#include <arx/db/entity.h>

class VORN_API AcDbObjectIterator : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbObjectIterator);

    // ids for a database-resident owner; entities for one that is not in a database yet.
    AcDbObjectIterator(AcDbObjectIdArray ids, std::vector<AcDbEntity*> entities);
    ~AcDbObjectIterator() override;
    bool done() const;
    void step(bool backwards = false, bool skipDeleted = true);
    void start(bool atEnd = false);
    void setPosition(AcDbEntity* pEnt);
    void setPosition(AcDbObjectId id);
    // Null for an owner that is not in a database.
    AcDbObjectId objectId() const;
    // The entity itself for an owner that is not in a database (null otherwise).
    AcDbEntity* entity() const;

private:
    void skipErased(bool backwards);
    AcDbObjectIdArray m_ids;
    std::vector<AcDbEntity*> m_entities;
    int m_pos = 0;
};
