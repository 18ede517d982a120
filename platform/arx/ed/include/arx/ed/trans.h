// acedTrans: points and vectors between the world, user, display and entity coordinate systems.
#pragma once

#include <arx/ed/ads.h>

// from/to: RTSHORT 0 (world), 1 (user), 2 (display: the plan view of the world here), 3 (paper-space
// display, taken as display); RT3DPOINT an extrusion direction (the entity system of that normal);
// RTENAME an entity (its own system: its normal for planar entities, else the world). disp non-zero
// moves a vector (no translation). RTNORM, or RTERROR for a code or entity it cannot use.
VORN_API int acedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result);
