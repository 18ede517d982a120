// The editor's additions to the C interface basics of the database layer: the remaining value
// types, acedInitGet's input controls, and building result-buffer chains.
#pragma once

#include <arx/db/ads.h>

#ifndef RTVOID
#define RTVOID 5014
#endif
#ifndef RTDOTE
#define RTDOTE 5018
#endif
#ifndef RTRESBUF
#define RTRESBUF 5023
#endif

// Input controls of acedInitGet.
constexpr int RSG_NONULL = 0x0001;
constexpr int RSG_NOZERO = 0x0002;
constexpr int RSG_NONEG = 0x0004;
constexpr int RSG_NOLIM = 0x0008;
constexpr int RSG_GETZ = 0x0010;
constexpr int RSG_DASH = 0x0020;
constexpr int RSG_2D = 0x0040;
constexpr int RSG_OTHER = 0x0080;
constexpr int RSG_DDISTFIRST = 0x0100;
constexpr int RSG_TRACKUCS = 0x0200;
constexpr int RSG_NOORTHOZ = 0x0400;
constexpr int RSG_NOOSNAP = 0x0800;
constexpr int RSG_NODDIST = 0x1000;

// Coordinate-system codes of acedTrans.
constexpr short RTWCS = 0;
constexpr short RTUCS = 1;
constexpr short RTDCS = 2;
constexpr short RTPSDCS = 3;

using ads_pointp = ads_real*;
using ads_namep = Adesk::LongPtr*;
using ads_matrix = ads_real[4][4];

// Builds a chain from (type, value) pairs ended by 0 (RTNONE ends it too; group code 0 is given as
// RTDXF0 and stored as 0):
// RTSTR takes a string, RTSHORT an int, RTLONG an Int32, RTREAL/RTANG/RTORINT a double,
// RTPOINT/RT3DPOINT a point, RTENAME/RTPICKS an ads_name, RTLB/RTLE/RTDOTE/RTNIL/RTT nothing; group
// codes take the value their range calls for. Null when a value is missing or a type is unknown
// (what was built is released).
VORN_API resbuf* acutBuildList(int rtype, ...);
// A copy of the string (acutDelString frees it); RTNORM, or RTERROR for null.
VORN_API int acutNewString(const ACHAR* in, ACHAR*& out);

namespace vorn::ed {
// A copy for a result buffer's string (the C heap's, as acutRelRb frees it); null for null.
VORN_API ACHAR* rb_string(const ACHAR* in);
}  // namespace vorn::ed

inline void ads_point_set(const ads_point from, ads_point to) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}
inline void ads_name_set(const ads_name from, ads_name to) {
    to[0] = from[0];
    to[1] = from[1];
}
inline void ads_name_clear(ads_name name) { name[0] = name[1] = 0; }
inline bool ads_name_nil(const ads_name name) { return name[0] == 0 && name[1] == 0; }
inline bool ads_name_equal(const ads_name a, const ads_name b) { return a[0] == b[0] && a[1] == b[1]; }
#define acdbPointSet(from, to) ads_point_set((from), (to))
#define acdbNameSet(from, to) ads_name_set((from), (to))
#define acdbNameClear(name) ads_name_clear(name)
#define acdbNameNil(name) ads_name_nil(name)
