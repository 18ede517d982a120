// The walks over every block reference of a drawing: the check of piece ids against the catalogue
// and their conversion through the id map, and the outcome of one walk.
#pragma once

#include "vornidmap.h"

#include <arx/db/types.h>

class AcDbBlockReference;
class AcDbDatabase;

class CVornCheckResult {
public:
    CVornCheckResult() { reset(); }
    virtual ~CVornCheckResult() = default;

    void reset();
    void addInvalid(AcDbObjectId id) { m_invalid.append(id); }
    void addConverted(AcDbObjectId id) { m_converted.append(id); }
    Adesk::Int32 getTotal() const { return m_nTotal; }
    void setTotal(Adesk::Int32 total) { m_nTotal = total; }
    Adesk::Int32 getFound() const { return m_nFound; }
    void setFound(Adesk::Int32 found) { m_nFound = found; }
    int invalidCount() const { return m_invalid.length(); }
    int convertedCount() const { return m_converted.length(); }
    const AcDbObjectIdArray& invalid() const { return m_invalid; }
    const AcDbObjectIdArray& converted() const { return m_converted; }
    void addLocked() { ++m_nLocked; }
    Adesk::Int32 lockedCount() const { return m_nLocked; }

private:
    AcDbObjectIdArray m_invalid;    // references whose "ID" is no valid piece id (check)
    AcDbObjectIdArray m_converted;  // references whose "ID" was rewritten (conversion)
    Adesk::Int32 m_nTotal = 0;      // references counted by the walk
    Adesk::Int32 m_nFound = 0;      // references with an "ID" attribute
    Adesk::Int32 m_nLocked = 0;     // references whose "ID" was to be rewritten but lies on a locked layer
};

// Both walks reset the result, count every block reference of the database and give false only
// when the database or the list or map is missing, the block table cannot be read, or a call of
// `progress` answered 0 (the walk stops there).
bool checkDrawing(AcDbDatabase* pDb, const CVornIdMap* pIds, CVornCheckResult& result,
                  VornProgressCallback progress, void* userData);
bool convertDrawing(AcDbDatabase* pDb, const CVornUpdateMap* pMap, CVornCheckResult& result,
                    VornProgressCallback progress, void* userData);

// One reference open for read; false only when it gives no attribute iterator. locked: an "ID" the
// map rewrites could not be changed, the reference or its attribute lying on a locked layer.
bool checkReference(const CVornIdMap& ids, AcDbBlockReference* pRef, bool& hasId, bool& valid);
bool convertReference(const CVornUpdateMap& map, AcDbBlockReference* pRef, bool& hasId, bool& converted,
                      bool& locked);

// The share of the work done, in percent, 0 for an empty total.
int progressPercent(long total, long index);
