// Block definitions, block references with their attributes, attribute values by tag, unique block
// names and the explode of pattern references, all in the host's working database.
#pragma once

#include "shared/stringmap.h"

#include <arx/db/types.h>
#include <arx/ge/point3d.h>

#include <cstddef>

class AcDbBlockReference;

// A new block table record of the name holding the non-null entities of the array, in order. Each
// entity the record takes over is closed and set to null in the array; what is still in the array
// afterwards is the caller's. A failing append takes the half-made block back (the entities it
// already holds go with it) and fails; an entity already in a database fails the call before
// anything is made.
bool CreateBlockDefinition(AcDbVoidPtrArray& entities, const ACHAR* blockName, AcDbObjectId& blockId);

// Every attribute's text under its tag; a later attribute of the same tag wins. True also for a
// reference without attributes; false when the reference gives no attribute iterator.
bool GetBlockAttributes(const AcDbBlockReference* blockRef, CStringMap& attributes);

// The block table record of that name in the working database, or the null id.
AcDbObjectId FindBlockDefinition(const ACHAR* blockName);

// A new copy of the name of the referenced block (the caller frees it with delete[]), or null.
ACHAR* GetBlockReferenceName(const AcDbBlockReference* blockRef);

// Copies every entity of the referenced block into the owner record, placed and listed as the
// reference shows it: nested references also take the exploded reference's properties.
bool ExplodeBlockReference(const AcDbBlockReference* blockRef, AcDbObjectId ownerId, AcDbObjectIdArray& newIds);

// The prefix followed by the 32 hexadecimal digits of a new GUID (the third group in lower case).
// Null, with the buffer untouched, when no GUID can be made or the name does not fit into
// bufferSize characters (terminator included).
ACHAR* MakeUniqueBlockName(const ACHAR* prefix, ACHAR* buffer, std::size_t bufferSize);
template <std::size_t N>
ACHAR* MakeUniqueBlockName(const ACHAR* prefix, ACHAR (&buffer)[N])
{
    return MakeUniqueBlockName(prefix, buffer, N);
}

// A new reference of the block at the point of the current UCS, turned by rotation (radians) about
// the UCS Z axis and scaled uniformly, with one attribute per non-constant attribute definition.
// The reference is in no database yet: the caller appends or deletes it. On failure blockRef is null.
bool InsertBlockWithAttributes(AcDbObjectId blockId, const AcGePoint3d& insertionPoint, double scale,
                               double rotation, AcDbBlockReference*& blockRef);
// The same reference taken back out of the current UCS: at the point in world coordinates, turned
// about the world's Z axis. For code that places the reference by frames of its own in the world.
bool InsertBlockInWorld(AcDbObjectId blockId, const AcGePoint3d& point, double scale, double rotation,
                        AcDbBlockReference*& blockRef);

// Sets the text of every attribute whose tag matches, ignoring case; true when at least one was set.
// A reference in a database must be open for write.
bool SetBlockAttribute(AcDbBlockReference* blockRef, const ACHAR* tag, const ACHAR* text);
// Sets each attribute whose tag is a key of the map (exact match); true when at least one was set.
bool SetBlockAttributesFromMap(AcDbBlockReference* blockRef, const CStringMap& attributes);
