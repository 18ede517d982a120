// AcVornObjectReactor: VornCore's one wall reactor, which puts every column back on its wall
// whenever the wall changes; addObjectToWatch hands it a wall.
#pragma once

#include "vorncoreexport.h"

#include <arx/db/object.h>

class VORNCORE_API AcVornObjectReactor : public AcDbObjectReactor {
public:
    ACRX_DECLARE_MEMBERS(AcVornObjectReactor);

    AcVornObjectReactor() = default;
    AcVornObjectReactor(const AcVornObjectReactor& other) = default;
    AcVornObjectReactor& operator=(const AcVornObjectReactor& other) = default;
    ~AcVornObjectReactor() override = default;

    // Attaches this reactor to the object; false for null or an open object already watched.
    bool addToObject(AcDbObject* object);
    // Forgets the watched ids (the attachments stay).
    void clear() { m_watched.removeAll(); }
    // Watches every wall of model space of the working database.
    void initDrawing();
    int numWatched() const { return m_watched.length(); }

    void modified(const AcDbObject* object) override;

private:
    AcDbObjectIdArray m_watched;
};

// Puts the object under VornCore's wall reactor (nothing when VornCore runs without one).
VORNCORE_API void addObjectToWatch(AcDbObject* object);
