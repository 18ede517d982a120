// Picking entities and selection sets: acedEntSel, acedSSGet and the selection-set functions.
//
// Picks and windows are given in the current user coordinate system and hit what the entity draws
// (block references through their blocks) in the plan view of the world system. A pick hits within
// the pick box: PICKBOX pixels of a view 1000 pixels high showing VIEWSIZE drawing units. An entity
// is also named "#<handle>" or "last" (the newest entity of model space).
#pragma once

#include <arx/db/ads.h>
#include <arx/db/types.h>
#include <arx/ed/ads.h>

#include <vector>

// RTNORM with the entity and the picked point; RTERROR for a pick that hits nothing or Enter (ERRNO
// 7 or 52); RTCAN; RTKWORD for a keyword set by acedInitGet (acedGetInput gives it).
VORN_API int acedEntSel(const ACHAR* str, ads_name entres, ads_point ptres);

// str: null asks interactively ("Select objects: " with picks, W, C, WP, CP, F, ALL, L, P, R, A, ended by
// Enter); "X" all entities; "W"/"C" with the corners pt1, pt2; "WP"/"CP"/"F" with pt1 a resbuf chain of
// points; "L" the last entity; "P" the previous selection; ":S" one interactive choice. A leading "_"
// is allowed. filter: group codes 0 (type, wildcards), 2 (block name), 8 (layer), 62 (colour) and -4
// operators. RTNORM with a non-empty set; RTERROR when nothing was selected or the arguments are
// wrong; RTCAN when cancelled.
VORN_API int acedSSGet(const ACHAR* str, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss);
VORN_API int acedSSFree(const ads_name sname);
VORN_API int acedSSLength(const ads_name sname, Adesk::Int32* len);
VORN_API int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entres);
VORN_API int acedSSAdd(const ads_name ename, const ads_name sname, ads_name result);
VORN_API int acedSSDel(const ads_name ename, const ads_name ss);
VORN_API int acedSSMemb(const ads_name ename, const ads_name ss);
// The newest entity of model space; RTERROR when there is none.
VORN_API int acdbEntLast(ads_name result);

namespace vorn::ed {

// The entities of model space of the working database in order (erased ones left out).
VORN_API AcDbObjectIdArray model_space_entities();
// The entity a pick at the point (world coordinates) hits, the nearest one; null id when none.
VORN_API AcDbObjectId pick_entity(const AcGePoint3d& world, double aperture);
// The aperture of a pick in drawing units.
VORN_API double pick_aperture();
// Entities selected but not yet freed (for tests of the callers).
VORN_API int open_selection_sets();

}  // namespace vorn::ed
